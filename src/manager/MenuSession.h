#pragma once
#include <memory>
#include <string>

#include "objects/LevelObject.h"
#include "objects/RegionObject.h"

namespace platform {
class Image;
}
namespace pellix {
class ImageResource;
}

namespace pondaro {

// What the menus of one run share: the region and level chosen on the map, the way into and out
// of a level, and the menus' mask picture. The screens, their menus and the meta game read and
// write it through get(); the common scene, which kept it before, only shows it.
class MenuSession {
public:
    std::shared_ptr<RegionObject> selectRegionObj;
    std::shared_ptr<pellix::ImageResource> selectedRegionImageResource;
    std::shared_ptr<LevelObject> selectLevelObj = std::make_shared<LevelObject>();
    int SLOT_MACHINE_UNLOCKED_LEVEL_INDEX = 8;
    bool unlockNewRegion = false;
    bool addCashCoins = false;
    bool replayGame = false;
    double introMenuScore = 0;
    int continuousPlayTimes = 0;
    std::shared_ptr<platform::Image> menuMask;
    // Whether the store and the promotion slide in when they next show; a purchase's completion
    // clears them so the screen comes back in place (CashCoinMenu's and PromotionMenu's showTween).
    bool cashCoinShowTween = true;
    bool promotionShowTween = true;

    // The run's session.
    static MenuSession& get();
    // The level name as the screens and the leaderboard use it ("LEVEL_12" -> "12").
    static std::string transformLevelName(const std::string& levelName);
    // Drops the shared pictures and the region (the game's teardown); the choices stay.
    void release();
    static void resetForTests();
};

} // namespace pondaro
