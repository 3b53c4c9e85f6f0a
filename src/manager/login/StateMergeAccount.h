#pragma once
#include "manager/login/LoginBaseState.h"

namespace pondaro {

class StateMergeAccount : public LoginBaseState {
public:
    StateMergeAccount(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
};

} // namespace pondaro
