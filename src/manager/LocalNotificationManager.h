#pragma once
#include <string>

namespace pondaro {

// Created by GlobalValue::init in its place among the managers. Schedules the reminders the
// device shows while the game is away; the come-back reminders and the launch from a
// notification are filled in with their own subsystem.
class LocalNotificationManager {
public:
    // Their place in this list, from 1, is the notification's id.
    static inline const std::string CONTENT_NOTLOADFORLONGTIME =
        "Come back to the jungle and help Bubbles save his girlfriend!";
    static inline const std::string CONTENT_REFILLENERGYTOFULL =
        "Your energy has been refilled in Pondaro! Start popping now!";
    static inline const std::string CONTENT_CANSPIN =
        "You have a free slot machine spin waiting for you in Pondaro.  Feeling lucky?";

    LocalNotificationManager();
    virtual ~LocalNotificationManager();
    LocalNotificationManager(const LocalNotificationManager&) = delete;
    LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

    // One notification of the text, due delaySeconds from now.
    void scheduleLocalNotificationMsg(const std::string& text, double delaySeconds);
    // Cancels every scheduled local notification and lets later activations re-plan them.
    void shouldCancelLoadNotification();
    bool cancelled() const { return cancelled_; }
    int badgeNumber() const { return _badgeNumber; }

private:
    bool cancelled_ = false;
    int _badgeNumber = 0;
    int _notifyId = 4;
};

} // namespace pondaro
