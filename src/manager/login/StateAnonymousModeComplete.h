/*
 * Guest login step that records the guest's progress in the settings and completes inside
 * activate().
 */
#pragma once
#include "manager/login/LoginBaseState.h"

namespace pondaro {

class StateAnonymousModeComplete : public LoginBaseState {
public:
    StateAnonymousModeComplete(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
};

} // namespace pondaro
