#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "pellix/scene/BaseScene.h"
#include "ui/MenuScreen.h"

namespace pondaro {

class BaseUI;

// The scene "gameMenu": hosts every menu outside a level. It maps each menu id to its timeline
// resource and class, creates each menu on first use, decides the data it is opened with, lays
// the dimming mask under dialogs, keeps the state bar beside the region and level menus and
// plays the region music.
// Its menus' names (LOGIN_MENU_UINAME, ...) are the MenuScreen's, which the menus see.
class GameMenuScene : public pellix::BaseScene, public MenuScreen {
public:
    static constexpr const char* REGION_MUSIC = "music_ambience_jungle_loop";

    GameMenuScene();
    ~GameMenuScene() override;

    void init() override;
    void configResourceDic() override;
    void changeMenu(const std::string& menuId, const std::any& data = {}) override;
    void stopReginMuisic();
    void setInteractive(bool on) override;
    void setChildFlatten() override;
    void setChildUnflatten() override;
    int getRegionCount() const override;
    void dispose() override;

    const std::shared_ptr<BaseUI>& currentMenu() const { return _curMenu; }
    std::shared_ptr<BaseUI> menu(const std::string& menuId) const;
    bool isPlaying() const { return _isPlaying; }
    // The timeline resource of a menu id ("" when the table lacks it).
    std::string resourceOf(const std::string& menuId) const;

private:
    std::shared_ptr<BaseUI> makeMenu(const std::string& menuId);
    std::string currentId() const;

    std::map<std::string, std::shared_ptr<BaseUI>> _menus;
    std::shared_ptr<BaseUI> _curMenu;
    std::shared_ptr<BaseUI> _stateMenu;
    bool _isPlaying = false;
    bool shownAny_ = false;
    bool disposed_ = false;
};

} // namespace pondaro
