/*
 * Keeps push registrations in memory and writes sends to a local journal instead of a network.
 * Calls from the game fill the token, the subscriptions and the callback id per event type;
 * openFromPush later uses those ids to deliver a made-up push. It is static and finds its handler
 * through s_current, which the constructor and destructor maintain, and the handler needs an
 * attached host to answer anything.
 */
#include "platform/sdk/SdkPushNotificationsHandler.h"

#include "platform/AppEvents.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;
Json ok() { return Json{{"errorCode", 0}, {"errorStr", "OK"}}; }
} // namespace

// The handler built last is the one openFromPush reaches.
SdkPushNotificationsHandler::SdkPushNotificationsHandler() { s_current = this; }

SdkPushNotificationsHandler::~SdkPushNotificationsHandler() {
    // Clears the pointer only while it is still this handler's, so destroying an older one leaves
    // a newer one reachable.
    if (s_current == this) s_current = nullptr;
}

bool SdkPushNotificationsHandler::openFromPush() {
    SdkPushNotificationsHandler* self = s_current;
    DesktopSdkExtension* h = self ? self->host() : nullptr;
    const bool answered = h && !self->eventCallbacks_.empty();
    if (answered) {
        // The game registers one event type: the first (lowest) stands for it.
        const auto& [type, id] = *self->eventCallbacks_.begin();
        h->journal("push-open " + std::to_string(type));
        h->answer(id, Json{{"alert", "A friend sent you a bubble in Pondaro"}, {"badge", 1}, {"sound", "default"}});
    } else if (h) {
        h->journal("push-open: the game registered no push callback");
    }
    // Activation is posted after the answer was handed over, and also when no callback took the
    // push.
    MainLoop::instance().post([] { AppEvents::instance().activate(); });
    return answered;
}

NativeValue SdkPushNotificationsHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    if (op == "registerToken") {
        token_ = textArg(args, 0);
    } else if (op == "registerCallbackForEvent") {
        // Registering the same type again replaces its callback id.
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
        // Nothing leaves the desktop: the outbox holds what would have been sent.
        Json entry{{"qid", textArg(args, 1)}, {"network", textArg(args, 2)}};
        std::string why;
        // A message that parses as JSON is stored as structure, anything else as the raw text, so
        // a badly formed message still gets its outbox line.
        if (auto message = parseJsonStrict(textArg(args, 0), &why))
            entry["message"] = *message;
        else
            entry["message"] = textArg(args, 0);
        outbox_.append(std::to_string(MainLoop::instance().clock().wallMs()) + " " + writeJson(entry));
        if (h) h->answer(textArg(args, 4), Json{{"errorCode", 0}});
    }
    // "initialize", "initializeNotifications": only journalled.
    return nullptr;
}

} // namespace platform
