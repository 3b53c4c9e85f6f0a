#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"
#include "platform/NativeExtension.h"

namespace platform {

// The runtime's remote-notification subscription. On the desktop it offers the three styles,
// hands out one device token made once per install (kept in the storage directory), and passes
// on the pushes that a test delivers. Every event arrives on a later turn of the main loop.
class RemoteNotifier : public EventDispatcher, public std::enable_shared_from_this<RemoteNotifier> {
public:
    static inline const std::string TOKEN = "token";               // payload: the token (std::string)
    static inline const std::string NOTIFICATION = "notification"; // payload: the push (nlohmann::ordered_json)
    static inline const std::string STATUS = "status";             // payload: NativeStatus; subscription failed
    static inline const std::string TOKEN_FILE = "remote-notifications.json";

    static std::shared_ptr<RemoteNotifier> create();
    // "alert", "sound" and "badge" on the desktop.
    static std::vector<std::string> supportedNotificationStyles();

    void subscribe(const std::vector<std::string>& styles);
    bool subscribed() const { return subscribed_; }
    const std::vector<std::string>& styles() const { return styles_; }

    // A push reaching this device: every subscribed notifier dispatches it on a later turn.
    static void deliver(const nlohmann::ordered_json& data);
    // The next subscriptions fail with this status until cleared.
    static void setSubscriptionFailureForTests(std::optional<NativeStatus> failure);
    static void resetForTests();

private:
    RemoteNotifier() = default;
    // The token of this install, made on first use; nullopt (error set) when it cannot be kept.
    static std::optional<std::string> deviceToken(std::string* error);

    bool subscribed_ = false;
    std::vector<std::string> styles_;
};

} // namespace platform
