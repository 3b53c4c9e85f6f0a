#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model/FieldModel.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/PowerUp.h"
#include "engine/models/Promotion.h"

namespace pondaro {

// The user blob "mobileuser": wallet, energy, times and flags, the reached levels, the power-up
// stocks, four maps of small records about friends, promotions and applied friend deltas, and
// the ids of the credited store deliveries (so a delivery is never credited twice) and the
// devices' ledger of changes (ProfileLedger, so a change is never lost to another device's copy).
class MobileUserData : public FieldModel<MobileUserData> {
public:
    static inline const std::string BLOB_NAME = "mobileuser";
    // The most store delivery ids a blob holds, a bound against damaged copies only: which ids
    // age out is the profile's rule (PlayerInfo::trimDeliveryIds).
    static constexpr size_t MAX_DELIVERY_IDS = 4096;
    // The most applied delta ids a blob keeps, oldest dropped first.
    static constexpr size_t MAX_APPLIED_DELTA_IDS = 2000;

    using FieldModel::FieldModel;
    ~MobileUserData() override;

    // The game's level count, known once the region table is read: a copy with more level
    // entries than that is refused (0: no bound yet).
    static void setLevelCapacity(size_t levels);
    static size_t levelCapacity() { return s_levelCapacity; }
    static void resetForTests() { s_levelCapacity = 0; }
    size_t maxEntries(const std::string& name) const override;

    // The own fields (delivery ids and the merge records); the rest come from the table.
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;

    int32_t energy() const { return energy_; }
    void setEnergy(int32_t v) { assign(&MobileUserData::energy_, v); }
    int32_t cash() const { return cash_; }
    void setCash(int32_t v) { assign(&MobileUserData::cash_, v); }
    int32_t coins() const { return coins_; }
    void setCoins(int32_t v) { assign(&MobileUserData::coins_, v); }
    int32_t refillEnergyStartTime() const { return refillEnergyStartTime_; }
    void setRefillEnergyStartTime(int32_t v) { assign(&MobileUserData::refillEnergyStartTime_, v); }
    int32_t lastSlotTime() const { return lastSlotTime_; }
    void setLastSlotTime(int32_t v) { assign(&MobileUserData::lastSlotTime_, v); }
    int32_t lastBragTime() const { return lastBragTime_; }
    void setLastBragTime(int32_t v) { assign(&MobileUserData::lastBragTime_, v); }
    bool hasUpdateData() const { return hasUpdateData_; }
    void setHasUpdateData(bool v) { assign(&MobileUserData::hasUpdateData_, v); }
    bool hasLoggedSN() const { return hasLoggedSN_; }
    void setHasLoggedSN(bool v) { assign(&MobileUserData::hasLoggedSN_, v); }
    int32_t lastTimeRecorded() const { return lastTimeRecorded_; }
    void setLastTimeRecorded(int32_t v) { assign(&MobileUserData::lastTimeRecorded_, v); }
    int32_t consumeMoney() const { return consumeMoney_; }
    // The fraction is cut (3.98 is stored as 3).
    void setConsumeMoney(double v);
    int32_t bonusCash() const { return bonusCash_; }
    void setBonusCash(int32_t v) { assign(&MobileUserData::bonusCash_, v); }
    int32_t bonusCoin() const { return bonusCoin_; }
    void setBonusCoin(int32_t v) { assign(&MobileUserData::bonusCoin_, v); }

    std::vector<std::shared_ptr<LevelInfo>> levelsInfo() const {
        return listOf<LevelInfo>(&MobileUserData::levelsInfo_);
    }
    void setLevelsInfo(const std::vector<std::shared_ptr<LevelInfo>>& list) {
        setListOf(&MobileUserData::levelsInfo_, list);
    }
    std::vector<std::shared_ptr<PowerUp>> powerUps() const { return listOf<PowerUp>(&MobileUserData::powerUps_); }
    void setPowerUps(const std::vector<std::shared_ptr<PowerUp>>& list) { setListOf(&MobileUserData::powerUps_, list); }

    std::map<std::string, std::shared_ptr<FriendBubble>> friendBubbleHash() const {
        return hashOf<FriendBubble>(&MobileUserData::friendBubbleHash_);
    }
    void setFriendBubbleHash(const std::map<std::string, std::shared_ptr<FriendBubble>>& map) {
        setHashOf(&MobileUserData::friendBubbleHash_, map);
    }
    std::shared_ptr<FriendBubble> getFriendBubbleHash(const std::string& key) const {
        return entryOf<FriendBubble>(&MobileUserData::friendBubbleHash_, key);
    }
    void setFriendBubbleHash(const std::string& key, std::shared_ptr<FriendBubble> record) {
        setEntryOf(&MobileUserData::friendBubbleHash_, key, std::move(record));
    }

    std::map<std::string, std::shared_ptr<Promotion>> promotionHash() const {
        return hashOf<Promotion>(&MobileUserData::promotionHash_);
    }
    void setPromotionHash(const std::map<std::string, std::shared_ptr<Promotion>>& map) {
        setHashOf(&MobileUserData::promotionHash_, map);
    }
    std::shared_ptr<Promotion> getPromotionHash(const std::string& key) const {
        return entryOf<Promotion>(&MobileUserData::promotionHash_, key);
    }
    void setPromotionHash(const std::string& key, std::shared_ptr<Promotion> record) {
        setEntryOf(&MobileUserData::promotionHash_, key, std::move(record));
    }

