/*
 * Changes the balances, energy and stocks of the current profile and gets grants and deliveries to
 * the server. A spend, grant or delivery checks its input, opens a ledger entry, sets the
 * balances, reports the event and dispatches an update. Saves go through saveNow, which holds them
 * back while a batch is open. A successful model save leads to onSaveLanded, where the ledger
 * learns what the server has seen and waiting delivery callbacks are released.
 */
#include "manager/player/PlayerWallet.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/RunningLevel.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "manager/player/PlayerProSupport.h"
#include "objects/PlayerInfo.h"
#include "platform/ScriptValue.h"

namespace pondaro {

using namespace playerpro;

namespace {

// The server's base price of the desperate buy, 0 when it sets none.
int desperateBuyBasePrice() {
    int base = 0;
    if (RuntimeManager::isInitialized())
        base = platform::script::toInt32(
            platform::script::toNumber(RuntimeManager::instance().getRawValue("MOBILE_DESPERATE_BUY_BASE_PRICE")));
    // A negative price from the server is read as 0, so the desperate buy never asks for a
    // negative amount.
    return std::max(base, 0);
}

} // namespace

const std::shared_ptr<PlayerInfo>& PlayerWallet::profile() const { return owner_.playerInfo(); }

// The paid and bonus parts are added in 64 bits, so two large parts saturate at the int32 limit
// instead of overflowing.
int32_t PlayerWallet::myCash() const {
    return profile() ? clampInt32(int64_t(profile()->myCash()) + profile()->myBonusCash()) : 0;
}

int32_t PlayerWallet::myCoins() const {
    return profile() ? clampInt32(int64_t(profile()->myCoins()) + profile()->myBonusCoins()) : 0;
}

std::optional<int64_t> PlayerWallet::amountToBook(double amount, const char* what, const std::string& phylum) const {
    auto whole = wholeAmount(amount);
    if (!whole) {
        log()->warn(std::string("Refused a ") + what + " of " + platform::script::numberToString(amount) + " (" +
                    phylum + ")");
        return std::nullopt;
    }
    // The amount is judged before the profile, so a bad amount is logged even when there is no
    // profile. A missing profile by itself is refused without a log line.
    if (!profile()) return std::nullopt;
    return whole;
}

bool PlayerWallet::spend(Currency c, double amount, const std::string& phylum, const std::string& qclass,
                         const std::string& family, const std::string& genus) {
    auto whole = amountToBook(amount, "spend", phylum);
    if (!whole) return false;
    // Held until the function returns, so the setters for the bonus and the paid part both run
    // under this one entry.
    auto op = profile()->ledger().begin();
    bool cash = c == Currency::Cash;
    int64_t paid = cash ? profile()->myCash() : profile()->myCoins();
    int64_t bonus = cash ? profile()->myBonusCash() : profile()->myBonusCoins();
    int64_t n = *whole;
    // Tested before any setter runs, so a refused spend leaves both parts as they were.
    if (paid + bonus < n) return false;
    std::string kind;
    // The paid part does not cover the amount. With 30 paid, 50 bonus and a spend of 45, the bonus
    // part becomes 50 - (45 - 30) = 35, the paid part 0 and the kind "mixed". With nothing paid to
    // begin with the kind is "free".
    if (n > paid) {
        int64_t rest = bonus - (n - paid);
        if (cash)
            profile()->setMyBonusCash(clampInt32(rest));
        else
            profile()->setMyBonusCoins(clampInt32(rest));
        if (paid > 0) {
            if (cash)
                profile()->setMyCash(0);
            else
                profile()->setMyCoins(0);
            kind = "mixed";
        } else {
            kind = "free";
        }
    } else {
        // Also taken when the amount equals the paid part, which then ends at 0 with the bonus
        // part untouched.
        if (cash)
            profile()->setMyCash(clampInt32(paid - n));
        else
            profile()->setMyCoins(clampInt32(paid - n));
        kind = "true";
    }
    StatsManager::economy(clampInt32(-n), (cash ? "cash_" : "coins_") + kind, "spend", phylum, qclass, family, genus);
    owner_.dispatchUpdate();
    return true;
}

bool PlayerWallet::grant(Currency c, double amount, const std::string& phylum, const std::string& qclass,
                         const std::string& family, const std::string& genus) {
    auto whole = amountToBook(amount, "grant", phylum);
    if (!whole) return false;
    auto op = profile()->ledger().begin();
    bool cash = c == Currency::Cash;
    if (cash)
        profile()->setMyBonusCash(clampInt32(int64_t(profile()->myBonusCash()) + *whole));
    else
        profile()->setMyBonusCoins(clampInt32(int64_t(profile()->myBonusCoins()) + *whole));
    StatsManager::economy(clampInt32(*whole), cash ? "cash_free" : "coins_free", "earn", phylum, qclass, family, genus);
    owner_.dispatchUpdate();
    saveNow();
    return true;
}

// The amount, the id, the profile and the duplicate test all come before the ledger entry is
// opened, so a refused delivery changes nothing.
bool PlayerWallet::buy(Currency c, double amount, const DeliveryId& delivery, double money) {
    bool cash = c == Currency::Cash;
    auto whole = wholeAmount(amount);
    if (!whole) {
        log()->warn("Refused a store delivery of " + platform::script::numberToString(amount) + " " +
                    (cash ? "cash" : "coins"));
        return false;
    }
    if (delivery.empty()) {
        log()->warn("Refused a store delivery without a transaction id");
        return false;
    }
    if (!profile()) {
        log()->warn("Store delivery " + delivery.text() + " before any profile; not credited");
        return false;
    }
    std::string id = delivery.text();
    if (profile()->hasDelivery(id)) {
        log()->warn("Store delivery " + id + " was credited already; ignored");
        return false;
    }
    auto& ledger = profile()->ledger();
    auto op = ledger.begin();
    // The money of a transaction is counted with its first credit, in the same entry.
    const bool first = !profile()->hasTransaction(delivery.transactionId);
    // The test for a first credit has to come before this delivery is recorded. If two adjustments
    // of one transaction each bring 4.99, the first counts 4.99 and the second 0. A non-finite or
    // negative sum counts as 0, but the currency is still credited.
    const double spent = first && std::isfinite(money) && money > 0 ? money : 0;
    op.delivery(id, spent);
    ledger.openTransaction(delivery.transactionId);
    if (spent > 0) GlobalValue::consumingMoney += spent;
    if (cash)
        profile()->setMyCash(clampInt32(int64_t(profile()->myCash()) + *whole));
    else
        profile()->setMyCoins(clampInt32(int64_t(profile()->myCoins()) + *whole));
    // Recorded before the update and the save, so neither goes out with the credit but without the
    // id that stops a repeat.
    profile()->addDeliveryId(id);
    GameSoundManager::playSound(cash ? "sfx_cashRegister" : "sfx_coin_Bonus_Pop");
    StatsManager::economy(clampInt32(*whole), cash ? "cash_true" : "coins_true", "qbill", "", "", "user_buy");
    owner_.dispatchUpdate();
    saveNow();
    return true;
}

// Adjustments are numbered from 0, so 2 adjustments need the ids for 0 and 1. One missing id
// answers false, and after that the ledger must have no open entry for the transaction.
bool PlayerWallet::deliveryOnServer(const std::string& transaction, size_t adjustments) const {
    if (!profile()) return false;
    for (size_t i = 0; i < adjustments; ++i)
        if (!profile()->hasDelivery(DeliveryId{transaction, int(i)}.text())) return false;
    return !profile()->ledger().hasOpenDelivery(transaction);
}

void PlayerWallet::whenDeliveryOnServer(const std::string& transaction, size_t adjustments,
                                        std::function<void()> done) {
    // When the condition holds already, the callback runs inside this call and nothing is queued.
    // Callers must cope with it running before the call returns as well as much later.
    if (deliveryOnServer(transaction, adjustments)) {
        if (done) done();
        return;
    }
    // Queued before a save is started, so a confirmation that comes during the save finds the
    // waiter.
    waiters_.push_back({transaction, adjustments, std::move(done)});
    // Credited before (a delivery again after a restart) and not on the server: the device's copy
    // goes out now rather than at the save timer's next beat. A save already on its way carries it.
    auto& mm = ModelManager::instance();
    if (!mm.isProcessing() && mm.isComplete()) {
        owner_.saveData();
        saveNow();
    }
}

void PlayerWallet::settleWaiters() {
    // A callback may add waiters or run a save: work on the ones there now.
    std::vector<Waiter> ready;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if (deliveryOnServer(it->transaction, it->adjustments)) {
            ready.push_back(std::move(*it));
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    // These waiters have left the list by now, so each callback runs once even if it leads back
    // into settleWaiters.
    for (auto& w : ready)
        if (w.done) w.done();
}

// Answers whether the transaction was still open: a second call returns false and asks for no
// save. Closing has to come before the trim, because the ids of an open transaction are kept.
bool PlayerWallet::finishTransaction(const std::string& transaction) {
    if (!profile()) return false;
    const bool wasOpen = profile()->ledger().closeTransaction(transaction);
    // Its ids may age out now; the next save carries that.
    profile()->trimDeliveryIds();
    if (wasOpen) owner_.saveData();
    return wasOpen;
}

void PlayerWallet::ensureSaveListener() {
    auto& mm = ModelManager::instance();
    // The stored address is only compared, never followed. A model manager at another address gets
    // a listener of its own.
    if (saveListenerOn_ == &mm) return;
    saveListenerOn_ = &mm;
    // The listener can outlive this wallet. The captured watch is tested before `this` is used, so
    // a save that lands after the wallet is gone does nothing here.
    auto watch = alive_.watch();
    mm.addEventListener(ModelSaveEvent::MODEL_SAVE, [this, watch](platform::Event& e) {
        if (watch && static_cast<ModelSaveEvent&>(e).success) onSaveLanded();
    });
}

// Looks up this device's number in the blob's seen record and passes it to the ledger. Without a
// blob, a profile or an integer under this device nothing is confirmed, and the waiters stay
// queued for a later save.
void PlayerWallet::onSaveLanded() {
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob || !profile()) return;
    const auto& seen = blob->storedSeen();
    const std::string& device = profile()->ledger().device();
    if (!seen.is_object() || !seen.contains(device) || !seen[device].is_number_integer()) return;
    if (profile()->ledger().confirm(seen[device].get<int64_t>())) settleWaiters();
}

void PlayerWallet::saveNow() {
    // Inside a batch the request is only noted, so several grants end in one save.
    if (batchDepth_ > 0) {
        batchedSave_ = true;
        return;
    }
    ModelManager::instance().saveBlobsNow();
}

void PlayerWallet::endBatch() {
    // Batches nest: at depth 2 the inner end leaves 1 and saves nothing, and the outer end reaches
    // 0 and saves once if a save was asked for. Each endBatch must match a beginBatch, or the
    // depth is wrong for later saves.
    if (--batchDepth_ > 0 || !batchedSave_) return;
    batchedSave_ = false;
    saveNow();
}

bool PlayerWallet::useCashBuyEnergy(int energy, double cash, const std::string& phylum) {
    auto& em = GlobalValue::energyManager;
    if (!profile() || !em || energy < 0) return false;
    // Tested before the cash is taken, so energy that does not fit costs nothing. Landing exactly
    // on MAX_ENERGY is allowed.
    if (em->myEnergy() + energy > GlobalValue::MAX_ENERGY) return false;
    // Payment comes before the energy is added, so a refused spend gives none.
    if (!owner_.spendCashIfPossible(cash, phylum)) return false;
    em->energyPurchased(energy);
    StatsTrackingManager::onAddEnergyBarClicked();
    return true;
}

void PlayerWallet::spinReward(double cash, double coins, int energy) {
    // Held to the end of the function, so a spin that pays both cash and coins is saved once.
    auto batch = owner_.batchSaves();
    if (cash > 0 && owner_.grantCash(cash, "slots")) GameSoundManager::playSound("sfx_cashRegister");
    if (coins > 0 && owner_.grantCoins(coins, "slots")) GameSoundManager::playSound("sfx_coin_Bonus_Pop");
    auto& em = GlobalValue::energyManager;
    // Energy is all or nothing: a prize that would pass MAX_ENERGY is dropped whole, not used to
    // fill the bar part of the way.
    if (energy > 0 && em && em->myEnergy() + energy <= GlobalValue::MAX_ENERGY) em->energyPurchased(energy);
    owner_.dispatchUpdate();
}

void PlayerWallet::addCoin(double value, bool update, bool track, const std::string& phylum, const std::string& qclass,
                           const std::string& family, const std::string& genus) {
    // A tracked amount goes through the owner's grantCoins, and `update` is not consulted. An
    // untracked one raises the paid part directly, with no stats event and no save from here.
    if (track) {
        owner_.grantCoins(value, phylum, qclass, family, genus);
        return;
    }
    auto whole = wholeAmount(value);
    if (!whole || !profile()) return;
    profile()->setMyCoins(clampInt32(int64_t(profile()->myCoins()) + *whole));
    if (update) owner_.dispatchUpdate();
}

// Raises the paid part and sends an update, with no stats event and no save from here. A refused
// amount is dropped without a log line.
void PlayerWallet::addCash(double value) {
    auto whole = wholeAmount(value);
    if (!whole || !profile()) return;
    profile()->setMyCash(clampInt32(int64_t(profile()->myCash()) + *whole));
    owner_.dispatchUpdate();
}

// The value replaces the current energy and is not added to it: it is the new total, held within 0
// and MAX_ENERGY.
void PlayerWallet::addEnergy(int value) {
    if (!profile()) return;
    profile()->setMyEnergy(std::clamp(value, 0, GlobalValue::MAX_ENERGY));
    owner_.dispatchUpdate();
}

// The getter and setter pointers pick the stock, so one body serves each power-up, and both must
// name the same one. The sum is made in 64 bits: a stock of 2 with a change of -3 gives -1, which
// is logged and stored as 0, where unsigned arithmetic would wrap to a huge stock.
void PlayerWallet::updateStock(uint32_t (PlayerInfo::*get)() const, void (PlayerInfo::*set)(uint32_t), int change) {
    if (!profile()) return;
    auto op = profile()->ledger().begin();
    int64_t v = int64_t((*profile().*get)()) + change;
    if (v < 0) log()->warn("A power-up stock would go below 0; kept at 0");
    (*profile().*set)(static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)));
    owner_.dispatchUpdate();
}

