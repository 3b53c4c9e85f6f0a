/*
 * Implements the user's saved record: which properties it has, how each is shaped, and how each is
 * read and written. Plain values pass through getPlain and setPlain, while lists and maps of
 * records are described by getPropClass and getValueClass and reached through listProp and
 * hashProp. Records are stored under their base type and cast back for the typed accessors. The
 * setters mark their property dirty, so code that changes a container by pointer goes around that
 * mark.
 */
#include "game/models/MobileUserData.h"

#include <algorithm>

#include "game/models/DeltaData.h"
#include "game/models/FriendBubble.h"
#include "game/models/FriendInfo.h"
#include "game/models/LevelInfo.h"
#include "game/models/PowerUp.h"
#include "game/models/Promotion.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
// The cast is unchecked, so the list must hold only T; getPropClass names the same class for each
// list. The result is a new vector sharing the records: adding to it leaves the stored list alone,
// but editing a record changes the stored one.
template <class T>
std::vector<std::shared_ptr<T>> typedList(const BaseModel::List& list) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(std::static_pointer_cast<T>(e));
    return out;
}

template <class T>
BaseModel::List baseList(const std::vector<std::shared_ptr<T>>& list) {
    return BaseModel::List(list.begin(), list.end());
}

// As typedList, for maps: the keys are copied and the records shared.
template <class T>
std::map<std::string, std::shared_ptr<T>> typedHash(const BaseModel::Hash& hash) {
    std::map<std::string, std::shared_ptr<T>> out;
    for (const auto& [k, v] : hash) out.emplace(k, std::static_pointer_cast<T>(v));
    return out;
}

template <class T>
BaseModel::Hash baseHash(const std::map<std::string, std::shared_ptr<T>>& hash) {
    return BaseModel::Hash(hash.begin(), hash.end());
}
} // namespace

MobileUserData::~MobileUserData() = default;

namespace {
// The flag exists only so that its initializer runs at static initialization and registers the
// reset. The capacity is static, so without a reset it would carry over from one test to the next.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "MobileUserData", [] { MobileUserData::resetForTests(); });
} // namespace

void MobileUserData::setLevelCapacity(size_t levels) { s_levelCapacity = levels; }

// Only "levelsInfo" can be bounded: after setLevelCapacity(60) it gives 60, while "powerUps" still
// gives SIZE_MAX. setLevelsInfo does not consult this limit itself.
size_t MobileUserData::maxEntries(const std::string& name) const {
    if (name == "levelsInfo" && s_levelCapacity > 0) return s_levelCapacity;
    return SIZE_MAX;
}

// The same strings select the branches in the methods below, so a renamed property must change in
// all of them.
std::vector<std::string> MobileUserData::getPropNames() const {
    return {"energy", "cash", "coins", "refillEnergyStartTime", "lastSlotTime", "lastBragTime", "hasUpdateData", "hasLoggedSN", "lastTimeRecorded", "consumeMoney", "bonusCash", "bonusCoin",
            "levelsInfo", "powerUps", "friendBubbleHash", "promotionHash", "processedDeltaBlobIds", "friendInfoHash", "deliveryIds",
            "mergeOut", "mergesIn"};
}

// "deliveryIds" is an array too but has no record class: its elements are plain texts, handled by
// getPlain and setPlain.
BaseModel::RecordClass MobileUserData::getPropClass(const std::string& name) const {
    if (name == "levelsInfo") return recordClass<LevelInfo>();
    if (name == "powerUps") return recordClass<PowerUp>();
    return nullptr;
}

BaseModel::RecordClass MobileUserData::getValueClass(const std::string& name) const {
    if (name == "friendBubbleHash") return recordClass<FriendBubble>();
    if (name == "promotionHash") return recordClass<Promotion>();
    if (name == "processedDeltaBlobIds") return recordClass<DeltaData>();
    if (name == "friendInfoHash") return recordClass<FriendInfo>();
    return nullptr;
}

bool MobileUserData::isArray(const std::string& name) const {
    return name == "levelsInfo" || name == "powerUps" || name == "deliveryIds";
}

// "mergesIn" is left out although it is kept as a map, because its values are numbers and not
// records; it travels whole as one plain object.
bool MobileUserData::isHash(const std::string& name) const {
    return name == "friendBubbleHash" || name == "promotionHash" || name == "processedDeltaBlobIds" || name == "friendInfoHash";
}

