/*
 * Drives a login as a named list of steps. Starting a workflow copies its list and activates the
 * first step; each step calls back when it is done, and the manager activates the next one or
 * reports the result to the SNManager. All steps of a run share one context, which is cleared once
 * the result is reported. A serial number tells whether a callback started another workflow in the
 * meantime, in which case the new run's data is left alone.
 */
#include "manager/login/LoginStateManager.h"

#include <stdexcept>

#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "manager/login/LoginBaseState.h"
#include "manager/login/StateAnonymousModeComplete.h"
#include "manager/login/StateConnectToSN.h"
#include "manager/login/StateFetchUserModel.h"
#include "manager/login/StateGetUserInfo.h"
#include "manager/login/StateMergeAccount.h"
#include "manager/login/StateSaveTempBlob.h"
#include "manager/login/StateSyncQuarnServer.h"

namespace pondaro {

// Ties each step name to its class and its time-out in seconds; -1 stands for a step without one.
const std::vector<LoginStateManager::Row>& LoginStateManager::stateTable() {
    static const std::vector<Row> rows = {
        {"connectToSN", PACKAGE + "StateConnectToSN", 60},
        {"syncQuarnServer", PACKAGE + "StateSyncQuarnServer", 60},
        {"fetchUserModel", PACKAGE + "StateFetchUserModel", 60},
        {"anonymousModeComplete", PACKAGE + "StateAnonymousModeComplete", -1},
        {"saveTempBlob", PACKAGE + "StateSaveTempBlob", -1},
        {"mergeAccount", PACKAGE + "StateMergeAccount", -1},
        {"getUserInfo", PACKAGE + "StateGetUserInfo", 60},
    };
    return rows;
}

LoginStateManager::LoginStateManager() { configWorkflow(); }

LoginStateManager::~LoginStateManager() = default;

// The order of each list is the order of execution. A name here needs a row in the state table,
// and a missing one shows only when the step is first reached, as an exception.
void LoginStateManager::configWorkflow() {
    workflows[ANONYMOUS_MODE] = {"saveTempBlob", "connectToSN", "syncQuarnServer", "fetchUserModel",
                                 "anonymousModeComplete"};
    workflows[SOCIAL_MODE1] = {"connectToSN", "syncQuarnServer", "fetchUserModel", "mergeAccount", "getUserInfo"};
    workflows[SOCIAL_MODE2] = {"saveTempBlob",   "connectToSN",  "syncQuarnServer",
                               "fetchUserModel", "mergeAccount", "getUserInfo"};
    workflows[SOCIAL_SHORTCUT] = {"connectToSN", "syncQuarnServer", "fetchUserModel", "getUserInfo"};
    workflows[RE_SYNC] = {"syncQuarnServer"};
}

// Steps are made on first use and kept, so workflows that share a name share the object. Whatever
// a step remembers from an earlier run must be reset when it is activated.
LoginBaseState& LoginStateManager::state(const std::string& name) {
    auto it = states_.find(name);
    if (it != states_.end()) return *it->second;
    const Row* row = nullptr;
    for (const auto& r : stateTable())
        if (r.name == name) row = &r;
    if (!row) throw std::invalid_argument("no login state named " + name);
    // A factory keyed by the row's class name.
    const std::string cls = row->className.substr(PACKAGE.size());
    std::unique_ptr<LoginBaseState> made;
    // The last branch takes every class name not listed before it, so a new row needs its own
    // branch here or it is built as StateGetUserInfo.
    if (cls == "StateConnectToSN")
        made = std::make_unique<StateConnectToSN>(*this, row->timeout);
    else if (cls == "StateSyncQuarnServer")
        made = std::make_unique<StateSyncQuarnServer>(*this, row->timeout);
    else if (cls == "StateFetchUserModel")
        made = std::make_unique<StateFetchUserModel>(*this, row->timeout);
    else if (cls == "StateAnonymousModeComplete")
        made = std::make_unique<StateAnonymousModeComplete>(*this, row->timeout);
    else if (cls == "StateSaveTempBlob")
        made = std::make_unique<StateSaveTempBlob>(*this, row->timeout);
    else if (cls == "StateMergeAccount")
        made = std::make_unique<StateMergeAccount>(*this, row->timeout);
    else
        made = std::make_unique<StateGetUserInfo>(*this, row->timeout);
    auto& ref = *made;
    states_[name] = std::move(made);
    return ref;
}

void LoginStateManager::startWorkflow(const std::string& name) {
    auto it = workflows.find(name);
    // Thrown before any member changes, so an unknown name leaves a running workflow as it was.
    if (it == workflows.end()) throw std::invalid_argument("no login workflow named " + name);
    ++serial_;
    workflow_ = name;
    // A copy, because the report empties this list at the end and the configured one must survive
    // for the next start.
    list_ = it->second;
    step_ = 0;
    auto& first = state(list_.front());
    if (name == ANONYMOUS_MODE)
        context_.snid = SNManager::MODE_ANONYMOUS;
    else if (name == RE_SYNC)
        context_.snid = GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string("0");
    else
        context_.snid = SNManager::MODE_SN;
    trace_ = "Start --> " + list_.front();
    // Comes last because a step may complete inside its own activation; the position, the context
    // and the trace must be ready by then.
    first.activate(context_);
}

void LoginStateManager::currentTaskCompete() {
    // An empty list means the workflow has been reported already, so a late completion is ignored.
    if (list_.empty()) return;
    // In a list of five steps the last has position 4, and 4 + 1 reaches the size, so its
    // completion reports success.
    if (step_ + 1 >= int32_t(list_.size())) {
        const uint64_t serial = serial_;
        report(true);
        // If the report started another workflow, the trace now belongs to that one and gets no
        // end mark.
        if (serial_ == serial) trace_ += "End";
        return;
    }
    ++step_;
    const std::string next = list_[size_t(step_)];
    trace_ += " " + next + " --> ";
    state(next).activate(context_);
}

void LoginStateManager::taskCancelDueToError() {
    if (list_.empty()) return;
    report(false);
}

void LoginStateManager::report(bool success) {
    nlohmann::ordered_json result = {{"success", success ? 1 : 0}};
    // Only success carries a mode, and every workflow but the anonymous one reports the social
    // mode, a re-sync included.
    if (success) result["mode"] = workflow_ == ANONYMOUS_MODE ? SNManager::MODE_ANONYMOUS : SNManager::MODE_SN;
    // Taken before the callback runs. If the callback starts a login, the serial goes from, say, 3
    // to 4, and the clearing below is skipped; otherwise it would wipe the new run's context and
    // steps.
    const uint64_t serial = serial_;
    if (GlobalValue::snManager) GlobalValue::snManager->connectComplete(result);
    // A workflow the report itself started (a callback that logs in again) keeps its context.
    if (serial_ != serial) return;
    context_.clear();
    list_.clear();
}

// Destroys the kept steps, so references obtained from state end here. A later use of a name
// builds a new step.
void LoginStateManager::dispose() {
    context_.clear();
    list_.clear();
    states_.clear();
}

} // namespace pondaro
