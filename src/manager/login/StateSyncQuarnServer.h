#pragma once
#include <nlohmann/json.hpp>

#include "manager/login/LoginBaseState.h"

namespace pondaro {

// Posts the login to the game's web endpoint and starts the model manager on the game-server
// client with the reply's token. Offline, the anonymous login takes the runtime values of the
// last reply instead (kept in the storage folder, else the built-in offline set).
class StateSyncQuarnServer : public LoginBaseState {
public:
    static inline const std::string LAST_LOGIN_FILE = "server/last_login.json";
    static inline const std::string OFFLINE_LOGIN_FILE = "data/offline_login.json";

    StateSyncQuarnServer(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;

private:
    // False (with the error logged) when the reply is not usable.
    bool takeReply(const nlohmann::ordered_json& reply, bool offline);
    void activateOffline();
};

} // namespace pondaro
