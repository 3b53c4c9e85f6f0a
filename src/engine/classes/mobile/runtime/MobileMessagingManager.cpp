#include "engine/classes/mobile/runtime/MobileMessagingManager.h"

#include "engine/classes/mobile/runtime/VersionComparator.h"
#include "platform/MainLoop.h"

namespace pondaro {

void MobileMessagingManager::initialize(const nlohmann::json& list) {
    list_ = list.is_array() ? list : nlohmann::json();
}

std::shared_ptr<MobileMessage> MobileMessagingManager::getMessageOfTheDay(const std::string& appVersion) const {
    if (!list_.is_array()) return nullptr;
    double now = double(platform::MainLoop::instance().clock().wallMs() / 1000);
    auto message = std::make_shared<MobileMessage>();
    for (auto& record : list_) {
        message->initialize(record);
        int min = VersionComparator::compare(message->clientMin(), appVersion);
        int max = VersionComparator::compare(message->clientMax(), appVersion);
        double start = message->start(), end = message->end();
        // NaN bounds fail both tests: a message without its window never shows.
        bool inWindow = start <= now && now <= end;
        bool inRange = min == VersionComparator::SAME || max == VersionComparator::SAME ||
                       (min == VersionComparator::LESSER && max == VersionComparator::GREATER);
        if (canView(*message) && message->enabled() && inWindow && inRange) return message;
    }
    return nullptr;
}

void MobileMessagingManager::viewed(const MobileMessage& message) { ++views_[message.id()]; }

bool MobileMessagingManager::canView(const MobileMessage& message) const {
    int repeat = message.repeat();
    return repeat == -1 || views(message.id()) < repeat;
}

int MobileMessagingManager::views(const std::string& id) const {
    auto it = views_.find(id);
    return it == views_.end() ? 0 : it->second;
}

} // namespace pondaro
