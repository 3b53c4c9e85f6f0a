/*
 * Connects three property names with three text fields. Writing by name converts the JSON value
 * with readText and then calls the matching setter, which stores the text and marks that one
 * property dirty.
 */
#include "game/models/Promotion.h"

namespace pondaro {

nlohmann::ordered_json Promotion::getPlain(const std::string& name) const {
    if (name == "key") return key_;
    if (name == "lastSeenTime") return lastSeenTime_;
    if (name == "lastAcceptedTime") return lastAcceptedTime_;
    // A name outside the three gives JSON null, while setPlain ignores it without reading the
    // value.
    return nullptr;
}

void Promotion::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "key") setKey(readText(value, "Promotion.key"));
    if (name == "lastSeenTime") setLastSeenTime(readText(value, "Promotion.lastSeenTime"));
    if (name == "lastAcceptedTime") setLastAcceptedTime(readText(value, "Promotion.lastAcceptedTime"));
}

void Promotion::setKey(const std::string& v) {
    key_ = v;
    markDirty("Promotion.key");
}

void Promotion::setLastSeenTime(const std::string& v) {
    lastSeenTime_ = v;
    markDirty("Promotion.lastSeenTime");
}

void Promotion::setLastAcceptedTime(const std::string& v) {
    lastAcceptedTime_ = v;
    markDirty("Promotion.lastAcceptedTime");
}

} // namespace pondaro
