/*
 * Declares the leaderboard module, which keeps no board data of its own: names, filters and scores
 * pass straight through to the native side. Only the callback table is held between calls, so
 * answers reach the caller through the registered callbacks.
 */
#pragma once
#include "qdk/leaderboard/ILeaderboard.h"

namespace qdk {

// Sent whatever the stub switch says; callback ids come first.
class LeaderboardImplementation : public ILeaderboard {
public:
    static inline const std::string PREFIX = "leaderboard_";

    LeaderboardImplementation();
    void initialize();
    void createLeaderboard(const std::string& name, const Args& optionalArgs,
                           CallBackTable::Callback callback) override;
    void setSnID(const std::string& networkId) override;
    void getList(const std::string& name, const std::string& filter, const Args& optionalArgs,
                 CallBackTable::Callback callback) override;
    void getConfig(const std::string& name, CallBackTable::Callback callback) override;
    void setScore(const std::string& name, int32_t value, const Args& optionalArgs,
                  CallBackTable::Callback callback) override;
    void deleteLeaderboard(const std::string& name, CallBackTable::Callback callback) override;

private:
    // Takes rest by value because it inserts the callback id at the front before sending.
    void withCallback(const std::string& op, CallBackTable::Callback callback, std::vector<platform::NativeValue> rest);

    // The shared singleton table, not owned here.
    CallBackTable& callbacks_;
};

} // namespace qdk
