#pragma once
#include <string>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "adnet_": no ads on the desktop. It keeps whether the banner would show and sends the
// full-screen display and caching notices the native side sends; a full-screen ad ends as the
// setting "adnetFullScreen" says ("shown", the default, "closed" or "failed"), journalled.
class SdkAdNetHandler : public SdkModuleHandler {
public:
    std::string prefix() const override { return "adnet_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    bool started() const { return started_; }
    bool bannerShown() const { return bannerShown_; }
    bool paused() const { return paused_; }
    int fullScreenAds() const { return fullScreenAds_; }
    const std::string& lastFullScreen() const { return lastFullScreen_; }

private:
    bool started_ = false;
    bool bannerShown_ = false;
    bool paused_ = false;
    int fullScreenAds_ = 0;
    std::string lastFullScreen_;
};

} // namespace platform
