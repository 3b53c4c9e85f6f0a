/*
 * Subscribes the device to the game's push event and sends one push to each friend asked for.
 * sendPushToFriends notes every request but sends only after init has succeeded, and the return
 * check goes out through the same path. An incoming push runs pushEventHandler, which marks the
 * launch and counts a visit.
 */
#include "manager/PushNotificationManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "qdk/Qdk.h"
#include "qdk/pushnotifications/IPushNotifications.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PushNotificationManager>();
    return logger;
}

std::shared_ptr<qdk::IPushNotifications> module() {
    if (!qdk::Qdk::initialized()) return nullptr;
    return qdk::Qdk::pushNotifications();
}

// Whole seconds of the wall clock: 1999 ms gives 1.
double nowSeconds() { return std::floor(double(platform::MainLoop::instance().clock().wallMs()) / 1000.0); }
} // namespace

PushNotificationManager::PushNotificationManager() = default;
PushNotificationManager::~PushNotificationManager() = default;

void PushNotificationManager::init(const std::string& snId) {
    if (_pushInitialized) return;
    auto sdk = module();
    // Leaves _pushInitialized false, so a later call can try again once the SDK is up.
    if (!sdk) {
        log()->warn("No SDK: push notifications stay off");
        return;
    }
    sdk->initializeNotifications(GlobalValue::snAppId, snId);
    sdk->subscribeToEvent(true, GlobalValue::pushEventId, [](const nlohmann::ordered_json& answer) {
        // value() throws on anything but an object, hence the check first. A missing errorCode
        // becomes null, which is not a number and so is logged as an error.
        const auto code =
            answer.is_object() ? answer.value("errorCode", nlohmann::ordered_json()) : nlohmann::ordered_json();
        if (code.is_number() && code.get<double>() == 0) {
            log()->debug("subscribe for push event");
        } else {
            const auto info =
                answer.is_object() ? answer.value("errorStr", nlohmann::ordered_json()) : nlohmann::ordered_json();
            log()->debug(
                "Error subscribe for push event. Code: " + (code.is_string() ? code.get<std::string>() : code.dump()) +
                " info :" + (info.is_string() ? info.get<std::string>() : info.dump()));
        }
    });
    // The SDK keeps this callback and may run it after the manager is gone, so the watch is tested
    // before this is used.
    sdk->registerCallbackForEvent(GlobalValue::pushEventId,
                                  [this, alive = alive_.watch()](const nlohmann::ordered_json& aps) {
                                      if (alive) pushEventHandler(aps);
                                  });
    _pushInitialized = true;
}

std::string PushNotificationManager::messageFor(const std::string& text, const std::string& firstName,
                                                const std::string& lastName) {
    // The whole text must match. For Ann Ray, REQUESTBUBBLE gives "Ann requested a bubble in
    // Pondaro", while INSTALLAPP gives "Ann Ray just started playing Pondaro". The texts bring
    // their own leading blank.
    if (text == SENDBUBBLE || text == REQUESTBUBBLE || text == REQUEST_ENERGY || text == SEND_ENERGY)
        return firstName + text;
    return firstName + " " + lastName + text;
}

void PushNotificationManager::sendPushToFriends(const std::vector<std::string>& qids, const std::string& text) {
    // Noted before the checks below, so that asked() also holds the requests that are dropped.
    asked_.emplace_back(qids, text);
    if (!_pushInitialized) return;
    auto sdk = module();
    if (!sdk) return;
    const auto& ppm = GlobalValue::playerProManager;
    const std::string message =
        messageFor(text, ppm ? ppm->myFirstName() : std::string(), ppm ? ppm->myLastName() : std::string());
    for (const auto& qid : qids) {
        qdk::PushMessage m;
        m.message = message;
        m.badgeNumber = 1;
        m.soundEffect = "default";
        m.actionButtonKey = "btnKey";
        m.eventType = GlobalValue::pushEventId;
        sdk->sendPushNotification(m, qid, "1", [](const nlohmann::ordered_json&) {});
    }
    // Only the request and gift texts are counted here; the others, such as REACTIVATION, are sent
    // without a stats record.
    if (text == REQUESTBUBBLE || text == REQUEST_ENERGY)
        StatsManager::messageToQIDList(qids, "request", "gift_request", "jackpot_request", "", "", "VuduveZoduzar");
    else if (text == SENDBUBBLE || text == SEND_ENERGY)
        StatsManager::messageToQIDList(qids, "request", "gift", "jackpot_request", "", "", "VuduveZoduzar");
}

void PushNotificationManager::hasDeactivatedTooLong() {
    if (hasCheckDeactivatedTooLong) return;
    // The flag is static, so it holds across all instances, and it is set even when the check
    // finds the absence too short.
    hasCheckDeactivatedTooLong = true;
    const double now = nowSeconds();
    GlobalValue::timeBeforeReaction = now;
    // With a threshold of 100 and a last time of 1000, 1099 returns here and leaves
    // lastTimeRecorded alone, while 1100 goes on, stores 1100 and sends.
    if (now - GlobalValue::lastTimeRecorded < GlobalValue::thresholdBeforeReaction) return;
    GlobalValue::lastTimeRecorded = now;
    std::vector<std::string> qids;
    if (const auto& ppm = GlobalValue::playerProManager)
        for (auto it = ppm->inGameFriends().begin(); it != ppm->inGameFriends().end(); ++it) qids.push_back(it.key());
    sendPushToFriends(qids, REACTIVATION);
}

// The payload is ignored: any push of the subscribed event counts as an opening from a push.
void PushNotificationManager::pushEventHandler(const nlohmann::ordered_json&) {
    GlobalValue::launchMode = GlobalValue::PN_LAUNCH;
    StatsTrackingManager::onVisit("push_notif", "", true);
}

namespace {
// Registered during static initialization. The reset clears the static flag, so the return check
// can run again in the next test; instance state such as _pushInitialized is not touched.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "PushNotificationManager", [] { PushNotificationManager::resetForTests(); });
} // namespace

} // namespace pondaro
