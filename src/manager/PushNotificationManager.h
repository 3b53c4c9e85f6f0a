#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class PushNotificationManager {
public:
    PushNotificationManager();
    virtual ~PushNotificationManager();
    PushNotificationManager(const PushNotificationManager&) = delete;
    PushNotificationManager& operator=(const PushNotificationManager&) = delete;
};

} // namespace pondaro
