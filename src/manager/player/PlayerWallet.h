#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "manager/DeliveryId.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class PlayerProManager;
class PlayerInfo;

// The player's cash, coins and power-up stocks, the store's deliveries and the saves that carry
// them: every change is a ledger entry of the profile, and a grant or delivery is saved at once
// (or with its batch). Amounts come from the server: a negative or non-finite one is refused and
// books nothing, and no balance or stock goes below 0.
class PlayerWallet {
public:
    enum class Currency { Cash, Coins };

    explicit PlayerWallet(PlayerProManager& owner) : owner_(owner) {}
    PlayerWallet(const PlayerWallet&) = delete;
    PlayerWallet& operator=(const PlayerWallet&) = delete;

    int32_t myCash() const;
    int32_t myCoins() const;
    // Paid part first, the bonus part for the rest; false (nothing booked) when short.
    bool spend(Currency c, double amount, const std::string& phylum, const std::string& qclass,
               const std::string& family, const std::string& genus);
    // Into the bonus part (a fraction is dropped), then saved.
    bool grant(Currency c, double amount, const std::string& phylum, const std::string& qclass,
               const std::string& family, const std::string& genus);
    // A store delivery into the paid part, saved at once. A delivery id seen before is ignored
    // with a warning and answers false. The first credit of a transaction also counts `money`
    // toward the money spent, in the same ledger entry, and keeps the transaction unfinished
    // (its ids never age out) until finishTransaction.
    bool buy(Currency c, double amount, const DeliveryId& delivery, double money);
    // Every one of the transaction's adjustments is credited and in a copy the server
    // acknowledged (no open ledger entry of this device carries it).
    bool deliveryOnServer(const std::string& transaction, size_t adjustments) const;
    // done runs once that holds, never while the grant is held on the device only.
    void whenDeliveryOnServer(const std::string& transaction, size_t adjustments, std::function<void()> done);
    // Runs the waiters whose delivery the server now holds.
    void settleWaiters();
    bool finishTransaction(const std::string& transaction);
    // Hears the model manager's saves, once per model manager.
    void ensureSaveListener();

    // Saves at once, or at the end of the open batch.
    void saveNow();
    void beginBatch() { ++batchDepth_; }
    void endBatch();

    bool useCashBuyEnergy(int energy, double cash, const std::string& phylum);
    void spinReward(double cash, double coins, int energy);
    void addCoin(double value, bool update, bool track, const std::string& phylum, const std::string& qclass,
                 const std::string& family, const std::string& genus);
    void addCash(double value);
    void addEnergy(int value);
    // Stock + change, never below 0; "updateproperty".
    void updateStock(uint32_t (PlayerInfo::*get)() const, void (PlayerInfo::*set)(uint32_t), int change);

    bool bffFull() const { return bffFull_; }
    void setBFFFull(bool full) { bffFull_ = full; }
    void initDesperateBuyNeedCash();
    int desperateBuyNeedCash() const { return desperateBuyNeedCash_; }
    bool onDesperateBuy();

private:
    const std::shared_ptr<PlayerInfo>& profile() const;
    // The whole amount a spend or grant books; nullopt (refusal logged) for a bad amount or
    // without a profile.
    std::optional<int64_t> amountToBook(double amount, const char* what, const std::string& phylum) const;
    void onSaveLanded();

    PlayerProManager& owner_;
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
    bool bffFull_ = false;
    int desperateBuyNeedCash_ = 0;
    unsigned desperateBuyCount_ = 0;
};

} // namespace pondaro
