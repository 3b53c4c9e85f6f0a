#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace pondaro {

class PlayerProManager;
class PlayerInfo;
class PlayerWallet;
class LevelProgress;
class PurchaseScreens;
class MobileUserData;

// Joins two copies of the player: a guest account moved into a logged-in one (its paid cash and
// coins moved, never copied), the summaries of an account on another network, and the server's
// copy that won a save conflict with what this device did since.
class AccountMerger {
public:
    AccountMerger(PlayerProManager& owner, PlayerWallet& wallet, LevelProgress& progress, PurchaseScreens& screens)
        : owner_(owner), wallet_(wallet), progress_(progress), screens_(screens) {}
    AccountMerger(const AccountMerger&) = delete;
    AccountMerger& operator=(const AccountMerger&) = delete;

    // Moves the record's paid cash and coins into the live profile (zeroing them in the record,
    // so they are never counted twice) and takes the better progress and stocks.
    void mergeTwoPlayerInfo(const std::shared_ptr<PlayerInfo>& other);
    void shallowMergeTwoPlayerInfo(const nlohmann::json& summary);
    void reverseShallowMergeTwoPlayerInfo(const nlohmann::json& summary);
    void resetCashAndCoins();
    void syncLocalPlayerInfoData();
    // The profile is rebuilt on the server's copy, and what this device did that the copy lacks
    // is applied to it once: its ledger entries, its levels, its free spin and brag times, its
    // applied friend gifts and guest moves.
    void rebuildAfterConflict(const std::shared_ptr<MobileUserData>& serverCopy,
                              const std::shared_ptr<MobileUserData>& deviceCopy);

private:
    const std::shared_ptr<PlayerInfo>& profile() const;
    void shallowMerge(int maxRegion, int maxLevel, bool reverse);

    PlayerProManager& owner_;
    PlayerWallet& wallet_;
    LevelProgress& progress_;
    PurchaseScreens& screens_;
};

} // namespace pondaro
