#include "manager/StatsTrackingManager.h"

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"

namespace pondaro {

void StatsTrackingManager::logLoadingInit() {
    s_records.push_back({"count", {"timing", "loadinginit", platform::Device::osDescription(),
                                   std::to_string(platform::MainLoop::instance().nowMs())}});
}

void StatsTrackingManager::onVisit(const std::string& source, const std::string& affiliate, bool active) {
    s_records.push_back({"visit", {source, affiliate, active ? "true" : "false"}});
}

void StatsTrackingManager::record(const std::string& call, const nlohmann::json& args) {
    Record r{call, {}};
    if (args.is_array())
        for (auto& a : args) r.values.push_back(a.is_string() ? a.get<std::string>() : a.dump());
    s_records.push_back(std::move(r));
}

void StatsTrackingManager::resetForTests() {
    MOBILE_CLIENT_ID = "2";
    s_records.clear();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "StatsTrackingManager", [] { StatsTrackingManager::resetForTests(); });
} // namespace

} // namespace pondaro
