/*
 * Implements the live profile so that a changed counter is booked in the ledger, stored and, for
 * energy, cash and coins, passed on to the hooks. Access by name goes through the same setters, so
 * it has the same effects as a direct call. The list of delivery ids works with the ledger's
 * unfinished transactions, which decide which ids may be dropped.
 */
#include "objects/PlayerInfo.h"

#include <algorithm>
#include <climits>

#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "objects/DeviceIdentity.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PlayerInfo>();
    return logger;
}
} // namespace

// A null argument is replaced by a hooks object that does nothing, so the setters can call hooks_
// without a check.
PlayerInfo::PlayerInfo(std::shared_ptr<PlayerInfoHooks> hooks)
    : hooks_(hooks ? std::move(hooks) : std::make_shared<PlayerInfoHooks>()) {
    ledger_.setDevice(DeviceIdentity::id());
}

void PlayerInfo::endInit() {
    // Set before the hook runs, so that an energy change made inside the hook already reports
    // energyChanged().
    initialized_ = true;
    hooks_->initialized();
}

void PlayerInfo::dispose() {
    for (auto& r : myRegionData)
        if (r) r->dispose();
    myRegionData.clear();
    inGameFriends = nlohmann::ordered_json::object();
}

void PlayerInfo::setMyEnergy(int32_t v) {
    // The difference is booked before the field is overwritten, since it needs the old value.
    // Going from 5 to 3 books -2; the 64-bit arithmetic keeps extreme values from overflowing.
    ledger_.change(ProfileLedger::ENERGY, int64_t(v) - myEnergy_);
    myEnergy_ = v;
    if (initialized_) hooks_->energyChanged();
}

void PlayerInfo::setMyCash(int32_t v) {
    if (v < myCash_) GameSoundManager::playSound("sfx_cashRegister");
    ledger_.change(ProfileLedger::CASH, int64_t(v) - myCash_);
    myCash_ = v;
    hooks_->cashSet(v);
}

void PlayerInfo::setMyBonusCash(int32_t v) {
    ledger_.change(ProfileLedger::BONUS_CASH, int64_t(v) - myBonusCash_);
    myBonusCash_ = v;
}

void PlayerInfo::setMyCoins(int32_t v) {
    ledger_.change(ProfileLedger::COINS, int64_t(v) - myCoins_);
    myCoins_ = v;
    hooks_->coinsSet(v);
}

void PlayerInfo::setMyBonusCoins(int32_t v) {
    ledger_.change(ProfileLedger::BONUS_COINS, int64_t(v) - myBonusCoins_);
    myBonusCoins_ = v;
}

uint32_t PlayerInfo::checkedStock(const char* name, uint32_t v) {
    if (v > 3) log()->warn(std::string("Power-up stock ") + name + " above 3: " + std::to_string(v));
    return v;
}

// The stock is a reference to one of the four power-up fields, and the name must match the one
// used in counter() and setCounter(), because the ledger books the change under it.
void PlayerInfo::setStock(uint32_t& stock, const char* name, uint32_t v) {
    ledger_.change(name, int64_t(v) - int64_t(stock));
    stock = checkedStock(name, v);
}

int64_t PlayerInfo::counter(const std::string& name) const {
    if (name == ProfileLedger::CASH) return myCash_;
    if (name == ProfileLedger::BONUS_CASH) return myBonusCash_;
    if (name == ProfileLedger::COINS) return myCoins_;
    if (name == ProfileLedger::BONUS_COINS) return myBonusCoins_;
    if (name == ProfileLedger::ENERGY) return myEnergy_;
    if (name == "AddFriends") return addFriends_;
    if (name == "ExtendedGuide") return extendedGuide_;
    if (name == "ExtraBubbles") return extraBubbles_;
    if (name == "ScrollPeak") return scrollPeak_;
    return 0;
}

void PlayerInfo::setCounter(const std::string& name, int64_t value) {
    // Out-of-range values are limited, not wrapped: -1 for a power-up stock becomes 0, not a huge
    // unsigned number.
    const auto i32 = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    const auto u32 = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
    if (name == ProfileLedger::CASH)
        setMyCash(i32);
    else if (name == ProfileLedger::BONUS_CASH)
        setMyBonusCash(i32);
    else if (name == ProfileLedger::COINS)
        setMyCoins(i32);
    else if (name == ProfileLedger::BONUS_COINS)
        setMyBonusCoins(i32);
    else if (name == ProfileLedger::ENERGY)
        setMyEnergy(i32);
    else if (name == "AddFriends")
        setMyPowerupAddFriends(u32);
    else if (name == "ExtendedGuide")
        setMyPowerupExtendedGuide(u32);
    else if (name == "ExtraBubbles")
        setMyPowerupExtraBubbles(u32);
    else if (name == "ScrollPeak")
        setMyPowerupScrollPeak(u32);
    else
        log()->warn("No counter " + name + " in the profile; a change of it is skipped");
}

bool PlayerInfo::hasDelivery(const std::string& id) const {
    return std::find(deliveryIds_.begin(), deliveryIds_.end(), id) != deliveryIds_.end();
}

bool PlayerInfo::hasTransaction(const std::string& transaction) const {
    // The "#" ends the transaction id, so that "T1" finds "T1#0" but not "T12#0".
    const std::string prefix = transaction + "#";
    for (const auto& id : deliveryIds_)
        if (id.rfind(prefix, 0) == 0) return true;
    return false;
}

void PlayerInfo::addDeliveryId(const std::string& id) {
    if (id.empty() || hasDelivery(id)) return;
    deliveryIds_.push_back(id);
    trimDeliveryIds();
}

// Replaces the list, dropping empty and repeated ids. The ledger's unfinished transactions must be
// in place first, or their ids count as finished here and may be trimmed.
void PlayerInfo::setDeliveryIds(const std::vector<std::string>& ids) {
    deliveryIds_.clear();
    for (const auto& id : ids)
        if (!id.empty() && !hasDelivery(id)) deliveryIds_.push_back(id);
    trimDeliveryIds();
}

void PlayerInfo::trimDeliveryIds() {
    // An id whose transaction the store has not finished comes back with it: it must stay, or the
    // redelivery is credited again. Only finished ones age out, oldest first.
    auto unfinished = [this](const std::string& id) { return ledger_.isUnfinished(id.substr(0, id.rfind('#'))); };
    size_t finished = 0;
    for (const auto& id : deliveryIds_)
        if (!unfinished(id)) ++finished;
    // Only finished ids count against the bound. With 18 finished and 3 unfinished ids, the two
    // oldest finished ones go and 19 remain.
    for (auto it = deliveryIds_.begin(); finished > MAX_DELIVERY_IDS && it != deliveryIds_.end();) {
        if (unfinished(*it)) {
            ++it;
            continue;
        }
        it = deliveryIds_.erase(it);
        --finished;
    }
}

} // namespace pondaro