// Lists and maps of records have no branch here and give null.
nlohmann::ordered_json MobileUserData::getPlain(const std::string& name) const {
    if (name == "energy") return energy_;
    if (name == "cash") return cash_;
    if (name == "coins") return coins_;
    if (name == "refillEnergyStartTime") return refillEnergyStartTime_;
    if (name == "lastSlotTime") return lastSlotTime_;
    if (name == "lastBragTime") return lastBragTime_;
    if (name == "hasUpdateData") return hasUpdateData_;
    if (name == "hasLoggedSN") return hasLoggedSN_;
    if (name == "lastTimeRecorded") return lastTimeRecorded_;
    if (name == "consumeMoney") return consumeMoney_;
    if (name == "bonusCash") return bonusCash_;
    if (name == "bonusCoin") return bonusCoin_;
    if (name == "deliveryIds") return deliveryIds_;
    if (name == "mergeOut") return mergeOut_;
    if (name == "mergesIn") {
        // An empty map reads as null, the same as a mergeOut that was never set.
        if (mergesIn_.empty()) return nullptr;
        nlohmann::ordered_json in = nlohmann::ordered_json::object();
        for (const auto& [qid, seq] : mergesIn_) in[qid] = seq;
        return in;
    }
    return nullptr;
}

void MobileUserData::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "energy") setEnergy(readInt(value, "MobileUserData.energy"));
    if (name == "cash") setCash(readInt(value, "MobileUserData.cash"));
    if (name == "coins") setCoins(readInt(value, "MobileUserData.coins"));
    if (name == "refillEnergyStartTime") setRefillEnergyStartTime(readInt(value, "MobileUserData.refillEnergyStartTime"));
    if (name == "lastSlotTime") setLastSlotTime(readInt(value, "MobileUserData.lastSlotTime"));
    if (name == "lastBragTime") setLastBragTime(readInt(value, "MobileUserData.lastBragTime"));
    if (name == "hasUpdateData") setHasUpdateData(readBool(value, "MobileUserData.hasUpdateData"));
    if (name == "hasLoggedSN") setHasLoggedSN(readBool(value, "MobileUserData.hasLoggedSN"));
    if (name == "lastTimeRecorded") setLastTimeRecorded(readInt(value, "MobileUserData.lastTimeRecorded"));
    if (name == "consumeMoney") setConsumeMoney(readInt(value, "MobileUserData.consumeMoney"));
    if (name == "bonusCash") setBonusCash(readInt(value, "MobileUserData.bonusCash"));
    if (name == "bonusCoin") setBonusCoin(readInt(value, "MobileUserData.bonusCoin"));
    if (name == "deliveryIds") {
        if (!value.is_array()) throw BlobFormatError("MobileUserData.deliveryIds is not a list");
        // Collected in full before it is stored, so an element whose reader throws leaves the old
        // ids in place.
        std::vector<std::string> ids;
        for (const auto& e : value) ids.push_back(readText(e, "MobileUserData.deliveryIds"));
        setDeliveryIds(ids);
    }
    if (name == "mergeOut") {
        // Null is a valid value here and clears the record.
        if (value.is_null()) {
            setMergeOut(nullptr);
            return;
        }
        if (!value.is_object()) throw BlobFormatError("MobileUserData.mergeOut is not a record");
        // Rebuilt field by field, so keys other than these five are dropped. A missing field is
        // handed to its reader as null, and nothing is stored until all five have been read.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["seq"] = readInt(value.value("seq", nlohmann::ordered_json()), "MobileUserData.mergeOut.seq");
        out["to"] = readText(value.value("to", nlohmann::ordered_json()), "MobileUserData.mergeOut.to");
        out["cash"] = readInt(value.value("cash", nlohmann::ordered_json()), "MobileUserData.mergeOut.cash");
        out["coins"] = readInt(value.value("coins", nlohmann::ordered_json()), "MobileUserData.mergeOut.coins");
        out["done"] = readBool(value.value("done", nlohmann::ordered_json()), "MobileUserData.mergeOut.done");
        setMergeOut(std::move(out));
    }
    if (name == "mergesIn") {
        if (!value.is_object()) throw BlobFormatError("MobileUserData.mergesIn is not a map");
        // Entries are laid over those already held: with A at 2 and B at 1, reading {"A": 3}
        // leaves A at 3 and B at 1.
        for (const auto& [qid, seq] : value.items()) setMergeInFrom(qid, readInt(seq, "MobileUserData.mergesIn"));
    }
}

// Stores the record as given; its shape is checked only on the way through setPlain.
void MobileUserData::setMergeOut(nlohmann::ordered_json record) {
    mergeOut_ = std::move(record);
    markDirty("MobileUserData.mergeOut");
}

