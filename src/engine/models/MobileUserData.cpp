/*
 * Maps the user blob's fields to names and keeps the records that stop a delivery, a friend delta
 * or a merge from being counted twice. Plain members go through the field table, while the id
 * lists, merge records and ledger are converted by hand in getPlain and setPlain, which store
 * through the setters so that bounds and change reports hold on loading too. The ledger's "seen"
 * part is also snapshotted in two steps, first when the dirty flag is cleared and then when the
 * save is marked as stored.
 */
#include "engine/models/MobileUserData.h"

#include <algorithm>
#include <unordered_set>

#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

MobileUserData::~MobileUserData() = default;

namespace {
// Keeps the newest `bound` ids of a list kept oldest first.
void keepNewest(std::vector<std::string>& ids, size_t bound) {
    // With a bound of 3 and five ids the first two go. The size check also keeps end minus bound
    // from landing before the beginning.
    if (ids.size() > bound) ids.erase(ids.begin(), ids.end() - long(bound));
}

// Exists for its initialiser, which registers the reset during static initialisation; the value
// itself is not read, hence maybe_unused.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "MobileUserData", [] { MobileUserData::resetForTests(); });
} // namespace

const FieldTable<MobileUserData>& MobileUserData::fields() {
    using M = MobileUserData;
    // Rows without a member pointer are the ones getPlain and setPlain handle by name; a new row
    // of that sort needs a branch in both.
    static const FieldTable<M> table(
        "MobileUserData", {
                              {"energy", &M::energy_},
                              {"cash", &M::cash_},
                              {"coins", &M::coins_},
                              {"refillEnergyStartTime", &M::refillEnergyStartTime_},
                              {"lastSlotTime", &M::lastSlotTime_},
                              {"lastBragTime", &M::lastBragTime_},
                              {"hasUpdateData", &M::hasUpdateData_},
                              {"hasLoggedSN", &M::hasLoggedSN_},
                              {"lastTimeRecorded", &M::lastTimeRecorded_},
                              {"consumeMoney", &M::consumeMoney_},
                              {"bonusCash", &M::bonusCash_},
                              {"bonusCoin", &M::bonusCoin_},
                              {"levelsInfo", &M::levelsInfo_, recordClass<LevelInfo>()},
                              {"powerUps", &M::powerUps_, recordClass<PowerUp>()},
                              {"friendBubbleHash", &M::friendBubbleHash_, recordClass<FriendBubble>()},
                              {"promotionHash", &M::promotionHash_, recordClass<Promotion>()},
                              {"processedDeltaBlobIds", &M::processedDeltaBlobIds_, recordClass<DeltaData>()},
                              {"friendInfoHash", &M::friendInfoHash_, recordClass<FriendInfo>()},
                              {"deliveryIds", {}, nullptr, true},
                              {"mergeOut"},
                              {"mergesIn"},
                              {"ledger"},
                              {"appliedDeltaIds", {}, nullptr, true},
                          });
    return table;
}

void MobileUserData::setLevelCapacity(size_t levels) { s_levelCapacity = levels; }

size_t MobileUserData::maxEntries(const std::string& name) const {
    // A capacity of 0 counts as not set and leaves levelsInfo without a bound.
    if (name == "levelsInfo" && s_levelCapacity > 0) return s_levelCapacity;
    return SIZE_MAX;
}

nlohmann::ordered_json MobileUserData::getPlain(const std::string& name) const {
    if (name == "deliveryIds") return deliveryIds_;
    if (name == "ledger") return ledger_;
    // An empty list reads as null here, unlike deliveryIds, which gives an empty array.
    if (name == "appliedDeltaIds")
        return appliedDeltaIds_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(appliedDeltaIds_);
    if (name == "mergeOut") return mergeOut_;
    if (name == "mergesIn") {
        if (mergesIn_.empty()) return nullptr;
        nlohmann::ordered_json in = nlohmann::ordered_json::object();
        for (const auto& [qid, seq] : mergesIn_) in[qid] = seq;
        return in;
    }
    return FieldModel::getPlain(name);
}

void MobileUserData::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    // Builds the whole list before a setter sees it, so one bad element throws and leaves the
    // stored ids as they were. Null is refused as well, not being an array.
    const auto idList = [&](const std::string& what) {
        if (!value.is_array()) throw BlobFormatError(what + " is not a list");
        std::vector<std::string> ids;
        for (const auto& e : value) ids.push_back(readText(e, what.c_str()));
        return ids;
    };
    if (name == "deliveryIds") {
        setDeliveryIds(idList("MobileUserData.deliveryIds"));
    } else if (name == "appliedDeltaIds") {
        setAppliedDeltaIds(idList("MobileUserData.appliedDeltaIds"));
    } else if (name == "ledger") {
        // Null is a valid ledger and means there is none.
        if (!value.is_object() && !value.is_null()) throw BlobFormatError("MobileUserData.ledger is not an object");
        setLedger(value);
    } else if (name == "mergeOut") {
        if (value.is_null()) {
            setMergeOut(nullptr);
            return;
        }
        if (!value.is_object()) throw BlobFormatError("MobileUserData.mergeOut is not a record");
        // Copies just the five known keys, so extra ones are dropped. A missing key reaches its
        // reader as null, and mergeOut is replaced only after all five have been read.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["seq"] = readInt(value.value("seq", nlohmann::ordered_json()), "MobileUserData.mergeOut.seq");
        out["to"] = readText(value.value("to", nlohmann::ordered_json()), "MobileUserData.mergeOut.to");
        out["cash"] = readInt(value.value("cash", nlohmann::ordered_json()), "MobileUserData.mergeOut.cash");
        out["coins"] = readInt(value.value("coins", nlohmann::ordered_json()), "MobileUserData.mergeOut.coins");
        out["done"] = readBool(value.value("done", nlohmann::ordered_json()), "MobileUserData.mergeOut.done");
        setMergeOut(std::move(out));
    } else if (name == "mergesIn") {
        if (!value.is_object()) throw BlobFormatError("MobileUserData.mergesIn is not a map");
        for (const auto& [qid, seq] : value.items()) setMergeInFrom(qid, readInt(seq, "MobileUserData.mergesIn"));
    } else {
        FieldModel::setPlain(name, value);
    }
}

