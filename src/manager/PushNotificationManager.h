#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/LivenessToken.h"

namespace pondaro {

// Pushes to friends' devices (requests and gifts, a first start, a return after a week, a beaten
// score), and the note that the game was opened from a push. Nothing is sent before init, which
// the first social-network login of the run calls.
class PushNotificationManager {
public:
    // Each is appended to the sender's name.
    static inline const std::string REQUESTBUBBLE = " requested a bubble in Pondaro";
    static inline const std::string REQUEST_ENERGY =
        " needs your help! They are out of Energy in Pondaro. Send them Energy now!";
    static inline const std::string SEND_ENERGY = " just sent you energy to play Pondaro";
    static inline const std::string SENDBUBBLE = " sent you a bubble in Pondaro";
    static inline const std::string INSTALLAPP = " just started playing Pondaro";
    static inline const std::string REACTIVATION =
        " is back in the jungle of Pondaro! Ask for some bubbles to help you along!";
    // The brag texts: the level name goes between the two halves (two blanks before "in").
    static inline const std::string LEADER_BOARD1 = " just crushed your score on ";
    static inline const std::string LEADER_BOARD2 = "  in Pondaro! Are you going to take that?";

    // Set once the return check has run in this run of the app.
    static inline bool hasCheckDeactivatedTooLong = false;

    PushNotificationManager();
    virtual ~PushNotificationManager();
    PushNotificationManager(const PushNotificationManager&) = delete;
    PushNotificationManager& operator=(const PushNotificationManager&) = delete;

    // Once per run: subscribes the device and registers the push-event handler.
    void init(const std::string& snId);
    bool pushInitialized() const { return _pushInitialized; }
    // One push per qid (the player's name, then the text), then one tracking record for them all.
    void sendPushToFriends(const std::vector<std::string>& qids, const std::string& text);
    // Every request, sent or dropped, in order: what the game asked of this manager.
    const std::vector<std::pair<std::vector<std::string>, std::string>>& asked() const { return asked_; }
    // The return check: at most once per run, on the first arrival of the friends list.
    void hasDeactivatedTooLong();
    void pushEventHandler(const nlohmann::ordered_json& aps);
    void dispose() {}

    // The message a push carries: first name alone for the request and gift texts, else both names.
    static std::string messageFor(const std::string& text, const std::string& firstName, const std::string& lastName);
    static void resetForTests() { hasCheckDeactivatedTooLong = false; }

private:
    bool _pushInitialized = false;
    std::vector<std::pair<std::vector<std::string>, std::string>> asked_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
