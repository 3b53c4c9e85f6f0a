#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/classes/mobile/runtime/MobileMessagingManager.h"
#include "logging/IRuntimeValues.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

// The latest set of server runtime values, served by key. Every install replaces the whole set
// and sends "Initialized".
class RuntimeManager : public platform::EventDispatcher, public qdk::IRuntimeValues {
public:
    static inline const std::string INITIALIZED = "Initialized";

    static RuntimeManager& instance();
    static std::shared_ptr<RuntimeManager> instancePtr();
    // True once a value set is installed.
    static bool isInitialized();

    void initializeWithRuntimes(const nlohmann::json& values);
    MobileMessagingManager& messagingManager() { return messaging_; }

    // The value when the set holds the key as its own member, else null.
    nlohmann::json getRawValue(const std::string& key) const;
    // The value as text (numbers as decimal text); nullopt when absent.
    std::optional<std::string> getRawValueAsString(const std::string& key) const;
    // The value's text parsed as JSON; null when absent. Text that is not JSON throws
    // nlohmann::json::parse_error to the caller and changes nothing.
    nlohmann::json getJsonValue(const std::string& key) const;
    // The value's text split at the delimiter; empty when absent.
    std::vector<std::string> getAndSplitString(const std::string& key, const std::string& delimiter = ",") const;

    // qdk::IRuntimeValues
    bool initialized() const override { return initialized_; }
    std::optional<nlohmann::json> getValue(const std::string& key) const override;
    platform::EventDispatcher& eventSource() override { return *this; }

    static void resetForTests();

private:
    nlohmann::json values_;
    bool initialized_ = false;
    MobileMessagingManager messaging_;
};

} // namespace pondaro
