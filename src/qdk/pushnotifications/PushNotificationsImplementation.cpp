/*
 * Bridges push messaging between the device's notifier, the native side and callbacks held in a
 * shared table. On initialisation it listens to a notifier, forwards the token it receives to the
 * native side, and routes incoming pushes by their event type. Requests work the other way: the
 * callback is stored in the table under an id, and that id travels with the native call. For
 * pushes, eventCallbacks_ maps the event type as decimal text to the table id, so registration and
 * delivery must build the key alike.
 */
#include "qdk/pushnotifications/PushNotificationsImplementation.h"

#include "logging/Logger.h"
#include "platform/JsonWriter.h"
#include "platform/RemoteNotifier.h"
#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"

namespace qdk {

namespace {
std::shared_ptr<LogLogger> log() {
    static const auto logger = Logger::getLogger<PushNotificationsImplementation>();
    return logger;
}

// The decimal text of an "et" value as the registrations keep it.
std::optional<std::string> eventKey(const nlohmann::ordered_json& et) {
    // Text is used as it stands, so "7" matches a callback registered for 7, but "07" does not.
    if (et.is_string()) return et.get<std::string>();
    if (et.is_number_integer()) return std::to_string(et.get<int64_t>());
    // A floating-point type that holds a whole number still counts: 7.0 gives "7", while 7.5 gives
    // no key. std::to_string on the double itself would give "7.000000" and match nothing.
    if (et.is_number()) {
        double d = et.get<double>();
        if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
    }
    return std::nullopt;
}
} // namespace

PushNotificationsImplementation::PushNotificationsImplementation() : callbacks_(CallBackTable::getSingleton()) {}

PushNotificationsImplementation::~PushNotificationsImplementation() {
    // The listeners capture this, so they must go before the object does, or a late event would
    // reach a destroyed object.
    if (subscriber_) subscriber_->removeEventListeners();
}

void PushNotificationsImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void PushNotificationsImplementation::initializeNotifications(const std::string& appId, const std::string& networkId,
                                                              const std::string& senderId) {
    if (Qdk::useStubs()) return;
    if (!platform::RemoteNotifier::supportedNotificationStyles().empty()) {
        // On a repeated call the old notifier must lose its listeners first, or it could go on
        // delivering events beside the new one.
        if (subscriber_) subscriber_->removeEventListeners();
        subscriber_ = platform::RemoteNotifier::create();
        auto handler = [this](platform::Event& e) { onSubscriberEvent(e); };
        subscriber_->addEventListener(platform::RemoteNotifier::TOKEN, handler);
        subscriber_->addEventListener(platform::RemoteNotifier::NOTIFICATION, handler);
        subscriber_->addEventListener(platform::RemoteNotifier::STATUS, handler);
        // Subscribing comes last so that a token or failure reported straight away already finds
        // its listener.
        subscriber_->subscribe({"alert", "sound", "badge"});
    }
    Qdk::callNative(PREFIX + "initializeNotifications", {appId, networkId, senderId});
}

void PushNotificationsImplementation::onSubscriberEvent(platform::Event& e) {
    if (e.type() == platform::RemoteNotifier::TOKEN) {
        if (const auto* token = e.dataAs<std::string>()) Qdk::callNative(PREFIX + "registerToken", {*token});
    } else if (e.type() == platform::RemoteNotifier::NOTIFICATION) {
        if (const auto* data = e.dataAs<nlohmann::ordered_json>()) onNotification(*data);
    } else if (e.type() == platform::RemoteNotifier::STATUS) {
        if (const auto* status = e.dataAs<platform::NativeStatus>())
            log()->warn("Push subscription failed: " + status->code + " " + status->level);
    }
}

void PushNotificationsImplementation::onNotification(const nlohmann::ordered_json& data) {
    if (!data.is_object()) return;
    for (auto it = data.begin(); it != data.end(); ++it)
        log()->debug("Push " + it.key() + ": " + platform::writeJson(it.value()));
    auto et = data.find("et");
    if (et == data.end()) return;
    auto key = eventKey(*et);
    if (!key) return;
    auto id = eventCallbacks_.find(*key);
    if (id == eventCallbacks_.end()) return;
    auto aps = data.find("aps");
    // A push with "et" 7 and an "aps" object fires the callback for 7 with that object alone;
    // without "aps" it gets JSON null. The other fields do not reach it.
    callbacks_.fire(id->second, aps != data.end() ? *aps : nlohmann::ordered_json(nullptr));
}

void PushNotificationsImplementation::registerCallbackForEvent(int32_t eventType, CallBackTable::Callback callback) {
    const std::string op = "registerCallbackForEvent";
    log()->debug("Registering callback for event " + std::to_string(eventType));
    const std::string key = std::to_string(eventType);
    if (auto old = eventCallbacks_.find(key); old != eventCallbacks_.end()) callbacks_.removeCallBack(old->second);
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + op, false);
    // The callback is in the table before its id goes out, so an answer arriving during this call
    // can find it.
    Qdk::callNative(PREFIX + op, {eventType, id});
    eventCallbacks_[key] = id;
}

void PushNotificationsImplementation::sendPushNotification(const PushMessage& message, const std::string& qid,
                                                           const std::string& networkId,
                                                           CallBackTable::Callback callback) {
    // Tested before the callback is registered, so a refused send leaves no entry behind in the
    // table.
    if (qid.empty()) {
        log()->warn("Qid needs to exist");
        return;
    }
    log()->debug("Sending a push to " + qid + " on network " + networkId);
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + "sendComplete");
    Qdk::callNative(PREFIX + "sendPushNotification", {ArgumentJson::write(message), qid, networkId, sandbox_, id});
}

void PushNotificationsImplementation::getSubscribedMessageTypes(CallBackTable::Callback callback) {
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + "subscribedTypesCallback");
    Qdk::callNative(PREFIX + "getSubscribedMessageTypes", {id});
}

void PushNotificationsImplementation::subscribeToEvent(bool subscribe, int32_t eventType,
                                                       CallBackTable::Callback callback) {
    std::string id = callbacks_.registerCallBack(std::move(callback), PREFIX + "subscribeCallback");
    // One native operation serves both directions; the leading flag tells subscribing from
    // unsubscribing.
    Qdk::callNative(PREFIX + "subscribeToEvent", {subscribe, eventType, id});
}

} // namespace qdk
