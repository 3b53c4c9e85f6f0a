/*
 * Reads and writes type and score by name and hands other names to the base class, which knows the
 * tag and the sender. An unset type reads as null, while score gives a number, 0 at first.
 */
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"

namespace pondaro {

nlohmann::ordered_json MobileBubbleUpdateDeltaBlob::getPlain(const std::string& name) const {
    if (name == "type") return type_ ? nlohmann::ordered_json(*type_) : nlohmann::ordered_json();
    if (name == "score") return score_;
    return MobileDeltaBlob::getPlain(name);
}

void MobileBubbleUpdateDeltaBlob::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "type")
        type_ = readText(value, "type");
    else if (name == "score")
        score_ = readInt(value, "score");
    else
        MobileDeltaBlob::setPlain(name, value);
}

} // namespace pondaro
