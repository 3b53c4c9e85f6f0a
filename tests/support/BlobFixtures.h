#pragma once
// Blobs as the server keeps them, for tests that seed a player's saved copy.

#include <nlohmann/json.hpp>

namespace testsupport {

// A blob as the server keeps it: the defaults with real progress and these changes.
inline nlohmann::ordered_json blobWith(nlohmann::ordered_json changes) {
    nlohmann::ordered_json b = {{"energy", 15},
                                {"cash", 0},
                                {"coins", 0},
                                {"bonusCash", 0},
                                {"bonusCoin", 0},
                                {"refillEnergyStartTime", 0},
                                {"lastSlotTime", -1},
                                {"lastBragTime", -1},
                                {"lastTimeRecorded", 0},
                                {"hasUpdateData", true},
                                {"hasLoggedSN", false},
                                {"consumeMoney", 0},
                                {"levelsInfo", nlohmann::ordered_json::array()},
                                {"powerUps", nlohmann::ordered_json::array()}};
    for (auto it = changes.begin(); it != changes.end(); ++it) b[it.key()] = it.value();
    return b;
}

} // namespace testsupport
