#pragma once
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

// Leaving and regaining the front of the screen, and the Android back key (the desktop counts
// as Android). Leaving stops rendering, pauses a running level through its pause dialog, saves
// the profile and mutes sound; coming back resumes them. The back key goes to the open dialog,
// pauses or continues a level, or steps back through the map screens; on the title screen the
// system's action (leaving the app) follows the save.
class NativeApplicationMannager : public platform::EventDispatcher {
public:
    static inline const std::string PAUSE_MENU = "pauseMenu/pauseMenu";
    static inline const std::string SETTING_MENU = "settingMenu/setting";
    static inline const std::string CONFIRMATION_MENU = "confirmationMenu/Do_you_want";
    static inline const std::string REGION_MENU = "regionNavigation/regionMenu";
    static inline const std::string LEVEL_NAVIGATION_MENU = "levelNavigation/LevelNavigation";

    NativeApplicationMannager();
    ~NativeApplicationMannager() override;
    NativeApplicationMannager(const NativeApplicationMannager&) = delete;
    NativeApplicationMannager& operator=(const NativeApplicationMannager&) = delete;

    // A dialog of the dialog base is on show and takes the back key (the dialog base keeps it in
    // step with its stack of dialogs).
    bool isDealDialog = false;
    // A two-button message box is up and takes the back key (the box sets it).
    bool isArtDialog = false;

    // The level paused by leaving the screen or the back key, and the level's menu that was up
    // then (the pause dialog's and the confirmation's way back); PauseMenu's names for them.
    static inline bool s_deactiveShow = false;
    static inline std::string s_activeBackMenuName;

    void onDeactivate();
    // The plain handler: rendering only. The Android one also gives the sound back.
    void onActivate();
    void onAndroidActivate();
    // Answers true when the game handled the key (the system's back action is suppressed).
    bool onBackKey();
    // Marks the level paused and opens its pause dialog unless a dialog that stands for it is up.
    void pauseGame();
    void dispose();
    static void saveData();

    // The pause dialog's flags (statics of PauseMenu).
    static bool deactiveShow();
    static void setDeactiveShow(bool on);
    static std::string activeBackMenuName();
    static void setActiveBackMenuName(const std::string& id);

private:
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
