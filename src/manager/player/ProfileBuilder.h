#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

class PlayerProManager;
class PlayerInfo;
class PlayerWallet;
class LevelProgress;
struct RegionObject;
class MobileUserData;
class FriendBubble;
class Promotion;
class FriendInfo;

// Builds the live profile: from the start values, from the user blob, from the social
// network's player and friends, and the map from the region table. Also hands out the blob's
// friend and promotion records.
class ProfileBuilder {
public:
    ProfileBuilder(PlayerProManager& owner, PlayerWallet& wallet, LevelProgress& progress)
        : owner_(owner), wallet_(wallet), progress_(progress) {}
    ProfileBuilder(const ProfileBuilder&) = delete;
    ProfileBuilder& operator=(const ProfileBuilder&) = delete;

    // Throws std::runtime_error naming "data/region_levels.json" when the loaded region table
    // has no level in region 1; else sizes the blob's level list to the table.
    void checkRegionSetup();
    static std::string checkRegionTable(const nlohmann::json* table);
    std::vector<std::shared_ptr<RegionObject>> configRegionLevelData();

    bool initialized() const { return initialized_; }
    void syncPlayerInfo();
    void initPlayerInfoData();
    void fetchPlayerInfoData(const std::shared_ptr<MobileUserData>& blob);
    void setPlayerSNInfo(const nlohmann::ordered_json& info);
    void setPlayerSNFriend(const nlohmann::ordered_json& friends);

    std::shared_ptr<FriendBubble> getFriendBubble(const std::string& qid, bool createIfNeeded);
    std::shared_ptr<Promotion> getPromotion(const std::string& key, bool createIfNeeded);
    std::shared_ptr<FriendInfo> getFriendInfo(const std::string& qid, bool createIfNeeded);

private:
    const std::shared_ptr<PlayerInfo>& profile() const;
    void checkFirstLoginReward(bool logStartOnPay);
    void logInstallAndStart();

    PlayerProManager& owner_;
    PlayerWallet& wallet_;
    LevelProgress& progress_;
    bool initialized_ = false;
};

} // namespace pondaro
