#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/classes/mobile/runtime/MobileMessage.h"

namespace pondaro {

// Picks the message of the day from the server's list; view counts live in memory only.
class MobileMessagingManager {
public:
    // A value that is not a list counts as no list.
    void initialize(const nlohmann::json& list);
    // The first enabled message inside its time window and version range that may show again;
    // nullptr when none matches.
    std::shared_ptr<MobileMessage> getMessageOfTheDay(const std::string& appVersion) const;
    void viewed(const MobileMessage& message);
    bool canView(const MobileMessage& message) const;
    int views(const std::string& id) const;
    // Opens the message's first action address: http and https only (it comes from the server);
    // anything else is refused and logged. True when the browser was started.
    static bool openAction(const MobileMessage& message);
    // The message of the day as an alert with its first button: the button opens the first
    // action and a blocking message comes back. False when there is no message to show.
    bool showMessageOfTheDay(const std::string& appVersion);

private:
    static void showAlertFor(const std::shared_ptr<MobileMessage>& message);

    nlohmann::json list_;
    std::map<std::string, int> views_;
};

} // namespace pondaro
