/*
 * Stands in for an ad network by keeping flags the accessors expose and sending notices through
 * the host. A full-screen request takes its outcome from the settings, records it, then journals
 * and answers with that same outcome.
 */
#include "platform/sdk/SdkAdNetHandler.h"

#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

NativeValue SdkAdNetHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    if (op == "startWithApplicationIds") {
        started_ = true;
    } else if (op == "showAdView") {
        bannerShown_ = true;
    } else if (op == "hideAdView") {
        bannerShown_ = false;
    } else if (op == "setPaused") {
        // A missing or non-boolean argument counts as false, so such a call clears an earlier
        // pause.
        paused_ = !args.empty() && args[0].is_boolean() && args[0].get<bool>();
    } else if (op == "showFullScreenAdView") {
        // How the ad ends comes from the settings; the game reads no answer.
        std::string outcome = "shown";
        if (h) {
            auto it = h->settings().find("adnetFullScreen");
            if (it != h->settings().end() && it->is_string()) {
                const std::string v = it->get<std::string>();
                if (v == "shown" || v == "closed" || v == "failed")
                    outcome = v;
                else
                    h->journal("adnetFullScreen \"" + v + "\" is not shown, closed or failed: shown is used");
            }
        }
        // Counted and remembered before the host check, so the accessors are right even when there
        // is no host to answer through.
        ++fullScreenAds_;
        lastFullScreen_ = outcome;
        if (h) {
            h->journal("fullscreen " + outcome);
            h->answer("QDK_ADNET_FS_DISPLAY_EVENT", nlohmann::ordered_json{{"state", outcome}});
        }
    } else if (op == "fetchFullScreenAd") {
        if (h) h->answer("QDK_ADNET_FS_CACHE_EVENT", nlohmann::ordered_json::object());
    }
    // "initialize", "setAnchor", "setAnchorPoint": only journalled.
    return nullptr;
}

} // namespace platform
