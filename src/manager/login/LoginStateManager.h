#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/login/LoginContext.h"

namespace pondaro {

class LoginBaseState;

// Runs a login as a named list of states, one after the other, and reports the outcome to
// SNManager::connectComplete.
class LoginStateManager {
public:
    static inline const std::string ANONYMOUS_MODE = "anonymousmode";
    static inline const std::string SOCIAL_MODE1 = "socialmode1";
    static inline const std::string SOCIAL_MODE2 = "socialmode2";
    static inline const std::string SOCIAL_SHORTCUT = "socialshortcut";
    static inline const std::string RE_SYNC = "resync";
    static inline const std::string PACKAGE = "com.kelbrin.manager.login.";

    struct Row {
        std::string name;
        std::string className;
        double timeout; // seconds; -1 none
    };
    static const std::vector<Row>& stateTable();

    LoginStateManager();
    ~LoginStateManager();
    LoginStateManager(const LoginStateManager&) = delete;
    LoginStateManager& operator=(const LoginStateManager&) = delete;

    bool shortcutMode() const { return shortcutMode_; }
    void setShortcutMode(bool on) { shortcutMode_ = on; }
    // Throws std::invalid_argument for a name that is not a workflow.
    void startWorkflow(const std::string& name);
    void currentTaskCompete();
    void taskCancelDueToError();
    void cleanContext() { context_.clear(); }
    void dispose();
    const std::string& dumpCurrentState() const { return trace_; }

    const std::string& currentWorkflow() const { return workflow_; }
    bool running() const { return !list_.empty(); }
    LoginContext& context() { return context_; }
    // The one object of a state, made on first use.
    LoginBaseState& state(const std::string& name);

    // Workflow name -> state names.
    std::map<std::string, std::vector<std::string>> workflows;

private:
    void configWorkflow();
    void report(bool success);

    std::map<std::string, std::unique_ptr<LoginBaseState>> states_;
    std::string workflow_;
    std::vector<std::string> list_;
    int32_t step_ = 0;
    bool shortcutMode_ = false;
    LoginContext context_;
    std::string trace_;
    uint64_t serial_ = 0;
};

} // namespace pondaro
