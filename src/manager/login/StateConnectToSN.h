#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "manager/login/LoginBaseState.h"

namespace pondaro {

// Flushes pending saves (the player id is about to change), then connects through the SDK and
// takes the new player id.
class StateConnectToSN : public LoginBaseState {
public:
    StateConnectToSN(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
    void retry() override;

    // What a successful connect does with the new player id (snid "1" or "24"): the device is
    // associated with it for analytics, it becomes the current player, analytics are set up for
    // the network and the install tracker learns it.
    static void takePlayer(const std::string& snid, const std::string& qid);

private:
    void onSyncComplete();
    void connect();
    void onConnectComplete(const nlohmann::ordered_json& answer);
    void stopListening();

    bool flushDone_ = false;
    std::vector<platform::ListenerToken> modelTokens_;
};

} // namespace pondaro