// Puts the price back to the base and the count to 0, which ends the rise made by earlier buys.
void PlayerWallet::initDesperateBuyNeedCash() {
    desperateBuyNeedCash_ = desperateBuyBasePrice();
    desperateBuyCount_ = 0;
}

bool PlayerWallet::onDesperateBuy() {
    std::string kind = "postgame";
    const auto& running = RunningLevel::get();
    // The first match wins: 8 or more rack holes give "points" even with a bubble counter above 0.
    // "postgame" is left when neither test holds.
    if (running.rackHoles() >= 8)
        kind = "points";
    else if (running.bubbleCounter() > 0)
        kind = "poacher";
    std::string level = running.levelName();
    // Logged before the payment is tried, so a refused attempt is reported too, with the number of
    // buys that went through before it.
    StatsTrackingManager::logDesperateBuy("bubble", kind, level, static_cast<int>(desperateBuyCount_));
    if (!owner_.spendCashIfPossible(desperateBuyNeedCash_, "bubble", kind, level)) return false;
    ++desperateBuyCount_;
    // Each paid buy raises the next price by 1: with a base of 5 the buys cost 5, 6 and 7. The
    // base is read again each time, so a new server value counts from the next price on. A refused
    // payment leaves price and count alone.
    desperateBuyNeedCash_ = desperateBuyBasePrice() + static_cast<int>(desperateBuyCount_);
    return true;
}

} // namespace pondaro
