#pragma once
#include <string>
#include <utility>
#include <vector>

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class PushNotificationManager {
public:
    PushNotificationManager();
    virtual ~PushNotificationManager();
    PushNotificationManager(const PushNotificationManager&) = delete;
    PushNotificationManager& operator=(const PushNotificationManager&) = delete;

    // One push note per recipient: the player's first name, then the text. Until push
    // notifications are set up in the run it only keeps what it was asked.
    void sendPushToFriends(const std::vector<std::string>& qids, const std::string& text) { asked_.emplace_back(qids, text); }
    const std::vector<std::pair<std::vector<std::string>, std::string>>& asked() const { return asked_; }

private:
    std::vector<std::pair<std::vector<std::string>, std::string>> asked_;
};

} // namespace pondaro
