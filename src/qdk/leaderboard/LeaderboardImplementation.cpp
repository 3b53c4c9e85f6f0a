/*
 * Forwards score board operations to the native side under the "leaderboard_" prefix. Operations
 * that expect an answer go through withCallback, which registers the callback and sends its id as
 * the first argument; initialize and setSnID send directly and expect none.
 */
#include "qdk/leaderboard/LeaderboardImplementation.h"

#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"

namespace qdk {

using platform::NativeValue;

LeaderboardImplementation::LeaderboardImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void LeaderboardImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

// Callbacks are registered under the native call's name.
void LeaderboardImplementation::withCallback(const std::string& op, CallBackTable::Callback callback,
                                             std::vector<NativeValue> rest) {
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + op);
    // Example: getConfig("weekly", cb) is sent as "leaderboard_getConfig" with {id, "weekly"}.
    rest.insert(rest.begin(), id);
    Qdk::callNative(PREFIX + op, rest);
}

void LeaderboardImplementation::createLeaderboard(const std::string& name, const Args& optionalArgs,
                                                  CallBackTable::Callback callback) {
    // The native name is "leaderboard_create", shorter than the method's; deleteLeaderboard
    // likewise sends "leaderboard_delete".
    withCallback("create", std::move(callback), {name, ArgumentJson::write(optionalArgs)});
}

void LeaderboardImplementation::setSnID(const std::string& networkId) {
    Qdk::callNative(PREFIX + "setSnID", {networkId});
}

void LeaderboardImplementation::getList(const std::string& name, const std::string& filter, const Args& optionalArgs,
                                        CallBackTable::Callback callback) {
    withCallback("getList", std::move(callback), {name, filter, ArgumentJson::write(optionalArgs)});
}

void LeaderboardImplementation::getConfig(const std::string& name, CallBackTable::Callback callback) {
    withCallback("getConfig", std::move(callback), {name});
}

void LeaderboardImplementation::setScore(const std::string& name, int32_t value, const Args& optionalArgs,
                                         CallBackTable::Callback callback) {
    // Absent arguments become an empty NativeValue instead of being left out, so the call has four
    // arguments either way: id, name, value, arguments.
    withCallback("setScore", std::move(callback),
                 {name, value, optionalArgs ? NativeValue(*optionalArgs) : NativeValue()});
}

void LeaderboardImplementation::deleteLeaderboard(const std::string& name, CallBackTable::Callback callback) {
    withCallback("delete", std::move(callback), {name});
}

} // namespace qdk
