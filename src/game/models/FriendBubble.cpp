/*
 * Gives by-name access to the fields of one friend's bubble record, with each write passing
 * through the setter that also marks the property dirty. An unknown name reads as null and changes
 * nothing when written.
 */
#include "game/models/FriendBubble.h"

namespace pondaro {

nlohmann::ordered_json FriendBubble::getPlain(const std::string& name) const {
    if (name == "qid") return qid_;
    if (name == "type") return type_;
    if (name == "score") return score_;
    if (name == "active") return active_;
    return nullptr;
}

// The value is converted before the setter runs, so a reader that throws leaves both the field and
// its dirty mark untouched.
void FriendBubble::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "qid") setQid(readText(value, "FriendBubble.qid"));
    if (name == "type") setType(readText(value, "FriendBubble.type"));
    if (name == "score") setScore(readInt(value, "FriendBubble.score"));
    if (name == "active") setActive(readBool(value, "FriendBubble.active"));
}

void FriendBubble::setQid(const std::string& v) {
    qid_ = v;
    markDirty("FriendBubble.qid");
}

void FriendBubble::setType(const std::string& v) {
    type_ = v;
    markDirty("FriendBubble.type");
}

void FriendBubble::setScore(int32_t v) {
    score_ = v;
    markDirty("FriendBubble.score");
}

void FriendBubble::setActive(bool v) {
    active_ = v;
    markDirty("FriendBubble.active");
}

} // namespace pondaro
