#pragma once
#include <string>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "qpatcher_": nothing downloads in this build. Set-up values are only journalled; start and
// retry answer true and send one "complete" event to the event callback; isPaused follows pause
// and resume; abort and purge do nothing. No file is fetched, written or run.
class SdkQPatcherHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "qpatcher_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    const std::string& eventCallbackId() const { return eventId_; }
    const std::string& progressCallbackId() const { return progressId_; }

private:
    std::string eventId_;
    std::string progressId_;
    bool paused_ = false;
};

} // namespace platform
