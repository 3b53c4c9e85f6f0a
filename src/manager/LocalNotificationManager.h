#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

// The reminders the device shows while the game is away: two come-back reminders planned at
// each deactivation, and whatever energy and the slot machine ask for. Every activation clears
// them once start-up has cleared the ones the last run left. It also notes that the game was
// opened from a reminder.
class LocalNotificationManager {
public:
    // Their place in this list, from 1, is the notification's id.
    static inline const std::string CONTENT_NOTLOADFORLONGTIME =
        "Come back to the jungle and help Bubbles save his girlfriend!";
    static inline const std::string CONTENT_REFILLENERGYTOFULL =
        "Your energy has been refilled in Pondaro! Start popping now!";
    static inline const std::string CONTENT_CANSPIN =
        "You have a free slot machine spin waiting for you in Pondaro.  Feeling lucky?";
    static inline const std::string TITLE_TEXT = "Pondaro";

    LocalNotificationManager();
    virtual ~LocalNotificationManager();
    LocalNotificationManager(const LocalNotificationManager&) = delete;
    LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

    // One notification of the text, due delaySeconds from now.
    void scheduleLocalNotificationMsg(const std::string& text, double delaySeconds);
    // Cancels every scheduled notification; the id is not looked at.
    void cancelLocalNotification(int id = 0);
    // Cancels every scheduled notification and lets later activations cancel theirs.
    void shouldCancelLoadNotification();
    // Epoch seconds, with the fraction.
    static double getCurrentTimeInSeconds();
    void dispose();

    void onDeactivate();
    void onActivate();
    // The SDK's answer when the player opens the game from a notification.
    void onLocalNotifAction(const nlohmann::ordered_json& payload);

    bool isLaunched() const { return _isLaunched; }
    int badgeNumber() const { return _badgeNumber; }

private:
    int _badgeNumber = 0;
    bool _isLaunched = false;
    int _notifyId = 4;
    std::vector<platform::ListenerToken> tokens_;
    // The lasting SDK callback may outlive the manager.
    platform::LivenessToken alive_;
};

} // namespace pondaro
