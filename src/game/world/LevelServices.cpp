/*
 * Holds the one current LevelServices, built with the default answers on first use and handed out
 * by get until set or a reset replaces it.
 */
#include "game/world/LevelServices.h"

#include "platform/ResetList.h"

namespace pondaro {

namespace {
std::shared_ptr<LevelServices>& current() {
    static std::shared_ptr<LevelServices> s = std::make_shared<LevelServices>();
    return s;
}
} // namespace

LevelServices& LevelServices::get() { return *current(); }

void LevelServices::set(std::shared_ptr<LevelServices> services) {
    // Null restores the defaults, so get can always dereference the result.
    current() = services ? std::move(services) : std::make_shared<LevelServices>();
}

void LevelServices::resetForTests() { current() = std::make_shared<LevelServices>(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelServices", [] { LevelServices::resetForTests(); });
} // namespace

} // namespace pondaro
