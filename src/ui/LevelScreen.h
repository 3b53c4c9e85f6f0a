#pragma once
#include <any>
#include <string>
#include <vector>

#include "game/objects/BallRef.h"
#include "game/ports/LevelStage.h"

namespace pondaro {

// What the level's menus and HUDs ask of the scene that runs the level (GameScene implements
// it): besides the stage the board sees, the menus it shows, pause and outro, the next level,
// the scroll peak and friends' bubbles. The menus reach the running level only through this, so
// they never include the screen; the level's menu names live here for both sides.
class LevelScreen : public LevelStage {
public:
    static inline const std::string NULL_MENU_UINAME = "";
    static inline const std::string OUTRO_MENU_UINAME = "outroMenu/Outro_page";
    static inline const std::string PAUSE_MENU_UINAME = "pauseMenu/pauseMenu";
    static inline const std::string GAME_BUTTON_UINAME = "gameButton/button_HUD";
    static inline const std::string SCORE_BAR_UINAME = "scoreBar/score_bar_ani";
    static inline const std::string BFF_HUD_UINAME = "BubbleFromFriends/hud_bff_bg";
    static inline const std::string POWER_UP_UINAME = "powerUp/ingame_powerup_bg";
    static inline const std::string BALL_FIRE_UINAME = "ballFire/ball_popup_bg";
    static inline const std::string SEND_BONUS_UINAME = "sendBonuMenu/sendBonuMenu";
    static inline const std::string RUN_OUT_BUBBLES_UINAME = "ranOutBubblesMenu/ranOutBubbles";
    static inline const std::string HELP_UINAME = "helpMenu/what";
    static inline const std::string CONFIRMATION_MENU_UINAME = "confirmationMenu/Do_you_want";
    static inline const std::string LEADERBOARD_BRAG_UINAME = "leaderBoardBrag/leaderboard02";
    static inline const std::string GREAT_JOB_MONKEY_UINAME = "greatJob/greatJob_monkey";
    // Where a level that cannot be loaded sends the player.
    static inline const std::string MAP_MENU_UINAME = "regionNavigation/regionMenu";
    static inline const std::string LEVEL_PAGE_UINAME = "levelNavigation/LevelNavigation";

    // A friend's bubble used in the level: points -1 while its shot is pending.
    struct FriendBubble {
        std::string qid;
        std::string color;
        int points = 0;
        BallRef ball;
    };

    // The running level (GameGlobal::gameScene), nullptr outside a level.
    static LevelScreen* current();

    virtual void changeMenu(const std::string& /*uiName*/, const std::any& /*data*/ = {}) {}
    virtual bool gamePause() const { return false; }
    // The next back key does not change the menu (a dialog is on its way out).
    virtual void setDeacitveBackChangeMenu(bool /*value*/) {}
    virtual void showHUD_Panel(const std::string& /*uiName*/) {}
    virtual void setBackgroundTouchable() {}
    virtual void setNextLevel() {}
    virtual int lostReason() const { return 0; }
    virtual void backToGame(bool /*addBall*/ = false) {}

    virtual const std::vector<FriendBubble>& bffFriends() const;
    virtual bool checkLaucherBallSpecial() const { return false; }
    virtual void useFriendBubble(const std::string& /*color*/, const std::string& /*qid*/) {}

    virtual void checkIfHasUseScrollPeak() {}
    virtual bool isScrollPeakStart() const { return false; }
    virtual void setScrollPeakStart(bool /*value*/) {}
    virtual void scrollPeakPowerUp() {}

protected:
    LevelScreen() = default;
    LevelScreen(const LevelScreen&) = default;
    LevelScreen& operator=(const LevelScreen&) = default;
};

} // namespace pondaro
