/*
 * Forwards patching requests to native functions named PREFIX plus an operation, so startPatching
 * becomes "qpatcher_startPatching". The void operations drop the native answer, while the bool
 * ones go through ask, which converts it. A callback is not sent itself: it is put in the shared
 * callback table and the id returned for it goes to the native side. The ids are kept so the
 * remove methods can take the right entries out later.
 */
#include "qdk/qpatcher/QPatcherImplementation.h"

#include "qdk/Qdk.h"
#include "qdk/util/NativeResult.h"

namespace qdk {

using platform::NativeValue;

QPatcherImplementation::QPatcherImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void QPatcherImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

// False covers both a negative answer and none at all; callers cannot tell them apart.
bool QPatcherImplementation::ask(const std::string& op, const std::vector<NativeValue>& args) {
    return NativeResult::boolean(Qdk::callNative(PREFIX + op, args));
}

void QPatcherImplementation::setup(const std::string& serverUrl, const std::string& clientFileUrl,
                                   const std::string& baseAssetsUrl) {
    Qdk::callNative(PREFIX + "setup", {serverUrl, clientFileUrl, baseAssetsUrl});
}

void QPatcherImplementation::setEventCallback(CallBackTable::Callback callback) {
    // Registration comes first because the native call needs the id; the false argument goes with
    // a callback that stays until it is removed.
    eventCallbackId_ = callbacks_.registerCallBack(std::move(callback), "setEventCallback", false);
    Qdk::callNative(PREFIX + "setEventCallback", {eventCallbackId_});
}

void QPatcherImplementation::setProgressCallback(CallBackTable::Callback callback) {
    progressCallbackId_ = callbacks_.registerCallBack(std::move(callback), "setProgressCallback", false);
    Qdk::callNative(PREFIX + "setProgressCallback", {progressCallbackId_});
}

void QPatcherImplementation::removeEventCallback() {
    // Null is sent under the setter's name before the id leaves the table, so the native side is
    // not left holding an id that was already removed.
    Qdk::callNative(PREFIX + "setEventCallback", {nullptr});
    callbacks_.removeCallBack(eventCallbackId_);
}

void QPatcherImplementation::removeProgressCallback() {
    Qdk::callNative(PREFIX + "setProgressCallback", {nullptr});
    callbacks_.removeCallBack(progressCallbackId_);
}

bool QPatcherImplementation::startPatching() { return ask("startPatching"); }

bool QPatcherImplementation::startPatchingWithTableOfContentsURL(const std::string& tableOfContentsUrl) {
    return ask("startPatchingWithTableOfContentsURL", {tableOfContentsUrl});
}

bool QPatcherImplementation::retryPatching() { return ask("retryPatching"); }
bool QPatcherImplementation::shouldRetryPatching() { return ask("shouldRetryPatching"); }
void QPatcherImplementation::abortPatching() { Qdk::callNative(PREFIX + "abortPatching"); }
bool QPatcherImplementation::isPaused() { return ask("isPaused"); }
void QPatcherImplementation::pausePatching() { Qdk::callNative(PREFIX + "pausePatching"); }
void QPatcherImplementation::resumePatching() { Qdk::callNative(PREFIX + "resumePatching"); }

void QPatcherImplementation::purgePatcherFilesMatchingPatterns(const std::vector<std::string>& patterns) {
    // The list is wrapped into one value: two patterns arrive as one array argument, not as two
    // arguments.
    Qdk::callNative(PREFIX + "purgePatcherFilesMatchingPatterns", {NativeValue(patterns)});
}

void QPatcherImplementation::purgeUnreferencedPatcherFiles() {
    Qdk::callNative(PREFIX + "purgeUnreferencedPatcherFiles");
}

// Setters: the value goes to the native side and nothing comes back.
void QPatcherImplementation::canQueueRequests(bool canQueue) {
    Qdk::callNative(PREFIX + "canQueueRequests", {canQueue});
}

void QPatcherImplementation::setConcurrentThreads(int32_t threads) {
    Qdk::callNative(PREFIX + "setConcurrentThreads", {threads});
}

} // namespace qdk
