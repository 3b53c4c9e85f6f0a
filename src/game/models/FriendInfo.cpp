/*
 * Reads and writes the record's two fields by property name, sending writes through the setters so
 * that they are marked dirty.
 */
#include "game/models/FriendInfo.h"

namespace pondaro {

nlohmann::ordered_json FriendInfo::getPlain(const std::string& name) const {
    if (name == "qid") return qid_;
    if (name == "lastEnergyAsk") return lastEnergyAsk_;
    return nullptr;
}

void FriendInfo::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "qid") setQid(readText(value, "FriendInfo.qid"));
    if (name == "lastEnergyAsk") setLastEnergyAsk(readInt(value, "FriendInfo.lastEnergyAsk"));
}

void FriendInfo::setQid(const std::string& v) {
    qid_ = v;
    markDirty("FriendInfo.qid");
}

// Stores the time as given, without comparing it to the old one, and marks it dirty even when
// unchanged.
void FriendInfo::setLastEnergyAsk(int32_t v) {
    lastEnergyAsk_ = v;
    markDirty("FriendInfo.lastEnergyAsk");
}

} // namespace pondaro
