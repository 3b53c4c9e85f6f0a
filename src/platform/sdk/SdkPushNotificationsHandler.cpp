#include "platform/sdk/SdkPushNotificationsHandler.h"

#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;
Json ok() { return Json{{"errorCode", 0}, {"errorStr", "OK"}}; }
} // namespace

NativeValue SdkPushNotificationsHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    if (op == "registerToken") {
        token_ = textArg(args, 0);
    } else if (op == "registerCallbackForEvent") {
        eventCallbacks_[intArg(args, 0, 0)] = textArg(args, 1);
    } else if (op == "subscribeToEvent") {
        bool on = args.size() > 0 && args[0].is_boolean() && args[0].get<bool>();
        int32_t type = intArg(args, 1, 0);
        if (on)
            subscribed_.insert(type);
        else
            subscribed_.erase(type);
        if (h) h->answer(textArg(args, 2), ok());
    } else if (op == "getSubscribedMessageTypes") {
        Json j = ok();
        j["data"] = Json::array();
        for (int32_t t : subscribed_) j["data"].push_back(t);
        if (h) h->answer(textArg(args, 0), j);
    } else if (op == "sendPushNotification") {
        // Nothing leaves the desktop; the journal holds what would have been sent.
        if (h) h->answer(textArg(args, 4), ok());
    }
    // "initialize", "initializeNotifications": only journalled.
    return nullptr;
}

} // namespace platform
