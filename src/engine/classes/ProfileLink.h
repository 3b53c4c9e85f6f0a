#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

class MobileUserData;
class PlayerInfo;
class FriendBubble;

// What persistence, friend deltas and login do to the live player profile and energy, which
// their own managers own. GlobalValue::init points these at PlayerProManager and EnergyManager;
// tests point them at small fakes. An empty entry does nothing (or answers nothing).
struct ProfileLink {
    std::function<nlohmann::ordered_json()> inGameFriends; // qid -> friend record ("firstName")
    std::function<void(const nlohmann::ordered_json&)> setPlayerSNFriend;
    std::function<void(const nlohmann::ordered_json&)> setPlayerSNInfo;
    std::function<void()> receiveFriendEnergy;
    std::function<std::vector<std::string>(int64_t ageSeconds)> eligibleEnergyAskFriends;
    std::function<void(const std::vector<std::string>&)> setEnergyAskFriends;
    std::function<void()> stopEnergy;
    std::function<void()> setEnergyValuesBasedOnExperiments;
    std::function<void()> saveData; // copies the profile into the blob
    std::function<void(const std::shared_ptr<MobileUserData>&)> fetchPlayerInfoData;
    std::function<std::shared_ptr<FriendBubble>(const std::string& qid)> getFriendBubble; // made when missing
    std::function<void(const std::string& qid)> ensureFriendInfo;
    std::function<std::shared_ptr<PlayerInfo>()> playerInfo;
    std::function<void(const std::shared_ptr<PlayerInfo>&)> mergeTwoPlayerInfo;
    std::function<void(const nlohmann::json&)> shallowMergeTwoPlayerInfo;
    std::function<void(const nlohmann::json&)> reverseShallowMergeTwoPlayerInfo;
    std::function<void()> resetCashAndCoins;
    std::function<void()> syncLocalPlayerInfoData;
    std::function<void()> initPlayerInfoData;
    std::function<void(const std::string& kingdom, const std::string& counter)> count;

    static ProfileLink& current() {
        static ProfileLink link;
        return link;
    }
    static void resetForTests() { current() = ProfileLink{}; }
    // Points every entry at the registry's PlayerProManager and EnergyManager.
    static void wireToProfile();
};

} // namespace pondaro
