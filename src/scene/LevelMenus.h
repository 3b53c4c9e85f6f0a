#pragma once
#include <any>
#include <memory>
#include <string>

namespace pondaro {

class ILevelMenu;
class GameScene;

// The level's menus: the table of where each menu's art is, the menus made once on first use,
// the one menu on show (and the data it is opened with), the HUD pieces and their side panels,
// and the fire sign. The menus are the scene's children.
class LevelMenus {
public:
    explicit LevelMenus(GameScene& scene);
    LevelMenus(const LevelMenus&) = delete;
    LevelMenus& operator=(const LevelMenus&) = delete;

    std::shared_ptr<ILevelMenu> makeMenu(const std::string& uiName, const std::string& resourceId);
    void addHUD();
    void configResourceDic();
    std::shared_ptr<ILevelMenu> initilizeMenu(const std::string& uiName);
    void changeMenu(const std::string& uiName, const std::any& data = {});
    void setGamePause(bool value);
    void showHUD_Panel(const std::string& uiName);
    void setBackgroundTouchable();
    void setTouchable(bool value);
    std::shared_ptr<ILevelMenu> createFireSign();
    void cleanUpFireSign();

private:
    GameScene& s_;
};

} // namespace pondaro
