/*
 * Stands in for push notifications within the process. subscribe() and deliver() only post work to
 * the main loop, so events reach listeners in a later step and not inside the call. A subscription
 * ends in a status event on failure or a token event on success, and only successful subscribers
 * receive delivered data. The token is made once and kept in a file, so later calls answer the
 * same one.
 */
#include "platform/RemoteNotifier.h"

#include <openssl/rand.h>

#include "platform/Codec.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"

namespace platform {

namespace {
// Weak pointers, so that being subscribed does not keep a notifier alive.
struct Registry {
    std::vector<std::weak_ptr<RemoteNotifier>> subscribers;
    std::optional<NativeStatus> failure;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

std::shared_ptr<RemoteNotifier> RemoteNotifier::create() {
    return std::shared_ptr<RemoteNotifier>(new RemoteNotifier());
}

std::vector<std::string> RemoteNotifier::supportedNotificationStyles() { return {"alert", "sound", "badge"}; }

std::optional<std::string> RemoteNotifier::deviceToken(std::string* error) {
    const std::string file = Storage::storagePath(TOKEN_FILE);
    if (Storage::exists(file)) {
        std::string why;
        auto text = Storage::readFile(file, &why);
        std::optional<nlohmann::ordered_json> record;
        if (text) record = parseJsonStrict(*text, &why);
        // A file that exists but holds no usable token is reported as an error and left as it is,
        // not replaced by a new token.
        if (record && record->is_object() && record->contains("token") && (*record)["token"].is_string() &&
            !(*record)["token"].get<std::string>().empty())
            return (*record)["token"].get<std::string>();
        if (error) *error = TOKEN_FILE + " is damaged (" + (why.empty() ? "no \"token\"" : why) + ")";
        return std::nullopt;
    }
    std::string bytes(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
        if (error) *error = "no random source for a device token";
        return std::nullopt;
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["token"] = toHex(bytes);
    std::string why;
    // The token is handed out only once it is saved; otherwise the next call would answer a
    // different one.
    if (!Storage::writeFileAtomic(file, writeJson(record) + "\n", &why)) {
        if (error) *error = "could not keep the device token in " + TOKEN_FILE + ": " + why;
        return std::nullopt;
    }
    return record["token"].get<std::string>();
}

void RemoteNotifier::subscribe(const std::vector<std::string>& styles) {
    styles_ = styles;
    // A weak reference lets the notifier be destroyed before the posted step runs; that step then
    // does nothing.
    std::weak_ptr<RemoteNotifier> self = weak_from_this();
    MainLoop::instance().post([self] {
        auto me = self.lock();
        if (!me) return;
        auto& r = registry();
        // Looked up when the posted step runs, so a failure set after subscribe() but before that
        // step still applies.
        if (r.failure) {
            me->dispatchEventWith(STATUS, false, *r.failure);
            return;
        }
        std::string error;
        auto token = deviceToken(&error);
        if (!token) {
            me->dispatchEventWith(STATUS, false, NativeStatus{"RegistrationError", error});
            return;
        }
        // Subscribing again sends the token event again but adds no second entry, so each delivery
        // arrives once.
        if (!me->subscribed_) {
            me->subscribed_ = true;
            r.subscribers.push_back(me);
        }
        me->dispatchEventWith(TOKEN, false, *token);
    });
}

void RemoteNotifier::deliver(const nlohmann::ordered_json& data) {
    MainLoop::instance().post([data] {
        auto& list = registry().subscribers;
        // Strong references are gathered before the first dispatch, so a handler can drop a
        // notifier or change the subscriber list without upsetting the loop. Entries of destroyed
        // notifiers are removed along the way.
        std::vector<std::shared_ptr<RemoteNotifier>> live;
        for (auto it = list.begin(); it != list.end();) {
            if (auto p = it->lock()) {
                live.push_back(std::move(p));
                ++it;
            } else {
                it = list.erase(it);
            }
        }
        for (auto& n : live) n->dispatchEventWith(NOTIFICATION, false, data);
    });
}

void RemoteNotifier::setSubscriptionFailureForTests(std::optional<NativeStatus> failure) {
    registry().failure = std::move(failure);
}

void RemoteNotifier::resetForTests() {
    registry().subscribers.clear();
    registry().failure.reset();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    ResetList::add(Layer::platform, "RemoteNotifier", [] { RemoteNotifier::resetForTests(); });
} // namespace

} // namespace platform
