#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pondaro {

// Applies a login reply of the game's login endpoint (server/runtime_data.json has the form)
// the way the login workflow does, then fetches the user blob through the registered storage
// handler and lets the profile be built from it: for the tests and benchmarks that run the player
// services without the login state machine. The player id is taken by the connect state's own
// code; pondaro-profile logs in through the states themselves.
class OfflineLogin {
public:
    // The reply's experiments, energy values, runtime values and slot-machine table; an
    // error text (and nothing changed) when the reply is not an object.
    static std::string applyReply(const nlohmann::json& reply);
    // mode "1" or "24": the player id becomes current, analytics are set up, the blob is fetched
    // (answered through the main loop) and confirmOnline builds the profile; done runs after.
    static void login(const std::string& mode, const std::string& qid, std::function<void()> done = nullptr);
};

} // namespace pondaro
