/*
 * Reads and writes the two fields by property name. A write by name goes through the setters, so
 * it marks the property dirty just as a direct call does.
 */
#include "game/models/PowerUp.h"

namespace pondaro {

nlohmann::ordered_json PowerUp::getPlain(const std::string& name) const {
    if (name == "name") return name_;
    if (name == "value") return value_;
    // An unknown name reads as JSON null.
    return nullptr;
}

void PowerUp::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "name") setName(readText(value, "PowerUp.name"));
    if (name == "value") setValue(readInt(value, "PowerUp.value"));
}

void PowerUp::setName(const std::string& v) {
    name_ = v;
    markDirty("PowerUp.name");
}

void PowerUp::setValue(int32_t v) {
    value_ = v;
    markDirty("PowerUp.value");
}

} // namespace pondaro
