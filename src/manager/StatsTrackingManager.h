#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// The game's analytics vocabulary; the records go to the SDK's analytics batcher with the
// player services. Until then the calls are kept in memory.
class StatsTrackingManager {
public:
    static inline std::string MOBILE_CLIENT_ID = "2";

    struct Record {
        std::string kind;
        std::vector<std::string> values;
    };
    // "timing" / "loadinginit" with the OS text and the milliseconds since start.
    static void logLoadingInit();
    static void onVisit(const std::string& source, const std::string& affiliate, bool active);
    // One call of the game's vocabulary ("logLevelScore", ...) with its arguments in order.
    static void record(const std::string& call, const nlohmann::json& args);

    static const std::vector<Record>& records() { return s_records; }
    static void resetForTests();

private:
    static inline std::vector<Record> s_records;
};

} // namespace pondaro
