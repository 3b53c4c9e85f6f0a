/*
 * Counts the regions in the region table by asking for the keys "1", "2", "3" and so on until one
 * is absent.
 */
#include "ui/MenuScreen.h"

#include <string>

#include <nlohmann/json.hpp>

#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"

namespace pondaro {

int MenuScreen::countRegions() {
    const nlohmann::json* regions = GlobalValue::configManager
                                        ? GlobalValue::configManager->getConfigFile(ConfigManager::REGION_LEVEL_FILE)
                                        : nullptr;
    int n = 1;
    while (regions && regions->is_object() && regions->contains(std::to_string(n))) {
        ++n;
        if (n >= 100)
            qdk::Logger::getLogger("pondaro.GameMenuScene")
                ->warn("Do you really have more than 100 regions ?, please check GameMenuScene");
    }
    // n stands at the first absent key, so keys "1", "2" and "4" give 2, and no table gives 0.
    return n - 1;
}

} // namespace pondaro
