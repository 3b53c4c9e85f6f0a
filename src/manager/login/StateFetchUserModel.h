/*
 * Login step that fetches the current player's blobs and completes on a non-null answer.
 */
#pragma once
#include "manager/login/LoginBaseState.h"

namespace pondaro {

class StateFetchUserModel : public LoginBaseState {
public:
    StateFetchUserModel(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
};

} // namespace pondaro
