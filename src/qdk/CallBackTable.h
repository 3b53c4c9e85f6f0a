#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/NativeExtension.h"

namespace qdk {

// Pairs the native side's asynchronous answers with the callbacks that wait for them. An id is the
// callback's name followed by one running serial shared by all names.
class CallBackTable {
public:
    using Callback = std::function<void(const nlohmann::ordered_json& data)>;

    // Notices of the native side that nobody waits for.
    static inline const std::string ADNET_FS_DISPLAY_EVENT = "QDK_ADNET_FS_DISPLAY_EVENT";
    static inline const std::string ADNET_FS_CACHE_EVENT = "QDK_ADNET_FS_CACHE_EVENT";
    static inline const std::string NOTIFICATION_EVENT = "QDK_NOTIFICATION_EVENT";

    static CallBackTable& getSingleton();
    static void resetForTests();

    // One-shot unless autoremove is false; answers the id (name + serial).
    std::string registerCallBack(Callback callback, const std::string& name, bool autoremove = true);
    void removeCallBack(const std::string& id);
    // The context's status handler: decodes the level as strict JSON and fires the entry of the
    // code. A level that does not decode and a callback that fails are reported with the code;
    // the entry stays for a later answer.
    void statusUpdate(const platform::NativeStatus& status);
    // Runs the entry of the id, if any; a one-shot entry is deleted after its callback returned.
    // A failing callback's exception reaches the caller and leaves the entry in place.
    void fire(const std::string& id, const nlohmann::ordered_json& data);

    int32_t serial() const { return serial_; }
    bool has(const std::string& id) const { return entries_.count(id) != 0; }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<Callback> callback;
        bool remove = true;
    };
    std::map<std::string, Entry> entries_;
    int32_t serial_ = 1;
};

} // namespace qdk
