#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qdk/CallBackTable.h"

namespace qdk {

// Named score boards on the publisher's leaderboard service.
class ILeaderboard {
public:
    using Args = std::optional<nlohmann::ordered_json>;

    virtual ~ILeaderboard() = default;
    virtual void createLeaderboard(const std::string& name, const Args& optionalArgs,
                                   CallBackTable::Callback callback) = 0;
    virtual void setSnID(const std::string& networkId) = 0;
    virtual void getList(const std::string& name, const std::string& filter, const Args& optionalArgs,
                         CallBackTable::Callback callback) = 0;
    virtual void getConfig(const std::string& name, CallBackTable::Callback callback) = 0;
    // The optional arguments travel as a structured value here, not as JSON text.
    virtual void setScore(const std::string& name, int32_t value, const Args& optionalArgs,
                          CallBackTable::Callback callback) = 0;
    virtual void deleteLeaderboard(const std::string& name, CallBackTable::Callback callback) = 0;
};

} // namespace qdk
