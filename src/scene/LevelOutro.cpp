/*
 * Ends a level for the game scene: showOutro sorts a win from a loss, settles the profile and
 * opens the matching menu, with its state kept in GameScene behind s_. A win goes on to
 * showOutroMenu, which chains the great-job menu, a fade, a sound and a delay into the outro or
 * the bonus menu. A loss opens the run-out dialog with a text for its reason. _outroShow latches
 * on the first call that gets that far and turns later calls away. setNextLevel stands apart from
 * this chain: it moves the session's selection one level on, crossing into the next region where
 * needed.
 */
#include "scene/LevelOutro.h"

#include <algorithm>

#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameSoundManager.h"
#include "kit/GameTweenManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "platform/display/Sprite.h"
#include "scene/GameScene.h"
#include "scene/LevelSelection.h"
#include "ui/DesperateBuyMenu.h"
#include "ui/LevelProfile.h"
#include "ui/OutroMenu.h"
#include "ui/base/ILevelMenu.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

} // namespace

LevelOutro::LevelOutro(GameScene& scene) : s_(scene) {}

void LevelOutro::showOutro(int points, bool winMode, int lostReason) {
    // Set ahead of the _outroShow check, as is the music stop, so both happen even on a call that
    // opens nothing.
    s_._levelComplete = true;
    GameSoundManager::closeMusic("bg_1");
    if (s_._outroShow) return;
    LevelProfile& profile = LevelProfile::get();
    if (!winMode) {
        // Nothing opens while the loss dialog counts down, or (but for a poacher) while bubbles remain:
        // the level-end report waits for the call that opens something.
        auto it = s_._menus.find(GameScene::RUN_OUT_BUBBLES_UINAME);
        // Whether the level screens register the dialog itself or through the menu table.
        auto desperate =
            it != s_._menus.end() ? std::dynamic_pointer_cast<DesperateBuyMenu>(it->second->view()) : nullptr;
        if (desperate && desperate->timerId != -1) {
            log()->debug("Desperate buy twice");
            return;
        }
        if (s_.bubbleCount() > 0 && lostReason != GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER) {
            log()->debug("Desperate buy already");
            return;
        }
    }
    if (s_._world) s_._world->levelEndedStats(lostReason);
    // Comes before both saveProfile calls below, so a scroll peak taken here is part of what they
    // save.
    checkIfHasUseScrollPeak();
    if (!GlobalValue::hasRated && !GlobalValue::isNeverRate) {
        const std::string name =
            MenuSession::get().selectLevelObj ? MenuSession::get().selectLevelObj->name : std::string();
        // Drops the first six characters, so "LEVEL_5" gives "5". A shorter name, or no selected
        // level, gives an empty number that matches neither "5" nor "9".
        const std::string number = name.size() > 6 ? name.substr(6) : std::string();
        GlobalValue::hasPassSpecialLevel = winMode && (number == "5" || number == "9");
        profile.shouldShowRateNow(winMode);
    }
    if (winMode) {
        unsigned stars = 0;
        // Without a world or a score manager the win counts 0 stars. A negative score is raised to
        // 0 first, since the cast to unsigned would turn it into a huge one.
        if (s_._world && s_._world->scoreManager())
            stars = s_._world->scoreManager()->getStarLevel(static_cast<unsigned>(std::max(0, points)));
        profile.onWinGame(points, stars);
        profile.saveProfile();
        // Latched before the menu opens, so a showOutro call made while it opens already returns
        // early.
        s_._outroShow = true;
        showOutroMenu(stars);
        return;
    }
    profile.saveProfile();
    s_._outroShow = true;
    s_._lostReason = lostReason;
    s_.playSound("sfx_level_Fail");
    if (s_._world) s_._world->setGameOverFlag(true);
    // The reason number is part of the text key: reason 1 looks up "$lose_describe1".
    const std::string text = GlobalValue::locString("$lose_describe" + std::to_string(lostReason));
    // Goes through the navigator while the game scene is its current scene; otherwise the scene
    // changes its own menu.
    if (Navigator* main = Navigator::current(); main && main->currentSceneName() == Navigator::GAME_SCENE)
        main->changeMenu(GameScene::RUN_OUT_BUBBLES_UINAME, Navigator::GAME_SCENE, text);
    else
        s_.changeMenu(GameScene::RUN_OUT_BUBBLES_UINAME, text);
}

