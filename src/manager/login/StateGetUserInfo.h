/*
 * Login step that stores the player's network profile and marks the login as social.
 */
#pragma once
#include "manager/login/LoginBaseState.h"

namespace pondaro {

class StateGetUserInfo : public LoginBaseState {
public:
    StateGetUserInfo(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
};

} // namespace pondaro
