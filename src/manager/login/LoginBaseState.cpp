/*
 * Runs the common life of a login step: activation arms a timer and hooks the application's
 * foreground and background events, and the step then ends by completing, retrying or leaving the
 * workflow. Completion and exit both go through the state manager, which picks what follows. The
 * timer id is the shared state: -1 means nothing is armed, and the pause and resume hooks do
 * nothing then. Callbacks check a liveness watch before they touch the step.
 */
#include "manager/login/LoginBaseState.h"

#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ArtDialogManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/login/LoginContext.h"
#include "manager/login/LoginStateManager.h"
#include "manager/login/SNStateManager.h"
#include "platform/AppEvents.h"
#include "platform/ScriptValue.h"

namespace pondaro {

LoginBaseState::LoginBaseState(LoginStateManager& manager, double timeoutSeconds)
    : manager_(manager), threshold_(timeoutSeconds) {}

LoginBaseState::~LoginBaseState() { dispose(); }

const std::shared_ptr<qdk::LogLogger>& LoginBaseState::log() const {
    static const auto logger = qdk::Logger::getLogger<LoginBaseState>();
    return logger;
}

void LoginBaseState::activate(LoginContext& context) {
    log()->debug("ACTIVATED: " + name());
    cancelled_ = false;
    // The same object is activated again on a retry or in a later workflow, so a timer left from
    // the last run must go before a new one is armed.
    if (threshold_ != -1) removeTimeout();
    context_ = &context;
    // The hooks stay until dispose, so a repeated activation must not add a second pair.
    if (appHooks_.empty()) {
        auto& app = platform::AppEvents::instance();
        auto watch = alive_.watch();
        appHooks_.push_back(app.addEventListener(platform::AppEvents::ACTIVATE, [this, watch](platform::Event&) {
            if (watch) onAppActivate();
        }));
        appHooks_.push_back(app.addEventListener(platform::AppEvents::DEACTIVATE, [this, watch](platform::Event&) {
            if (watch) onAppDeactivate();
        }));
    }
    // The threshold is in seconds and the timer takes milliseconds: 60 becomes 60000. A threshold
    // of -1 arms nothing.
    if (threshold_ != -1 && GlobalValue::timer) {
        auto watch = alive_.watch();
        timeoutId_ = GlobalValue::timer->addCallBack(
            [this, watch] {
                if (watch) onTimeout();
            },
            int(threshold_ * 1000), true, false);
    }
}

void LoginBaseState::onAppActivate() {
    if (timeoutId_ != -1 && GlobalValue::timer && GlobalValue::timer->hasCallBack(timeoutId_))
        GlobalValue::timer->startByID(timeoutId_);
}

// Stops the timer but keeps its id, so that coming back to the foreground can start the same one
// again.
void LoginBaseState::onAppDeactivate() {
    if (timeoutId_ != -1 && GlobalValue::timer && GlobalValue::timer->hasCallBack(timeoutId_))
        GlobalValue::timer->stopByID(timeoutId_);
}

void LoginBaseState::removeTimeout() {
    if (timeoutId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(timeoutId_);
    // Reset even when there is no timer service, so the step no longer reports itself as armed.
    timeoutId_ = -1;
}

void LoginBaseState::dispose() {
    removeTimeout();
    for (auto& t : appHooks_) platform::AppEvents::instance().removeEventListener(t);
    appHooks_.clear();
}

// The timer goes first, and the manager is called last, because that call can activate the next
// step or end the workflow before it returns.
void LoginBaseState::complete() {
    log()->debug("COMPLETED: " + name());
    if (threshold_ != -1) removeTimeout();
    manager_.currentTaskCompete();
}

void LoginBaseState::retry() {
    removeTimeout();
    ArtDialogManager::showMessage("", GlobalValue::locString("$Connecting"));
    // Runs the whole activation again with the same context, which also clears the cancelled mark
    // and arms a new timer.
    if (context_) activate(*context_);
}

void LoginBaseState::exitWorkflow() { manager_.taskCancelDueToError(); }

// True means the error has been dealt with by ending the workflow, so the caller shows no dialog.
bool LoginBaseState::tryShortcutErrorHandler() {
    if (!manager_.shortcutMode()) return false;
    exitWorkflow();
    return true;
}

void LoginBaseState::showRetry(const std::string& textId) {
    auto watch = alive_.watch();
    const bool shown = ArtDialogManager::showRetryInternet(
        std::string(), GlobalValue::locString(textId), GlobalValue::locString("$Retry"),
        GlobalValue::locString("$Cancel"),
        [this, watch] {
            if (watch) retry();
        },
        [this, watch] {
            if (watch) exitWorkflow();
        });
    if (!shown) exitWorkflow();
}

void LoginBaseState::onTimeout() {
    auto report = [](const std::string& text) {
        if (GlobalValue::errorManager) GlobalValue::errorManager->logError(text);
    };
    report(name() + " timeout.  stateData: " + SNStateManager::instance().stateData().dump());
    removeTimeout();
    // Set before the dialog opens, so an answer that arrives late can be recognised through
    // checkIfCancel. A retry clears it.
    cancelled_ = true;
    report(manager_.dumpCurrentState() + "\nError Code: timeout (" + platform::script::numberToString(threshold_) +
           "s)");
    if (manager_.shortcutMode()) {
        exitWorkflow();
        return;
    }
    auto watch = alive_.watch();
    const bool shown = ArtDialogManager::showRetryInternet(
        std::string(), GlobalValue::locString("$loginTimeout"), GlobalValue::locString("$Retry"),
        GlobalValue::locString("$Cancel"),
        [this, watch] {
            if (watch) retry();
        },
        [this, watch] {
            if (watch) exitWorkflow();
        });
    if (!shown) exitWorkflow();
}

} // namespace pondaro