void LevelOutro::showOutroMenu(unsigned stars) {
    // Copied by value into the callbacks below, because they run after this method has returned
    // and its locals are gone.
    auto open = [this](const std::string& id, const std::any& data) {
        if (Navigator* main = Navigator::current(); main && main->currentSceneName() == Navigator::GAME_SCENE)
            main->changeMenu(id, Navigator::GAME_SCENE, data);
        else
            s_.changeMenu(id, data);
    };
    open(GameScene::GREAT_JOB_MONKEY_UINAME, stars);
    auto it = s_._menus.find(GameScene::GREAT_JOB_MONKEY_UINAME);
    // With no entry for the menu there is no view to fade, and the chain ends here.
    if (it == s_._menus.end()) return;
    auto view = it->second->view();
    s_.playSound("sfx_level_Success");
    auto done = [this, stars, open] {
        s_.playSound("sfx_chimp_06");
        if (!GameGlobal::gameTimer) return;
        // The handle stays in _greatJobDelay while the delay is pending and goes back to -1 when
        // it fires, before the next menu opens.
        s_._greatJobDelay = GameGlobal::gameTimer->delayCallBack(
            [this, stars, open] {
                s_._greatJobDelay = -1;
                OutroMenu::VIEW_TYPE = 1;
                // Friends' bubbles used in the level, as recorded by
                // LevelPowerUps::useFriendBubble, lead to the bonus menu instead of the plain
                // outro.
                open(s_._bffFriends.empty() ? GameScene::OUTRO_MENU_UINAME : GameScene::SEND_BONUS_UINAME, stars);
            },
            2000, true);
    };
    // The view fades in from alpha 0 and the chain goes on when the tween completes. Without a
    // view or a tween manager, done runs at once, so the follow-up does not hang on the fade.
    if (view && GameGlobal::tweenManager) {
        view->setAlpha(0);
        TweenVars vars;
        vars.set("alpha", 1);
        vars.onComplete = done;
        GameGlobal::tweenManager->to(view, 0.5, vars);
    } else {
        done();
    }
}

void LevelOutro::checkIfHasUseScrollPeak() {
    // At most one scroll peak is taken for a level, however often the end is reported.
    if (s_._scrollPeakTaken) return;
    LevelProfile& profile = LevelProfile::get();
    int stock = profile.powerUpStock(LevelProfile::SCROLL_PEAK);
    // One peak is taken when the stock still equals the remembered number: remembered 3 and stock
    // 3 leaves 2. If the stock differs, nothing is taken and just the remembered number is brought
    // up to date.
    if (stock == s_._scrollPeakNum && stock >= 1) {
        profile.updatePowerUp(LevelProfile::SCROLL_PEAK, -1);
        s_._scrollPeakTaken = true;
    }
    s_._scrollPeakNum = profile.powerUpStock(LevelProfile::SCROLL_PEAK);
}

void LevelOutro::setNextLevel() {
    // Cleared first, so the flag is true afterwards only if this call crossed into another region.
    MenuSession::get().unlockNewRegion = false;
    auto region = MenuSession::get().selectRegionObj;
    auto level = MenuSession::get().selectLevelObj;
    if (!region || !level) return;
    const int n = level->levelIndex;
    const int r = region->regionIndex;
    // levelIndex counts from 1, so n is also the position of the following level. In a region of
    // 10 levels, n = 9 picks levelVect[9], the tenth, while n = 10 gives 11 > 10 and moves on to
    // the next region.
    if (n + 1 > static_cast<int>(region->levelVect.size())) {
        // The player's own map knows which regions the win unlocked; the table's copy is for
        // a level entered without a profile.
        const auto& regions = GlobalValue::playerProManager && !GlobalValue::playerProManager->myRegionData().empty()
                                  ? GlobalValue::playerProManager->myRegionData()
                                  : LevelSelection::regions;
        // The same shift for regions: regions[r] follows region r as long as the list is numbered
        // 1, 2, 3 in order. After the last region the selection stays as it is.
        if (r + 1 > static_cast<int>(regions.size())) return;
        auto next = regions[static_cast<size_t>(r)];
        // A locked, missing or empty next region also leaves the selection alone; this check comes
        // before the first write, so region and level change together.
        if (!next || next->regionLocked || next->levelVect.empty()) return;
        MenuSession::get().unlockNewRegion = true;
        MenuSession::get().selectRegionObj = next;
        MenuSession::get().selectLevelObj = next->levelVect.front();
        return;
    }
    if (n >= 0 && n < static_cast<int>(region->levelVect.size()) && region->levelVect[static_cast<size_t>(n)])
        MenuSession::get().selectLevelObj = region->levelVect[static_cast<size_t>(n)];
}

} // namespace pondaro