// A guest with no entry reads as 0, so a stored 0 cannot be told from none.
int32_t MobileUserData::mergeInFrom(const std::string& guestQid) const {
    auto it = mergesIn_.find(guestQid);
    return it == mergesIn_.end() ? 0 : it->second;
}

// Overwrites without comparing, even with a lower number; the caller has to check mergeInFrom
// first.
void MobileUserData::setMergeInFrom(const std::string& guestQid, int32_t seq) {
    mergesIn_[guestQid] = seq;
    markDirty("MobileUserData.mergesIn");
}

// Hands out the stored list itself, so a change made through the pointer does not mark the
// property dirty here. "deliveryIds" gives null, as it is not a list of records.
BaseModel::List* MobileUserData::listProp(const std::string& name) {
    if (name == "levelsInfo") return &levelsInfo_;
    if (name == "powerUps") return &powerUps_;
    return nullptr;
}

BaseModel::Hash* MobileUserData::hashProp(const std::string& name) {
    if (name == "friendBubbleHash") return &friendBubbleHash_;
    if (name == "promotionHash") return &promotionHash_;
    if (name == "processedDeltaBlobIds") return &processedDeltaBlobIds_;
    if (name == "friendInfoHash") return &friendInfoHash_;
    return nullptr;
}

// Like the other number setters, it applies no range check and marks the property dirty even when
// the value is unchanged.
void MobileUserData::setEnergy(int32_t v) {
    energy_ = v;
    markDirty("MobileUserData.energy");
}

void MobileUserData::setCash(int32_t v) {
    cash_ = v;
    markDirty("MobileUserData.cash");
}

void MobileUserData::setCoins(int32_t v) {
    coins_ = v;
    markDirty("MobileUserData.coins");
}

void MobileUserData::setRefillEnergyStartTime(int32_t v) {
    refillEnergyStartTime_ = v;
    markDirty("MobileUserData.refillEnergyStartTime");
}

void MobileUserData::setLastSlotTime(int32_t v) {
    lastSlotTime_ = v;
    markDirty("MobileUserData.lastSlotTime");
}

void MobileUserData::setLastBragTime(int32_t v) {
    lastBragTime_ = v;
    markDirty("MobileUserData.lastBragTime");
}

void MobileUserData::setHasUpdateData(bool v) {
    hasUpdateData_ = v;
    markDirty("MobileUserData.hasUpdateData");
}

void MobileUserData::setHasLoggedSN(bool v) {
    hasLoggedSN_ = v;
    markDirty("MobileUserData.hasLoggedSN");
}

void MobileUserData::setLastTimeRecorded(int32_t v) {
    lastTimeRecorded_ = v;
    markDirty("MobileUserData.lastTimeRecorded");
}

void MobileUserData::setConsumeMoney(double v) {
    consumeMoney_ = platform::script::toInt32(v);
    markDirty("MobileUserData.consumeMoney");
}

void MobileUserData::setBonusCash(int32_t v) {
    bonusCash_ = v;
    markDirty("MobileUserData.bonusCash");
}

void MobileUserData::setBonusCoin(int32_t v) {
    bonusCoin_ = v;
    markDirty("MobileUserData.bonusCoin");
}

std::vector<std::shared_ptr<LevelInfo>> MobileUserData::levelsInfo() const { return typedList<LevelInfo>(levelsInfo_); }

// Replaces the whole list but shares the caller's records, so later edits to those show up here
// too.
void MobileUserData::setLevelsInfo(const std::vector<std::shared_ptr<LevelInfo>>& list) {
    levelsInfo_ = baseList(list);
    markDirty("MobileUserData.levelsInfo");
}

std::vector<std::shared_ptr<PowerUp>> MobileUserData::powerUps() const { return typedList<PowerUp>(powerUps_); }

void MobileUserData::setPowerUps(const std::vector<std::shared_ptr<PowerUp>>& list) {
    powerUps_ = baseList(list);
    markDirty("MobileUserData.powerUps");
}

std::map<std::string, std::shared_ptr<FriendBubble>> MobileUserData::friendBubbleHash() const { return typedHash<FriendBubble>(friendBubbleHash_); }

// Replaces the whole map: friends missing from the argument lose their entry. The overload taking
// a key changes one entry and keeps the rest.
void MobileUserData::setFriendBubbleHash(const std::map<std::string, std::shared_ptr<FriendBubble>>& map) {
    friendBubbleHash_ = baseHash(map);
    markDirty("MobileUserData.friendBubbleHash");
}

// Gives the stored record, not a copy, or null for an unknown key. Looking up a key never adds an
// entry.
std::shared_ptr<FriendBubble> MobileUserData::getFriendBubbleHash(const std::string& key) const {
    auto it = friendBubbleHash_.find(key);
    return it == friendBubbleHash_.end() ? nullptr : std::static_pointer_cast<FriendBubble>(it->second);
}

