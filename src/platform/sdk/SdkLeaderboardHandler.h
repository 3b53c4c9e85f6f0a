#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "leaderboard_": boards in sdk/leaderboards.json ({board: {qid: score}}), joined with the
// scores the accounts of sdk/social.json list. The player's scores are kept at their best;
// lists answer the listed qids' scores, highest first. Settings: "leaderboardForm" "bare" answers
// the list itself as "data" (else {"responseArray": list}); "leaderboardError" {errorCode,
// errorStr} is the answer of every list; "leaderboardFriends" {board: {qid: score}} seeds scores.
class SdkLeaderboardHandler : public SdkModuleHandler {
public:
    static inline const std::string STATE_FILE = "sdk/leaderboards.json";

    std::string prefix() const override { return "leaderboard_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    const std::string& snid() const { return snid_; }

private:
    nlohmann::ordered_json readBoards() const;
    nlohmann::ordered_json list(const std::string& board, const nlohmann::ordered_json& qids) const;

    std::string snid_ = "0";
};

} // namespace platform
