#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "manager/DeliveryId.h"
#include "pellix/event/EventManager.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class PlayerInfo;
struct RegionObject;
class MobileUserData;
class FriendBubble;
class Promotion;
class FriendInfo;

// The one owner of the live player profile: builds it from the user blob or from the start
// values, keeps the wallet, power-ups and level progress, merges accounts and tells the game
// about every change with "updateproperty". Made by GlobalValue::init right after SNManager.
//
// Amounts come from the server: a spend, grant or delivery of a negative or non-finite amount
// is refused and books nothing, and no balance or stock goes below 0.
class PlayerProManager : public platform::EventDispatcher {
public:
    static inline const std::string IN_GAME_PLAY = "inGamePlay"; // data: nlohmann::json {"inPlay": bool}
    static inline const std::string CASHCOINS_PURCHASE = "cashCoins_purchase";
    static inline const std::string PROMOTION_PURCHASE = "promotion_purchase";

    // Throws std::runtime_error naming "data/region_levels.json" when the loaded region table
    // has no level in region 1 (start-up stops on it).
    PlayerProManager();
    ~PlayerProManager() override;
    PlayerProManager(const PlayerProManager&) = delete;
    PlayerProManager& operator=(const PlayerProManager&) = delete;

    // --- Building the profile -------------------------------------------------------------
    bool initialized() const { return initialized_; }
    // After a login fetched the user blob (GlobalValue::confirmOnline).
    void syncPlayerInfo();
    void initPlayerInfoData();
    // Reads the blob, never writes it; bad values (negative, beyond their range) read as 0 or
    // are capped, and are logged.
    void fetchPlayerInfoData(const std::shared_ptr<MobileUserData>& blob);
    // {qid: profile}: the player's qid, names and portrait.
    void setPlayerSNInfo(const nlohmann::ordered_json& info);
    // {qid: friend}: added to the in-game friends; in social mode this is also where the first
    // social-login reward is looked at again.
    void setPlayerSNFriend(const nlohmann::ordered_json& friends);
    // Copies the profile into the blob when the online sync manager is in place.
    void saveData();
    const std::shared_ptr<PlayerInfo>& playerInfo() const { return _playerInfo; }
    void setPlayerInfo(std::shared_ptr<PlayerInfo> info) { _playerInfo = std::move(info); }
    bool inGamePlay() const { return inGamePlay_; }
    void setInGamePlay(bool inPlay);
    std::string myFirstName() const;
    std::string myLastName() const;
    std::string myPhoto() const;
    // An empty object without a profile.
    const nlohmann::ordered_json& inGameFriends() const;
    // Friend and promotion records of the logged-in user blob; null without it. The placeholder
    // friends "1" and "2" get a fresh active record every call, never stored.
    std::shared_ptr<FriendBubble> getFriendBubble(const std::string& qid, bool createIfNeeded = false);
    std::shared_ptr<Promotion> getPromotion(const std::string& key, bool createIfNeeded = false);
    std::shared_ptr<FriendInfo> getFriendInfo(const std::string& qid, bool createIfNeeded = false);
    // Epoch seconds (-1 never); each setter fires "updateproperty". Without a profile the refill
    // start reads 15 and the others -1.
    int64_t lastBragTime() const;
    void setLastBragTime(int64_t t);
    int64_t lastSlotTime() const;
    void setLastSlotTime(int64_t t);
    int64_t refillEnergyStartTime() const;
    void setRefillEnergyStartTime(int64_t t);
    bool isPayer() const { return false; }
    void dispatchUpdate();
    void dispose();

    // Grants save at once; the grants of one operation (a spin's prizes, the first social-login
    // reward, a win) go out in one save while a batch lives, so a kill never leaves half of them.
    class SaveBatch {
    public:
        explicit SaveBatch(PlayerProManager& owner) : owner_(owner) { ++owner_.batchDepth_; }
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        PlayerProManager& owner_;
    };
    [[nodiscard]] SaveBatch batchSaves() { return SaveBatch(*this); }