    std::map<std::string, std::shared_ptr<DeltaData>> processedDeltaBlobIds() const {
        return hashOf<DeltaData>(&MobileUserData::processedDeltaBlobIds_);
    }
    void setProcessedDeltaBlobIds(const std::map<std::string, std::shared_ptr<DeltaData>>& map) {
        setHashOf(&MobileUserData::processedDeltaBlobIds_, map);
    }
    std::shared_ptr<DeltaData> getProcessedDeltaBlobIds(const std::string& key) const {
        return entryOf<DeltaData>(&MobileUserData::processedDeltaBlobIds_, key);
    }
    void setProcessedDeltaBlobIds(const std::string& key, std::shared_ptr<DeltaData> record) {
        setEntryOf(&MobileUserData::processedDeltaBlobIds_, key, std::move(record));
    }

    std::map<std::string, std::shared_ptr<FriendInfo>> friendInfoHash() const {
        return hashOf<FriendInfo>(&MobileUserData::friendInfoHash_);
    }
    void setFriendInfoHash(const std::map<std::string, std::shared_ptr<FriendInfo>>& map) {
        setHashOf(&MobileUserData::friendInfoHash_, map);
    }
    std::shared_ptr<FriendInfo> getFriendInfoHash(const std::string& key) const {
        return entryOf<FriendInfo>(&MobileUserData::friendInfoHash_, key);
    }
    void setFriendInfoHash(const std::string& key, std::shared_ptr<FriendInfo> record) {
        setEntryOf(&MobileUserData::friendInfoHash_, key, std::move(record));
    }

    // Store deliveries already credited, oldest first, at most MAX_DELIVERY_IDS.
    const std::vector<std::string>& deliveryIds() const { return deliveryIds_; }
    void setDeliveryIds(const std::vector<std::string>& ids);
    bool hasDeliveryId(const std::string& id) const;
    // Appends the id (once) and drops the oldest beyond the bound.
    void addDeliveryId(const std::string& id);

    // Friend deltas whose effect this copy holds, oldest first, at most MAX_APPLIED_DELTA_IDS.
    // Unlike processedDeltaBlobIds they stay after the delta's delete is answered: another
    // device may still bring the same gift into a save conflict, and the copy rebuilt there
    // must know it holds it. Optional in the blob (left out while empty).
    const std::vector<std::string>& appliedDeltaIds() const { return appliedDeltaIds_; }
    void setAppliedDeltaIds(const std::vector<std::string>& ids);
    // Appends the id (once) and drops the oldest beyond the bound.
    void addAppliedDeltaId(const std::string& id);
    // Whether this copy holds the effect of that delta: in either record of applied deltas.
    bool hasAppliedDelta(const std::string& id) const;

    // The ledger's own form ("ledger": ProfileLedger::toJson); null when there is none. A copy
    // without it (an older game's) reads as an empty ledger. Not an object: BlobFormatError.
    const nlohmann::ordered_json& ledger() const { return ledger_; }
    void setLedger(const nlohmann::ordered_json& value);

    // A save takes the blob (its dirty flag cleared as it is written out): what the blob's ledger
    // has seen then is what that save carries.
    void clearDirtyFlag() override;
    // The storage handler's word that the copy last taken by a save is now on the server.
    void markStored() override;
    // The ledger's "seen" counts of the last copy the server acknowledged (null: none yet).
    const nlohmann::ordered_json& storedSeen() const { return storedSeen_; }

    // On a guest's copy: the paid currency it gave to a social account, kept until that account
    // is known to hold it: {"seq", "to", "cash", "coins", "done"}; null when none. Optional in the
    // blob, so copies written before it read as none.
    const nlohmann::ordered_json& mergeOut() const { return mergeOut_; }
    void setMergeOut(nlohmann::ordered_json record);
    // On a social copy: the last move applied from each guest account (guest id -> its "seq"),
    // so a move replayed after a kill or a round trip pays nothing. Optional in the blob.
    int32_t mergeInFrom(const std::string& guestQid) const;
    void setMergeInFrom(const std::string& guestQid, int32_t seq);

private:
    friend class FieldModel<MobileUserData>;
    // The keys in the order they are written.
    static const FieldTable<MobileUserData>& fields();

    int32_t energy_ = 15;
    int32_t cash_ = 400;
    int32_t coins_ = 5000;
    int32_t refillEnergyStartTime_ = -1;
    int32_t lastSlotTime_ = -1;
    int32_t lastBragTime_ = -1;
    bool hasUpdateData_ = false;
    bool hasLoggedSN_ = false;
    int32_t lastTimeRecorded_ = 0;
    int32_t consumeMoney_ = 0;
    int32_t bonusCash_ = 0;
    int32_t bonusCoin_ = 0;
    List levelsInfo_;
    static inline size_t s_levelCapacity = 0;
    List powerUps_;
    Hash friendBubbleHash_;
    Hash promotionHash_;
    Hash processedDeltaBlobIds_;
    Hash friendInfoHash_;
    std::vector<std::string> deliveryIds_;
    std::vector<std::string> appliedDeltaIds_;
    nlohmann::ordered_json ledger_;
    nlohmann::ordered_json takenSeen_;
    nlohmann::ordered_json storedSeen_;
    nlohmann::ordered_json mergeOut_;
    std::map<std::string, int32_t> mergesIn_;
};

} // namespace pondaro
