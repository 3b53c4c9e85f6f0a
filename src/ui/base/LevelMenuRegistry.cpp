/*
 * Holds the makers in one static map: registering a name again overwrites its maker, and create
 * only looks the name up and runs what it finds.
 */
#include "ui/base/LevelMenuRegistry.h"

#include "platform/ResetList.h"

namespace pondaro {

// Built on first use, so a registration made during static initialisation of another source finds
// a ready map.
std::map<std::string, LevelMenuRegistry::Maker>& LevelMenuRegistry::table() {
    static std::map<std::string, Maker> t;
    return t;
}

void LevelMenuRegistry::registerMenu(const std::string& uiName, Maker maker) { table()[uiName] = std::move(maker); }

std::shared_ptr<ILevelMenu> LevelMenuRegistry::create(const std::string& uiName, const std::string& resourceId) {
    auto it = table().find(uiName);
    // The maker takes the resource id first, the reverse of this method's order.
    return it == table().end() ? nullptr : it->second(resourceId, uiName);
}

bool LevelMenuRegistry::has(const std::string& uiName) { return table().count(uiName) != 0; }

void LevelMenuRegistry::resetForTests() { table().clear(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelMenuRegistry", [] { LevelMenuRegistry::resetForTests(); });
} // namespace

} // namespace pondaro
