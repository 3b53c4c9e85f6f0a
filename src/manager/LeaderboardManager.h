#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pondaro {

// One friends board per level on the publisher's leaderboard service: the player's score goes
// up after a won level, and a level's board is read for the player and the in-game friends.
// Static operations only; it keeps nothing.
class LeaderboardManager {
public:
    using Callback = std::function<void(const nlohmann::ordered_json& answer)>;
    static inline const std::string BOARD_PREFIX = "mobile_";
    static inline const std::string FILTER = "friends";

    // "mobile_12" for level "12".
    static std::string boardName(const std::string& levelNumber) { return BOARD_PREFIX + levelNumber; }
    static void setScore(const std::string& levelNumber, uint32_t score, Callback callback = nullptr);
    // Answers {"errorCode": 0, "records": [...]} with at most `amount` entries (0: all), or an
    // answer whose "errorCode" is not 0 (the service's own, or one naming what was wrong with it).
    static void getTopList(const std::string& levelNumber, uint32_t amount, Callback callback);
    // The service's answer as getTopList hands it on.
    static nlohmann::ordered_json readTopList(const nlohmann::ordered_json& answer, uint32_t amount);
};

} // namespace pondaro
