/*
 * Translates between property names and the three fields of a level record. Writes by name end in
 * the typed setters, which store the value and mark that property dirty; an unknown name reads as
 * null and is ignored on writing.
 */
#include "game/models/LevelInfo.h"

namespace pondaro {

nlohmann::ordered_json LevelInfo::getPlain(const std::string& name) const {
    if (name == "isLocked") return isLocked_;
    if (name == "highScore") return highScore_;
    if (name == "stars") return stars_;
    return nullptr;
}

void LevelInfo::setPlain(const std::string& name, const nlohmann::ordered_json& value) {
    if (name == "isLocked") setIsLocked(readBool(value, "LevelInfo.isLocked"));
    if (name == "highScore") setHighScore(readInt(value, "LevelInfo.highScore"));
    if (name == "stars") setStars(readInt(value, "LevelInfo.stars"));
}

void LevelInfo::setIsLocked(bool v) {
    isLocked_ = v;
    markDirty("LevelInfo.isLocked");
}

void LevelInfo::setHighScore(int32_t v) {
    highScore_ = v;
    markDirty("LevelInfo.highScore");
}

// No range is checked here, and a lower count replaces a higher one.
void LevelInfo::setStars(int32_t v) {
    stars_ = v;
    markDirty("LevelInfo.stars");
}

} // namespace pondaro