    // --- Wallet, power-ups and purchases --------------------------------------------------
    // Totals (paid + bonus).
    int32_t myCash() const;
    int32_t myCoins() const;
    // Paid part first, the bonus part for the rest; false (nothing booked) when short.
    bool spendCashIfPossible(double amount, const std::string& phylum, const std::string& qclass = "",
                             const std::string& family = "", const std::string& genus = "");
    bool spendCoinIfPossible(double amount, const std::string& phylum, const std::string& qclass = "",
                             const std::string& family = "", const std::string& genus = "");
    // Into the bonus part (a fraction is dropped), then saved at once.
    bool grantCash(double amount, const std::string& phylum, const std::string& qclass = "",
                   const std::string& family = "", const std::string& genus = "");
    bool grantCoins(double amount, const std::string& phylum, const std::string& qclass = "",
                    const std::string& family = "", const std::string& genus = "");
    // A store delivery into the paid part, saved at once. A delivery id seen before is ignored
    // with a warning and answers false. The first credit of a transaction also counts `money`
    // toward the money spent, in the same ledger entry, and keeps the transaction unfinished
    // (its ids never age out) until finishTransaction.
    bool buyCash(double amount, const DeliveryId& delivery, double money = 0);
    bool buyCoins(double amount, const DeliveryId& delivery, double money = 0);
    // Every one of the transaction's adjustments is credited and in a copy the server
    // acknowledged (no open ledger entry of this device carries it).
    bool deliveryOnServer(const std::string& transaction, size_t adjustments) const;
    // done runs once that holds: at once, after a save lands or after a conflict's copy took the
    // delivery again and was saved. It never runs while the grant is held on the device only.
    void whenDeliveryOnServer(const std::string& transaction, size_t adjustments, std::function<void()> done);
    // The store finished the transaction with the economy; answers whether it was unfinished
    // (its receipt is then due).
    bool finishTransaction(const std::string& transaction);
    // A save conflict: the profile is rebuilt on the server's copy, and what this device did that
    // the copy lacks is applied to it once: its ledger entries, its levels (highest stars and
    // score, every level either opened), its free spin and brag times, its applied friend gifts.
    void rebuildAfterConflict(const std::shared_ptr<MobileUserData>& serverCopy,
                              const std::shared_ptr<MobileUserData>& deviceCopy);
    void setPurchaseType(const std::string& type) { purchaseType_ = type; }
    // Reopens the screen the purchase started from, without its slide-in.
    void completePurchase();
    // How many times completePurchase ran (the store's tests read it).
    int purchaseCompletions() const { return purchaseCompletions_; }
    bool useCashBuyEnergy(int energy, double cash, const std::string& phylum);
    void spinReward(double cash, double coins, int energy);
    // track: granted with the phylum...; else paid coins + value (the cheat code).
    void addCoin(double value, bool update = true, bool track = false, const std::string& phylum = "",
                 const std::string& qclass = "", const std::string& family = "", const std::string& genus = "");
    void addCash(double value);
    void addEnergy(int value);
    uint32_t myPowerupAddFriends() const;
    uint32_t myPowerupExtendedGuide() const;
    uint32_t myPowerupExtraBubbles() const;
    uint32_t myPowerupScrollPeak() const;
    // Stock + change, never below 0; "updateproperty".
    void updatePowerupAddFriends(int change);
    void updatePowerupExtendedGuide(int change);
    void updatePowerupExtraBubbles(int change);
    void updatePowerupScrollPeak(int change);
    bool BFFFull() const { return bffFull_; }
    bool bffFull() const { return bffFull_; }
    void setBFFFull(bool full) { bffFull_ = full; }
    void initDesperateBuyNeedCash();
    int desperateBuyNeedCash() const { return desperateBuyNeedCash_; }
    bool onDesperateBuy();

