#pragma once

namespace pondaro {

// What the menus outside a level ask of the scene that hosts them (GameMenuScene implements it):
// the state bar's touch, the drawing cache around a dialog and the number of regions. The menus
// reach it as the running scene; the names of its menus live here so that they read the same on
// both sides.
class MenuScreen {
public:
    static constexpr const char* LOGIN_MENU_UINAME = "logionMenu/loginMenu";
    static constexpr const char* REGION_MENU_UINAME = "regionNavigation/regionMenu";
    static constexpr const char* STATE_MENU_UINAME = "stateMenu/stateUI";
    static constexpr const char* LEVEL_MENU_UINAME = "levelNavigation/LevelNavigation";
    static constexpr const char* SLOT_MACHINE_UINAME = "slotMachine_all/SlotMachine";
    static constexpr const char* PAYOUT_TABLE_UINAME = "slotMachine_all/payout_table";
    static constexpr const char* HELP_UINAME = "helpMenu/what";
    static constexpr const char* SLOT_MACHINE_EXPERIMENT = "pondaro_mobile_slot_machine_android";

    virtual ~MenuScreen() = default;

    virtual void setInteractive(bool /*on*/) {}
    virtual void setChildFlatten() {}
    virtual void setChildUnflatten() {}
    // The regions of the region table, whether or not a menu scene runs.
    virtual int getRegionCount() const { return countRegions(); }
    static int countRegions();

protected:
    MenuScreen() = default;
    MenuScreen(const MenuScreen&) = default;
    MenuScreen& operator=(const MenuScreen&) = default;
};

} // namespace pondaro
