#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model/BaseModel.h"

namespace pondaro {

class LevelInfo;
class PowerUp;
class FriendBubble;
class Promotion;
class DeltaData;
class FriendInfo;

// The user blob "mobileuser": wallet, energy, times and flags, the reached levels, the power-up
// stocks, four maps of small records about friends, promotions and applied friend deltas, and
// the ids of the last few store deliveries (so a delivery is never credited twice).
class MobileUserData : public BaseModel {
public:
    static inline const std::string BLOB_NAME = "mobileuser";
    // How many store delivery ids the blob remembers (oldest dropped first).
    static constexpr size_t MAX_DELIVERY_IDS = 16;

    using BaseModel::BaseModel;
    ~MobileUserData() override;

    // The game's level count, known once the region table is read: a copy with more level
    // entries than that is refused (0: no bound yet).
    static void setLevelCapacity(size_t levels);
    static size_t levelCapacity() { return s_levelCapacity; }
    static void resetForTests() { s_levelCapacity = 0; }
    size_t maxEntries(const std::string& name) const override;

    std::vector<std::string> getPropNames() const override;
    RecordClass getPropClass(const std::string& name) const override;
    RecordClass getValueClass(const std::string& name) const override;
    bool isArray(const std::string& name) const override;
    bool isHash(const std::string& name) const override;
    bool hasDefault(const std::string&) const override { return true; }
    nlohmann::ordered_json getPlain(const std::string& name) const override;
    void setPlain(const std::string& name, const nlohmann::ordered_json& value) override;
    List* listProp(const std::string& name) override;
    Hash* hashProp(const std::string& name) override;

    int32_t energy() const { return energy_; }
    void setEnergy(int32_t v);
    int32_t cash() const { return cash_; }
    void setCash(int32_t v);
    int32_t coins() const { return coins_; }
    void setCoins(int32_t v);
    int32_t refillEnergyStartTime() const { return refillEnergyStartTime_; }
    void setRefillEnergyStartTime(int32_t v);
    int32_t lastSlotTime() const { return lastSlotTime_; }
    void setLastSlotTime(int32_t v);
    int32_t lastBragTime() const { return lastBragTime_; }
    void setLastBragTime(int32_t v);
    bool hasUpdateData() const { return hasUpdateData_; }
    void setHasUpdateData(bool v);
    bool hasLoggedSN() const { return hasLoggedSN_; }
    void setHasLoggedSN(bool v);
    int32_t lastTimeRecorded() const { return lastTimeRecorded_; }
    void setLastTimeRecorded(int32_t v);
    int32_t consumeMoney() const { return consumeMoney_; }
    // The fraction is cut (3.98 is stored as 3).
    void setConsumeMoney(double v);
    int32_t bonusCash() const { return bonusCash_; }
    void setBonusCash(int32_t v);
    int32_t bonusCoin() const { return bonusCoin_; }
    void setBonusCoin(int32_t v);

    std::vector<std::shared_ptr<LevelInfo>> levelsInfo() const;
    void setLevelsInfo(const std::vector<std::shared_ptr<LevelInfo>>& list);
    std::vector<std::shared_ptr<PowerUp>> powerUps() const;
    void setPowerUps(const std::vector<std::shared_ptr<PowerUp>>& list);

    std::map<std::string, std::shared_ptr<FriendBubble>> friendBubbleHash() const;
    void setFriendBubbleHash(const std::map<std::string, std::shared_ptr<FriendBubble>>& map);
    std::shared_ptr<FriendBubble> getFriendBubbleHash(const std::string& key) const;
    void setFriendBubbleHash(const std::string& key, std::shared_ptr<FriendBubble> record);

    std::map<std::string, std::shared_ptr<Promotion>> promotionHash() const;
    void setPromotionHash(const std::map<std::string, std::shared_ptr<Promotion>>& map);
    std::shared_ptr<Promotion> getPromotionHash(const std::string& key) const;
    void setPromotionHash(const std::string& key, std::shared_ptr<Promotion> record);

    std::map<std::string, std::shared_ptr<DeltaData>> processedDeltaBlobIds() const;
    void setProcessedDeltaBlobIds(const std::map<std::string, std::shared_ptr<DeltaData>>& map);
    std::shared_ptr<DeltaData> getProcessedDeltaBlobIds(const std::string& key) const;
    void setProcessedDeltaBlobIds(const std::string& key, std::shared_ptr<DeltaData> record);

    std::map<std::string, std::shared_ptr<FriendInfo>> friendInfoHash() const;
    void setFriendInfoHash(const std::map<std::string, std::shared_ptr<FriendInfo>>& map);
    std::shared_ptr<FriendInfo> getFriendInfoHash(const std::string& key) const;
    void setFriendInfoHash(const std::string& key, std::shared_ptr<FriendInfo> record);

    // Store deliveries already credited, oldest first, at most MAX_DELIVERY_IDS.
    const std::vector<std::string>& deliveryIds() const { return deliveryIds_; }
    void setDeliveryIds(const std::vector<std::string>& ids);
    bool hasDeliveryId(const std::string& id) const;
    // Appends the id (once) and drops the oldest beyond the bound.
    void addDeliveryId(const std::string& id);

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
    nlohmann::ordered_json mergeOut_;
    std::map<std::string, int32_t> mergesIn_;
};

} // namespace pondaro
