#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "objects/RegionObject.h"
#include "pellix/scene/BaseScene.h"
#include "ui/CommonScreen.h"

namespace platform {
class Image;
}
namespace pellix {
class ImageResource;
class VffClip;
} // namespace pellix

namespace pondaro {

class BaseUI;
class GameLoading;

// The scene "gameLoadingAndMask": loaded once at start with every shared resource and kept
// below every later scene. It owns the loading menu shown during scene switches, the masks, the
// monkey logo and the level background; the menu state both other scenes share is the run's
// MenuSession.
class CommonScene : public pellix::BaseScene, public CommonScreen {
public:
    static constexpr const char* GAME_LOADING_UINAME = "loading/gameLoading";
    static constexpr const char* LOGO_MONKEY_UINAME = "logo";

    CommonScene();
    ~CommonScene() override;

    void init() override;
    void configResourceDic() override;
    void changeMenu(const std::string& menuId, const std::any& data = {}) override;

    void showLoading() override;
    void hideLoading() override;
    void removeLoading();
    void setInGameMap();
    // A new instance of the menu's background clip; nullptr when it has none.
    std::shared_ptr<pellix::VffClip> getMenuBackground(const std::string& menuId) const override;
    // A new clone of the logo clip scaled for the device.
    std::shared_ptr<pellix::VffClip> monkeyLogo() const override;
    int getCurrentLevelOneStarScore() const override;

    const std::shared_ptr<GameLoading>& gameLoading() const override { return _gameLoading; }
    void setGameLoading(const std::shared_ptr<GameLoading>& l) { _gameLoading = l; }
    const std::shared_ptr<platform::Image>& ingameBg() const override { return _ingameBg; }
    void setIngameBg(const std::shared_ptr<platform::Image>& bg) { _ingameBg = bg; }
    const std::shared_ptr<BaseUI>& currentMenu() const { return _curMenu; }

    static std::string transformLevelName(const std::string& levelName);
    static std::shared_ptr<platform::Image> getWriteMask();
    // Drops the shared pictures and records (the game's teardown).
    static void release();
    static void resetForTests();

private:
    std::shared_ptr<GameLoading> makeLoading();

    std::map<std::string, std::shared_ptr<BaseUI>> _menus;
    std::shared_ptr<BaseUI> _curMenu;
    std::shared_ptr<GameLoading> _gameLoading;
    std::shared_ptr<pellix::VffClip> _monkeyLogo;
    std::shared_ptr<platform::Image> _ingameBg;
    nlohmann::json _levelData;
    std::shared_ptr<platform::Image> _menuMask;
    std::map<std::string, std::string> _menusBgDic;
    static inline std::shared_ptr<platform::Image> s_writeMask;
};

} // namespace pondaro