    // --- Level progress -------------------------------------------------------------------
    void onWinGame(int score, int stars);
    int unlockRegionIndex() const { return unlockRegionIndex_; }
    bool newHighScore() const { return newHighScore_; }
    bool unlockNewRegion() const { return unlockNewRegion_; }
    int starBonusCoinsNumber() const { return starBonusCoinsNumber_; }
    bool outOfContent() const { return outOfContent_; }
    void setOutOfContent(bool v) { outOfContent_ = v; }
    int maxUnlockedLevelIndex() const;
    int maxUnlockedLevelName() const;
    std::string curLevelName() const;
    // Empty without a profile.
    const std::vector<std::shared_ptr<RegionObject>>& myRegionData() const;
    void unlockAllLevels();
    // The cheat form: from the highest unlocked level.
    void unlockNextLevelCheat();
    // Reopens the region map or level navigation when one shows.
    void refreshMapScreens();

    // --- Account merges -------------------------------------------------------------------
    // Moves the record's paid cash and coins into the live profile (zeroing them in the record,
    // so they are never counted twice) and takes the better progress and stocks.
    void mergeTwoPlayerInfo(const std::shared_ptr<PlayerInfo>& other);
    // {cash, coins, maxRegionUnlocked, maxLevelInRegionUnlocked}; null does nothing.
    void shallowMergeTwoPlayerInfo(const nlohmann::json& summary);
    // {maxRegionUnlocked, maxLevelUnlocked}; null does nothing.
    void reverseShallowMergeTwoPlayerInfo(const nlohmann::json& summary);
    void resetCashAndCoins();
    void syncLocalPlayerInfoData();

    // The map as the region table and the level limit give it (locks at their start).
    std::vector<std::shared_ptr<RegionObject>> configRegionLevelData();
    // Empty when the table is usable; else what is wrong with it.
    static std::string checkRegionTable(const nlohmann::json* table);

private:
    enum class Currency { Cash, Coins };
    bool spend(Currency c, double amount, const std::string& phylum, const std::string& qclass,
               const std::string& family, const std::string& genus);
    bool grant(Currency c, double amount, const std::string& phylum, const std::string& qclass,
               const std::string& family, const std::string& genus);
    bool buy(Currency c, double amount, const DeliveryId& delivery, double money);
    void updateStock(uint32_t (PlayerInfo::*get)() const, void (PlayerInfo::*set)(uint32_t), int change);
    void checkFirstLoginReward(bool logStartOnPay);
    void logInstallAndStart();
    void saveNow();
    // Takes the other record's levels where they are better (the account merge and the
    // conflict's rebuild alike).
    void mergeLevelProgress(const PlayerInfo& other);
    void ensureSaveListener();
    void onSaveLanded();
    void settleWaiters();
    // One step of the next-level unlock; the won region and level (1-based) are remembered.
    void unlockNextLevel(int regionIndex, int levelIndex, bool cheat, bool fromWin);
    void shallowMerge(int maxRegion, int maxLevel, bool reverse);
    void onSceneSwitch(const std::string& toScene);

    std::unique_ptr<pellix::EventManager> _em;
    std::shared_ptr<PlayerInfo> _playerInfo;
    bool initialized_ = false;
    bool inGamePlay_ = false;
    nlohmann::json starBonusCoins_;
    bool bffFull_ = false;
    std::string purchaseType_;
    int purchaseCompletions_ = 0;
    struct Waiter {
        std::string transaction;
        size_t adjustments = 0;
        std::function<void()> done;
    };
    std::vector<Waiter> waiters_;
    int batchDepth_ = 0;
    bool batchedSave_ = false;
    const void* saveListenerOn_ = nullptr; // the model manager whose saves are heard
    platform::LivenessToken alive_;
    int desperateBuyNeedCash_ = 0;
    unsigned desperateBuyCount_ = 0;
    int unlockRegionIndex_ = 1;
    int wonRegion_ = 0, wonLevel_ = 0;
    bool newHighScore_ = false;
    bool unlockNewRegion_ = false;
    bool outOfContent_ = false;
    int starBonusCoinsNumber_ = 0;
};

} // namespace pondaro
