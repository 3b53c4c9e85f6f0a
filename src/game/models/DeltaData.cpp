/*
 * Maps the property "id" to its field; an unknown name reads as null and is ignored on writing,
 * without a dirty mark.
 */
#include "game/models/DeltaData.h"

namespace pondaro {

nlohmann::ordered_json DeltaData::getPlain(const std::string& name) const {
    if (name == "id") return id_;
    return nullptr;
}

void DeltaData::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "id") setId(readText(value, "DeltaData.id"));
}

void DeltaData::setId(const std::string& v) {
    id_ = v;
    markDirty("DeltaData.id");
}

} // namespace pondaro
