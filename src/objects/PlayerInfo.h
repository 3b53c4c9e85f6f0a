#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "objects/PlayerInfoHooks.h"
#include "objects/ProfileLedger.h"
#include "objects/RegionObject.h"

namespace pondaro {

// The live player profile: wallet (paid and bonus parts), energy, power-up stocks, times,
// social identity, friends and the map. PlayerProManager owns exactly one at a time.
class PlayerInfo {
public:
    // The profile keeps the ids of this many of the latest finished store deliveries (the oldest
    // finished ones age out); the ids of a transaction not yet finished are never dropped.
    static constexpr size_t MAX_DELIVERY_IDS = 16;

    // Its ledger is this device's (DeviceIdentity); the hooks tell the meta game of its changes
    // (none: nothing is told).
    explicit PlayerInfo(std::shared_ptr<PlayerInfoHooks> hooks = nullptr);
    PlayerInfo(const PlayerInfo&) = delete;
    PlayerInfo& operator=(const PlayerInfo&) = delete;

    // Marks the record initialised and runs the energy refill check once.
    void endInit();
    bool initialized() const { return initialized_; }
    void dispose();

    int32_t myEnergy() const { return myEnergy_; }
    // Once initialised every assignment re-arms the energy refill timer.
    void setMyEnergy(int32_t v);
    int32_t myCash() const { return myCash_; }
    // Lowering it rings the till; in anonymous play the settings keep a copy.
    void setMyCash(int32_t v);
    int32_t myBonusCash() const { return myBonusCash_; }
    void setMyBonusCash(int32_t v);
    int32_t myCoins() const { return myCoins_; }
    // In anonymous play the settings keep a copy.
    void setMyCoins(int32_t v);
    int32_t myBonusCoins() const { return myBonusCoins_; }
    void setMyBonusCoins(int32_t v);
    int32_t myDollar() const { return myDollar_; }
    void setMyDollar(int32_t v) { myDollar_ = v; }

    // Stocks above 3 are kept but logged.
    uint32_t myPowerupAddFriends() const { return addFriends_; }
    void setMyPowerupAddFriends(uint32_t v) { setStock(addFriends_, "AddFriends", v); }
    uint32_t myPowerupExtendedGuide() const { return extendedGuide_; }
    void setMyPowerupExtendedGuide(uint32_t v) { setStock(extendedGuide_, "ExtendedGuide", v); }
    uint32_t myPowerupExtraBubbles() const { return extraBubbles_; }
    void setMyPowerupExtraBubbles(uint32_t v) { setStock(extraBubbles_, "ExtraBubbles", v); }
    uint32_t myPowerupScrollPeak() const { return scrollPeak_; }
    void setMyPowerupScrollPeak(uint32_t v) { setStock(scrollPeak_, "ScrollPeak", v); }

    // A counter by its name in the blob ("cash", "bonusCoin", "energy", "ExtraBubbles", ...);
    // 0 and nothing set for another name.
    int64_t counter(const std::string& name) const;
    void setCounter(const std::string& name, int64_t value);

    // Every change of the counters above is booked here once the profile is built.
    ProfileLedger& ledger() { return ledger_; }
    const ProfileLedger& ledger() const { return ledger_; }

    // Epoch seconds; -1 never.
    int64_t refillEnergyStartTime = -1;
    int64_t lastBragTime = -1;
    int64_t lastSlotTime = -1;

    std::string firstName, lastName, qid, photoUrl;
    // Friend qid -> the social module's friend object, in the order they arrived.
    nlohmann::ordered_json inGameFriends = nlohmann::ordered_json::object();
    std::vector<std::shared_ptr<RegionObject>> myRegionData;

    // Ids of the store deliveries credited to this profile, oldest first: those of unfinished
    // transactions (ledger) and the latest MAX_DELIVERY_IDS others.
    const std::deque<std::string>& deliveryIds() const { return deliveryIds_; }
    bool hasDelivery(const std::string& id) const;
    // Whether any adjustment of the transaction was credited.
    bool hasTransaction(const std::string& transaction) const;
    void addDeliveryId(const std::string& id);
    void setDeliveryIds(const std::vector<std::string>& ids);
    // Drops the oldest finished ids beyond the bound (after a transaction is finished).
    void trimDeliveryIds();

    // Paid parts set without the till or the anonymous copy (a record being merged away).
    void clearPaidQuietly() { myCash_ = myCoins_ = 0; }

private:
    static uint32_t checkedStock(const char* name, uint32_t v);
    void setStock(uint32_t& stock, const char* name, uint32_t v);

    bool initialized_ = false;
    int32_t myEnergy_ = 0;
    int32_t myCash_ = 0;
    int32_t myBonusCash_ = 0;
    int32_t myCoins_ = 0;
    int32_t myBonusCoins_ = 0;
    int32_t myDollar_ = 0;
    uint32_t addFriends_ = 0, extendedGuide_ = 0, extraBubbles_ = 0, scrollPeak_ = 0;
    std::deque<std::string> deliveryIds_;
    ProfileLedger ledger_;
    std::shared_ptr<PlayerInfoHooks> hooks_;
};

} // namespace pondaro
