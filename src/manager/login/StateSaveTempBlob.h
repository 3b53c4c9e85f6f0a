/*
 * Login step that keeps the previous player's record, client and qid in the context.
 */
#pragma once
#include "manager/login/LoginBaseState.h"

namespace pondaro {

class StateSaveTempBlob : public LoginBaseState {
public:
    StateSaveTempBlob(LoginStateManager& manager, double timeoutSeconds);
    void activate(LoginContext& context) override;
};

} // namespace pondaro
