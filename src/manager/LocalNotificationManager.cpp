/*
 * Schedules the device's reminders through the qdk notification module and reacts as the app
 * leaves and regains the foreground. Deactivation queues two come-back reminders; activation
 * resets the badge count and, once shouldCancelLoadNotification() has run, cancels what is
 * scheduled. Opening the game from a reminder arrives as a JSON payload, from which the launch
 * mode and a visit are recorded. The module is looked up at each use, so without the SDK
 * scheduling only logs a warning and cancelling does nothing.
 */
#include "manager/LocalNotificationManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/Pellix.h"
#include "pellix/define/Device.h"
#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "qdk/Qdk.h"
#include "qdk/localnotifications/ILocalNotifications.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<LocalNotificationManager>();
    return logger;
}

bool isAndroid() {
    auto* root = pellix::Pellix::current();
    return root && root->osKind == pellix::Device::ANDROID;
}

std::shared_ptr<qdk::ILocalNotifications> module() {
    if (!qdk::Qdk::initialized()) return nullptr;
    return qdk::Qdk::localNotifications();
}
} // namespace

LocalNotificationManager::LocalNotificationManager() {
    // The callback is registered only here, so the SDK has to be initialised before this object is
    // built for opened reminders to be reported. dispose() does not unregister it; the watch on
    // alive_ makes a late call do nothing.
    if (auto m = module()) {
        m->registerLocalNotificationCallback([this, alive = alive_.watch()](const nlohmann::ordered_json& payload) {
            if (alive) onLocalNotifAction(payload);
        });
    }
    auto& app = platform::AppEvents::instance();
    tokens_.push_back(app.addEventListener(platform::AppEvents::ACTIVATE, [this](platform::Event&) { onActivate(); }));
    tokens_.push_back(
        app.addEventListener(platform::AppEvents::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }));
    _notifyId = 4;
}

LocalNotificationManager::~LocalNotificationManager() { dispose(); }

void LocalNotificationManager::dispose() {
    // The tokens are cleared afterwards, so the destructor can follow an explicit dispose() and
    // finds nothing left to remove.
    for (auto& t : tokens_) platform::AppEvents::instance().removeEventListener(t);
    tokens_.clear();
}

double LocalNotificationManager::getCurrentTimeInSeconds() {
    return double(platform::MainLoop::instance().clock().wallMs()) / 1000.0;
}

void LocalNotificationManager::scheduleLocalNotificationMsg(const std::string& text, double delaySeconds) {
    // Counts come-back reminders in a row: after an activation sets it to 0, the two queued at the
    // next deactivation carry badges 1 and 2. Another text sets it back to 1.
    _badgeNumber = text == CONTENT_NOTLOADFORLONGTIME ? _badgeNumber + 1 : 1;
    int id;
    if (text == CONTENT_NOTLOADFORLONGTIME)
        id = 1;
    else if (text == CONTENT_REFILLENERGYTOFULL)
        id = 2;
    else if (text == CONTENT_CANSPIN)
        id = 3;
    else
        id = _notifyId++;
    qdk::LocalNotificationMessage m;
    // Halves upward, as the reminders have always been stamped.
    m.time = std::floor(getCurrentTimeInSeconds() + 0.5) + delaySeconds;
    m.contentText = text;
    m.hasAction = true;
    m.alertAction = "";
    m.badgeNumber = _badgeNumber;
    m.userinfo = nlohmann::ordered_json{{"notifId", std::to_string(id)}};
    if (isAndroid()) {
        m.titleText = TITLE_TEXT;
        m.tickerText = "";
        m.notifId = id;
    }
    // Badge and id have already moved on by this point, so a reminder dropped for want of the SDK
    // still uses up its numbers.
    auto sdk = module();
    if (!sdk) {
        log()->warn("No SDK: the reminder \"" + text + "\" is not scheduled");
        return;
    }
    sdk->queueLocalNotification(m);
}

void LocalNotificationManager::cancelLocalNotification(int) {
    if (auto m = module()) m->cancelScheduledNotifications();
}

void LocalNotificationManager::shouldCancelLoadNotification() {
    cancelLocalNotification();
    _isLaunched = true;
}

void LocalNotificationManager::onDeactivate() {
    scheduleLocalNotificationMsg(CONTENT_NOTLOADFORLONGTIME, GlobalValue::thresholdBeforeLoad1);
    scheduleLocalNotificationMsg(CONTENT_NOTLOADFORLONGTIME, GlobalValue::thresholdBeforeLoad2);
    GlobalValue::lastTimeRecorded = getCurrentTimeInSeconds();
}

void LocalNotificationManager::onActivate() {
    _badgeNumber = 0;
    if (_isLaunched) cancelLocalNotification();
}

void LocalNotificationManager::onLocalNotifAction(const nlohmann::ordered_json& payload) {
    // Stays "1", the come-back reminder's id, when the payload has no usable "notifId". The
    // scheduler writes the id as a string, but an integer is taken too: 3 becomes "3".
    std::string id = "1";
    if (payload.is_object()) {
        auto data = payload.find("data");
        if (data != payload.end() && data->is_object()) {
            auto n = data->find("notifId");
            if (n != data->end() && n->is_string())
                id = n->get<std::string>();
            else if (n != data->end() && n->is_number_integer())
                id = std::to_string(n->get<int64_t>());
        }
    }
    GlobalValue::launchMode = GlobalValue::LN_LAUNCH;
    StatsTrackingManager::onVisit("local_notif", id, true);
}

} // namespace pondaro
