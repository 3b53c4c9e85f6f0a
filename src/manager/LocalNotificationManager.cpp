#include "manager/LocalNotificationManager.h"

#include <cmath>

#include "logging/Logger.h"
#include "pellix/Pellix.h"
#include "pellix/define/Device.h"
#include "platform/MainLoop.h"
#include "qdk/Qdk.h"
#include "qdk/localnotifications/ILocalNotifications.h"

namespace pondaro {

LocalNotificationManager::LocalNotificationManager() = default;
LocalNotificationManager::~LocalNotificationManager() = default;

void LocalNotificationManager::scheduleLocalNotificationMsg(const std::string& text, double delaySeconds) {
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
    double now = std::round(double(platform::MainLoop::instance().clock().wallMs()) / 1000.0);
    m.time = now + delaySeconds;
    m.contentText = text;
    m.hasAction = true;
    m.alertAction = "";
    m.badgeNumber = _badgeNumber;
    m.userinfo = nlohmann::ordered_json{{"notifId", std::to_string(id)}};
    auto* root = pellix::Pellix::current();
    if (root && root->osKind == pellix::Device::ANDROID) {
        m.titleText = "Pondaro";
        m.tickerText = "";
        m.notifId = id;
    }
    if (!qdk::Qdk::initialized()) {
        qdk::Logger::getLogger<LocalNotificationManager>()->warn("No SDK: the reminder \"" + text +
                                                                 "\" is not scheduled");
        return;
    }
    qdk::Qdk::localNotifications()->queueLocalNotification(m);
}

void LocalNotificationManager::shouldCancelLoadNotification() { cancelled_ = true; }

} // namespace pondaro
