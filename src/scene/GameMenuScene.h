#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "pellix/scene/BaseScene.h"

namespace pondaro {

class BaseUI;

// The scene "gameMenu": hosts every menu outside a level. It maps each menu id to its timeline
// resource and class, creates each menu on first use, decides the data it is opened with, lays
// the dimming mask under dialogs, keeps the state bar beside the region and level menus and
// plays the region music.
class GameMenuScene : public pellix::BaseScene {
public:
    static constexpr const char* LOGIN_MENU_UINAME = "logionMenu/loginMenu";
    static constexpr const char* REGION_MENU_UINAME = "regionNavigation/regionMenu";
    static constexpr const char* STATE_MENU_UINAME = "stateMenu/stateUI";
    static constexpr const char* LEVEL_MENU_UINAME = "levelNavigation/LevelNavigation";
    static constexpr const char* SLOT_MACHINE_UINAME = "slotMachine_all/SlotMachine";
    static constexpr const char* PAYOUT_TABLE_UINAME = "slotMachine_all/payout_table";
    static constexpr const char* HELP_UINAME = "helpMenu/what";
    static constexpr const char* REGION_MUSIC = "music_ambience_jungle_loop";
    static constexpr const char* SLOT_MACHINE_EXPERIMENT = "pondaro_mobile_slot_machine_android";

    GameMenuScene();
    ~GameMenuScene() override;

    void init() override;
    void configResourceDic() override;
    void changeMenu(const std::string& menuId, const std::any& data = {}) override;
    void stopReginMuisic();
    void setInteractive(bool on);
    void setChildFlatten();
    void setChildUnflatten();
    int getRegionCount() const;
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