void MobileUserData::setConsumeMoney(double v) { assign(&MobileUserData::consumeMoney_, platform::script::toInt32(v)); }

void MobileUserData::setMergeOut(nlohmann::ordered_json record) {
    mergeOut_ = std::move(record);
    changed("mergeOut");
}

int32_t MobileUserData::mergeInFrom(const std::string& guestQid) const {
    auto it = mergesIn_.find(guestQid);
    // A guest with no recorded merge answers 0, so a stored 0 can't be told from none.
    return it == mergesIn_.end() ? 0 : it->second;
}

void MobileUserData::setMergeInFrom(const std::string& guestQid, int32_t seq) {
    mergesIn_[guestQid] = seq;
    changed("mergesIn");
}

// The front counts as oldest and is cut first, so callers must pass the ids oldest first. Repeats
// are not filtered here.
void MobileUserData::setDeliveryIds(const std::vector<std::string>& ids) {
    deliveryIds_ = ids;
    keepNewest(deliveryIds_, MAX_DELIVERY_IDS);
    changed("deliveryIds");
}

bool MobileUserData::hasDeliveryId(const std::string& id) const {
    return std::find(deliveryIds_.begin(), deliveryIds_.end(), id) != deliveryIds_.end();
}

void MobileUserData::setAppliedDeltaIds(const std::vector<std::string>& ids) {
    // The member is emptied before ids is read, so ids must not be that same list.
    appliedDeltaIds_.clear();
    std::unordered_set<std::string> seen;
    // The first place of a repeated id wins: a, b, a becomes a, b. Cutting after this keeps
    // repeats from using up room.
    for (const auto& id : ids)
        if (!id.empty() && seen.insert(id).second) appliedDeltaIds_.push_back(id);
    keepNewest(appliedDeltaIds_, MAX_APPLIED_DELTA_IDS);
    changed("appliedDeltaIds");
}

void MobileUserData::addAppliedDeltaId(const std::string& id) {
    // A known id keeps its old place instead of becoming the newest, and no change is reported for
    // it.
    if (id.empty() || std::find(appliedDeltaIds_.begin(), appliedDeltaIds_.end(), id) != appliedDeltaIds_.end()) return;
    appliedDeltaIds_.push_back(id);
    keepNewest(appliedDeltaIds_, MAX_APPLIED_DELTA_IDS);
    changed("appliedDeltaIds");
}

// A delta counts as applied while either the processed records or the bounded id list know it, so
// dropping it from one does not make it new.
bool MobileUserData::hasAppliedDelta(const std::string& id) const {
    if (id.empty()) return false;
    return getProcessedDeltaBlobIds(id) != nullptr ||
           std::find(appliedDeltaIds_.begin(), appliedDeltaIds_.end(), id) != appliedDeltaIds_.end();
}

void MobileUserData::setLedger(const nlohmann::ordered_json& value) {
    // An empty object is stored as null, so setting {} on a null ledger is no change and reports
    // nothing.
    nlohmann::ordered_json v = value.is_object() && value.empty() ? nlohmann::ordered_json() : value;
    if (v == ledger_) return;
    ledger_ = std::move(v);
    changed("ledger");
}

void MobileUserData::clearDirtyFlag() {
    FieldModel::clearDirtyFlag();
    // Remembers what the ledger had seen at the moment the flag is cleared. The contains check
    // comes first because operator[] on a non-const object would insert a missing key.
    takenSeen_ = ledger_.is_object() && ledger_.contains("seen") ? ledger_["seen"] : nlohmann::ordered_json::object();
}

// Takes the snapshot from clearDirtyFlag and not the live ledger: if "seen" grows between the two
// calls, the growth is not counted as stored until the next pair of calls.
void MobileUserData::markStored() { storedSeen_ = takenSeen_; }

void MobileUserData::addDeliveryId(const std::string& id) {
    if (hasDeliveryId(id)) return;
    // Works on a copy and goes through setDeliveryIds, which applies the bound and reports the
    // change.
    std::vector<std::string> ids = deliveryIds_;
    ids.push_back(id);
    setDeliveryIds(ids);
}

} // namespace pondaro