// The key is not compared with the record's own qid, so the caller must keep the two in step.
void MobileUserData::setFriendBubbleHash(const std::string& key, std::shared_ptr<FriendBubble> record) {
    friendBubbleHash_[key] = std::move(record);
    markDirty("MobileUserData.friendBubbleHash");
}

std::map<std::string, std::shared_ptr<Promotion>> MobileUserData::promotionHash() const { return typedHash<Promotion>(promotionHash_); }

void MobileUserData::setPromotionHash(const std::map<std::string, std::shared_ptr<Promotion>>& map) {
    promotionHash_ = baseHash(map);
    markDirty("MobileUserData.promotionHash");
}

std::shared_ptr<Promotion> MobileUserData::getPromotionHash(const std::string& key) const {
    auto it = promotionHash_.find(key);
    return it == promotionHash_.end() ? nullptr : std::static_pointer_cast<Promotion>(it->second);
}

// Adds the entry or replaces the one under that key. A null record would stay in the map yet read
// back like a missing key.
void MobileUserData::setPromotionHash(const std::string& key, std::shared_ptr<Promotion> record) {
    promotionHash_[key] = std::move(record);
    markDirty("MobileUserData.promotionHash");
}

std::map<std::string, std::shared_ptr<DeltaData>> MobileUserData::processedDeltaBlobIds() const { return typedHash<DeltaData>(processedDeltaBlobIds_); }

void MobileUserData::setProcessedDeltaBlobIds(const std::map<std::string, std::shared_ptr<DeltaData>>& map) {
    processedDeltaBlobIds_ = baseHash(map);
    markDirty("MobileUserData.processedDeltaBlobIds");
}

// Null means that no delta is recorded under this key.
std::shared_ptr<DeltaData> MobileUserData::getProcessedDeltaBlobIds(const std::string& key) const {
    auto it = processedDeltaBlobIds_.find(key);
    return it == processedDeltaBlobIds_.end() ? nullptr : std::static_pointer_cast<DeltaData>(it->second);
}

void MobileUserData::setProcessedDeltaBlobIds(const std::string& key, std::shared_ptr<DeltaData> record) {
    processedDeltaBlobIds_[key] = std::move(record);
    markDirty("MobileUserData.processedDeltaBlobIds");
}

std::map<std::string, std::shared_ptr<FriendInfo>> MobileUserData::friendInfoHash() const { return typedHash<FriendInfo>(friendInfoHash_); }

void MobileUserData::setFriendInfoHash(const std::map<std::string, std::shared_ptr<FriendInfo>>& map) {
    friendInfoHash_ = baseHash(map);
    markDirty("MobileUserData.friendInfoHash");
}

std::shared_ptr<FriendInfo> MobileUserData::getFriendInfoHash(const std::string& key) const {
    auto it = friendInfoHash_.find(key);
    return it == friendInfoHash_.end() ? nullptr : std::static_pointer_cast<FriendInfo>(it->second);
}

// Replaces the friend's whole record; to change one field, edit the record that getFriendInfoHash
// returns.
void MobileUserData::setFriendInfoHash(const std::string& key, std::shared_ptr<FriendInfo> record) {
    friendInfoHash_[key] = std::move(record);
    markDirty("MobileUserData.friendInfoHash");
}

void MobileUserData::setDeliveryIds(const std::vector<std::string>& ids) {
    deliveryIds_ = ids;
    // Keeps the newest ids, which are at the end: of 18 ids the first 2 are erased and 16 stay.
    // The size test also keeps the end of the erased range from falling before begin().
    if (deliveryIds_.size() > MAX_DELIVERY_IDS)
        deliveryIds_.erase(deliveryIds_.begin(), deliveryIds_.end() - long(MAX_DELIVERY_IDS));
    markDirty("MobileUserData.deliveryIds");
}

bool MobileUserData::hasDeliveryId(const std::string& id) const {
    return std::find(deliveryIds_.begin(), deliveryIds_.end(), id) != deliveryIds_.end();
}

// A known id returns early, keeping its place in the order and setting no dirty mark. A new one
// goes through setDeliveryIds, which applies the bound: with 16 held, adding another drops the
// oldest, and hasDeliveryId no longer finds that one.
void MobileUserData::addDeliveryId(const std::string& id) {
    if (hasDeliveryId(id)) return;
    std::vector<std::string> ids = deliveryIds_;
    ids.push_back(id);
    setDeliveryIds(ids);
}

} // namespace pondaro
