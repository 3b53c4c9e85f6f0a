/*
 * Chooses the first message of the list that may show now, counts the view and raises an alert for
 * it. The list has to be set through initialize before a message can be found. Choosing leaves the
 * view counts alone; showMessageOfTheDay does the counting. Counts are keyed by message id, so
 * records with the same id, or with none, share one count.
 */
#include "engine/classes/mobile/runtime/MobileMessagingManager.h"

#include <nlohmann/json.hpp>

#include "engine/classes/mobile/runtime/VersionComparator.h"
#include "engine/model/PersistEvents.h"
#include "logging/Logger.h"
#include "platform/Browser.h"
#include "platform/MainLoop.h"

namespace pondaro {

void MobileMessagingManager::initialize(const nlohmann::json& list) {
    list_ = list.is_array() ? list : nlohmann::json();
}

std::shared_ptr<MobileMessage> MobileMessagingManager::getMessageOfTheDay(const std::string& appVersion) const {
    if (!list_.is_array()) return nullptr;
    double now = double(platform::MainLoop::instance().clock().wallMs() / 1000);
    // One object is refilled for each record and returned on a match. It holds its own copy of the
    // record, so replacing list_ later does not affect it.
    auto message = std::make_shared<MobileMessage>();
    for (auto& record : list_) {
        message->initialize(record);
        int min = VersionComparator::compare(message->clientMin(), appVersion);
        int max = VersionComparator::compare(message->clientMax(), appVersion);
        double start = message->start(), end = message->end();
        // NaN bounds fail both tests: a message without its window never shows.
        bool inWindow = start <= now && now <= end;
        // Matching either bound exactly is enough; otherwise the app version must lie strictly
        // between the two.
        bool inRange = min == VersionComparator::SAME || max == VersionComparator::SAME ||
                       (min == VersionComparator::LESSER && max == VersionComparator::GREATER);
        if (canView(*message) && message->enabled() && inWindow && inRange) return message;
    }
    return nullptr;
}

void MobileMessagingManager::viewed(const MobileMessage& message) { ++views_[message.id()]; }

bool MobileMessagingManager::canView(const MobileMessage& message) const {
    int repeat = message.repeat();
    // With repeat 2, view counts 0 and 1 pass and 2 fails.
    return repeat == -1 || views(message.id()) < repeat;
}

bool MobileMessagingManager::openAction(const MobileMessage& message) {
    auto actions = message.buttonActions();
    if (actions.empty() || actions[0].empty()) return false;
    if (!platform::Browser::isOpenable(actions[0])) {
        qdk::Logger::getLogger<MobileMessagingManager>()->warn("Server message " + message.id() +
                                                               ": not opening an address that is not http or https");
        return false;
    }
    return platform::Browser::openUrl(actions[0]);
}

void MobileMessagingManager::showAlertFor(const std::shared_ptr<MobileMessage>& message) {
    auto labels = message->buttonLabels();
    // The callback captures the shared pointer by value, which keeps the message alive until the
    // button is pressed.
    PersistEvents::showAlert(message->title(), message->body(), labels.empty() ? "" : labels[0], [message] {
        openAction(*message);
        // A blocking message comes back after its button.
        if (message->type() == MobileMessage::TYPE_BLOCKING) showAlertFor(message);
    });
}

bool MobileMessagingManager::showMessageOfTheDay(const std::string& appVersion) {
    auto message = getMessageOfTheDay(appVersion);
    if (!message) return false;
    // The view is counted once here; a blocking message that comes back goes through showAlertFor
    // directly and adds no further view.
    viewed(*message);
    showAlertFor(message);
    return true;
}

int MobileMessagingManager::views(const std::string& id) const {
    auto it = views_.find(id);
    return it == views_.end() ? 0 : it->second;
}

} // namespace pondaro
