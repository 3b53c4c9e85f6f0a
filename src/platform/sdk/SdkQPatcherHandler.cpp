#include "platform/sdk/SdkQPatcherHandler.h"

#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

NativeValue SdkQPatcherHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (op == "setEventCallback") {
        eventId_ = textArg(args, 0); // null clears it
        return nullptr;
    }
    if (op == "setProgressCallback") {
        progressId_ = textArg(args, 0);
        return nullptr;
    }
    if (op == "startPatching" || op == "startPatchingWithTableOfContentsURL" || op == "retryPatching") {
        // Everything is already in place: the patch completes at once, on a later turn.
        if (auto* h = host(); h && !eventId_.empty()) {
            nlohmann::ordered_json event = nlohmann::ordered_json::object();
            event["event"] = "complete";
            event["errorCode"] = 0;
            h->answer(eventId_, event);
        }
        return true;
    }
    if (op == "shouldRetryPatching") return false;
    if (op == "isPaused") return paused_;
    if (op == "pausePatching") paused_ = true;
    if (op == "resumePatching") paused_ = false;
    // "initialize", "setup", "abortPatching", the purges, "canQueueRequests" and
    // "setConcurrentThreads": only journalled.
    return nullptr;
}

} // namespace platform
