/*
 * Passes experiment requests to the native side as calls whose names start with the class prefix.
 * Settings and prefetch are sent directly and expect no reply. The queries and logGoal go through
 * withCallback, which registers the callback, adds its id to the arguments and then makes the
 * call. Answers therefore reach the game through the shared callback table, not through a return
 * value.
 */
#include "qdk/experiment/ExperimentImplementation.h"

#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"

namespace qdk {

using platform::NativeValue;

// Binds the shared table and makes no native call; that waits for initialize.
ExperimentImplementation::ExperimentImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void ExperimentImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

// Callbacks are registered under the native call's name; the id ends the arguments.
void ExperimentImplementation::withCallback(const std::string& op, CallBackTable::Callback callback,
                                            std::vector<NativeValue> args) {
    // Registration has to come first: it produces the id the call must carry, and a reply that
    // came during the call would already find its callback. With op "exists", both the
    // registration and the call use "experiment_exists".
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + op);
    // The list was taken by value, so appending changes no caller's data. For exists("a") it grows
    // from one entry to two: "a", then the id.
    args.push_back(id);
    Qdk::callNative(PREFIX + op, args);
}

void ExperimentImplementation::setSnID(const std::string& networkId) {
    Qdk::callNative(PREFIX + "setSnID", {networkId});
}

void ExperimentImplementation::setClientID(const std::string& clientId) {
    Qdk::callNative(PREFIX + "setClientID", {clientId});
}

void ExperimentImplementation::prefetch(const std::vector<std::string>& experimentNames) {
    // The names are packed into one JSON text, so the call has a single argument however many
    // names there are, even for an empty list.
    Qdk::callNative(PREFIX + "prefetch", {ArgumentJson::write(experimentNames)});
}

void ExperimentImplementation::getExperiment(const std::string& experiment, const std::string& variants,
                                             const std::string& version, bool ignoreCache,
                                             CallBackTable::Callback callback) {
    // The operation is "get", not the method's name, so the native call is "experiment_get". It
    // carries five arguments: three texts, the bool and the id.
    withCallback("get", std::move(callback), {experiment, variants, version, ignoreCache});
}

void ExperimentImplementation::logAndGet(const std::string& experiment, const std::string& variants,
                                         const std::string& version, CallBackTable::Callback callback) {
    // Has no ignoreCache, so the id is the fourth argument here and the fifth in getExperiment.
    withCallback("logAndGet", std::move(callback), {experiment, variants, version});
}

void ExperimentImplementation::exists(const std::string& experiment, CallBackTable::Callback callback) {
    withCallback("exists", std::move(callback), {experiment});
}

void ExperimentImplementation::logGoal(const std::string& experiment, const std::string& goal, const std::string& value,
                                       CallBackTable::Callback callback) {
    withCallback("logGoal", std::move(callback), {experiment, goal, value});
}

void ExperimentImplementation::getMetadata(const std::string& experiment, CallBackTable::Callback callback) {
    withCallback("getMetadata", std::move(callback), {experiment});
}

void ExperimentImplementation::getDate(const std::string& experiment, const std::string& dateType,
                                       CallBackTable::Callback callback) {
    withCallback("getDate", std::move(callback), {experiment, dateType});
}

} // namespace qdk
