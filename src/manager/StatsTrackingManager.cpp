#include "manager/StatsTrackingManager.h"

#include "platform/Device.h"
#include "platform/MainLoop.h"

namespace pondaro {

void StatsTrackingManager::logLoadingInit() {
    s_records.push_back({"count", {"timing", "loadinginit", platform::Device::osDescription(),
                                   std::to_string(platform::MainLoop::instance().nowMs())}});
}

void StatsTrackingManager::onVisit(const std::string& source, const std::string& affiliate, bool active) {
    s_records.push_back({"visit", {source, affiliate, active ? "true" : "false"}});
}

void StatsTrackingManager::resetForTests() {
    MOBILE_CLIENT_ID = "2";
    s_records.clear();
}

} // namespace pondaro
