#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/MainLoop.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "localnotifications_": keeps the scheduled notifications in sdk/localnotifications.json, as a
// device keeps them while the game is away. While the app is in the background a record whose
// "time" has come on the clock is delivered: a journal line "deliver ID TEXT", and the record
// moves to the "delivered" list until a cancel clears both. Opening the app from a delivered
// (or any) notification answers the game's lasting callback with {"data":{"notifId":ID}}.
class SdkLocalNotificationsHandler : public SdkModuleHandler {
public:
    static inline const std::string STATE_FILE = "sdk/localnotifications.json";

    SdkLocalNotificationsHandler();
    ~SdkLocalNotificationsHandler() override;

    std::string prefix() const override { return "localnotifications_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    // The scheduled records, in the order they were queued.
    nlohmann::ordered_json scheduled() const;
    nlohmann::ordered_json delivered() const;
    const std::string& callbackId() const { return callbackId_; }
    // Delivers every record now due, when the app is in the background.
    void deliverDue();

    // The app is opened from notification ID: the callback gets the payload, then the app is
    // activated on the next turn. False (and a journal line) when no game callback is registered.
    static bool openFromNotification(const std::string& id);
    // The app was started from notification ID: the payload goes to the first callback registered.
    static void setLaunchNotification(const std::string& id) { s_launchId = id; }
    static void resetForTests() { s_launchId.reset(); }

private:
    nlohmann::ordered_json readState() const;
    void writeState(const nlohmann::ordered_json& state);
    // One timer for the earliest scheduled record.
    void rearm();
    void answerOpen(const std::string& id);

    std::string callbackId_;
    ListenerToken deactivateToken_;
    std::optional<TimerId> timer_;
    LivenessToken alive_;
    static inline SdkLocalNotificationsHandler* s_current = nullptr;
    static inline std::optional<std::string> s_launchId;
};

} // namespace platform
