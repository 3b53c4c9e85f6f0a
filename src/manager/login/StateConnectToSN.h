#pragma once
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

private:
    void onSyncComplete();
    void connect();
    void onConnectComplete(const nlohmann::ordered_json& answer);
    void stopListening();

    bool flushDone_ = false;
    std::vector<platform::ListenerToken> modelTokens_;
};

} // namespace pondaro
