#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace qdk {
class LogLogger;
}

namespace pondaro {

class LoginStateManager;
struct LoginContext;

// One step of a login: mostly waiting for one answer under a time-out (paused while the
// application is in the background) that offers the player a retry.
class LoginBaseState {
public:
    LoginBaseState(LoginStateManager& manager, double timeoutSeconds = -1);
    virtual ~LoginBaseState();
    LoginBaseState(const LoginBaseState&) = delete;
    LoginBaseState& operator=(const LoginBaseState&) = delete;

    virtual void activate(LoginContext& context);
    virtual void exitWorkflow();
    virtual void onAppActivate();
    virtual void onAppDeactivate();
    virtual void dispose();
    virtual void retry();
    virtual void complete();
    virtual bool tryShortcutErrorHandler();
    virtual const std::string& name() const { return name_; }
    virtual bool checkIfCancel() const { return cancelled_; }

    bool timeoutArmed() const { return timeoutId_ != -1; }

protected:
    // The common retry dialog: "$Retry" runs retry, "$Cancel" gives up; when it cannot be shown
    // (the network flag is off) the workflow ends at once.
    void showRetry(const std::string& textId);
    void onTimeout();
    void removeTimeout();
    const std::shared_ptr<qdk::LogLogger>& log() const;

    std::string name_ = "unnamed login state";
    LoginStateManager& manager_;
    double threshold_;
    int timeoutId_ = -1;
    LoginContext* context_ = nullptr;
    bool cancelled_ = false;
    std::vector<platform::ListenerToken> appHooks_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
