#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class LocalNotificationManager {
public:
    LocalNotificationManager();
    virtual ~LocalNotificationManager();
    LocalNotificationManager(const LocalNotificationManager&) = delete;
    LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

    // Cancels every scheduled local notification and lets later activations re-plan them.
    void shouldCancelLoadNotification();
    bool cancelled() const { return cancelled_; }

private:
    bool cancelled_ = false;
};

} // namespace pondaro
