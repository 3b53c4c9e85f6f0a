/*
 * Builds the level scene's menus and HUD pieces and switches between them. The state lives in the
 * scene, reached through s_: menus are cached there by name, and the table filled by
 * configResourceDic must be in place before a menu outside that cache can be made. A change of
 * menu resolves the new one, settles its data, takes the old view off the scene and only then
 * shows the new view. The side panels work through optional hooks, and their state decides whether
 * the background takes touches.
 */
#include "scene/LevelMenus.h"

#include <functional>
#include <map>

#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "scene/CommonScene.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"
#include "ui/IntroMenu.h"
#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {

// The logger is fetched on the first call and kept; messages from here appear under GameScene's
// name.
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

const std::string IN_GAME_MENUS = "inGameMenu_vff";
const std::string SHARED_MENUS = "sharedMenus_vff";

// Menus that are told where to return to.
bool isReturningMenu(const std::string& id) {
    // An id listed here makes changeMenu replace the caller's data with the name of the menu on
    // show, so such a menu must be able to take a menu name as its data.
    static const char* const ids[] = {"helpMenu/what",
                                      "settingMenu/setting",
                                      "cashAndCoinMenu/CashCoins",
                                      "bubbleFromFriends/bubblesFromFriends",
                                      "outOfEnergy/OutOfEnergy",
                                      "outOfCashAndCoins/OutOfCash",
                                      "FTUE/power_ups_unlocked",
                                      "ranOutBubblesMenu/ranOutBubbles",
                                      "outroMenu/Outro_page",
                                      "leaderBoardBrag/leaderboard02"};
    for (const char* i : ids)
        if (id == i) return true;
    return false;
}

// Until the level flow's HUD classes are registered, a HUD piece shows its clip with its side
// panel closed, as the piece itself starts.
void closeFallbackPanels(ILevelMenu& hud) {
    // Only a menu wrapped in LevelMenuAdapter is touched; one of any other class made by the
    // registry keeps its own panel state.
    auto* adapter = dynamic_cast<LevelMenuAdapter*>(&hud);
    if (!adapter || !adapter->menu()) return;
    // Each inner list is a path of names, and only the object at its end is hidden.
    // {"HUD_tab_right", "lock"} finds the tab first and then hides the lock below it, leaving the
    // tab itself visible.
    static const std::map<std::string, std::vector<std::vector<std::string>>> closed = {
        {"BubbleFromFriends/hud_bff_bg", {{"HUD_bff"}, {"button_tab_left", "lock_small.png"}}},
        {"powerUp/ingame_powerup_bg", {{"ingame_powerup_bg_ani"}, {"HUD_tab_right", "lock"}}}};
    auto it = closed.find(hud.uiName());
    if (it == closed.end()) return;
    // Held in a std::function captured by reference so that it can call itself; it must not
    // outlive this call.
    std::function<std::shared_ptr<platform::DisplayObject>(platform::DisplayObjectContainer*, const std::string&)>
        find = [&find](platform::DisplayObjectContainer* c,
                       const std::string& name) -> std::shared_ptr<platform::DisplayObject> {
        if (!c) return nullptr;
        // A direct child wins over a deeper one of the same name; after that the children are
        // searched depth first, in order.
        if (auto direct = c->getChildByName(name)) return direct;
        for (const auto& child : c->children())
            if (auto deeper = find(dynamic_cast<platform::DisplayObjectContainer*>(child.get()), name)) return deeper;
        return nullptr;
    };
    for (const auto& path : it->second) {
        platform::DisplayObjectContainer* at = adapter->menu().get();
        std::shared_ptr<platform::DisplayObject> found;
        for (const auto& part : path) {
            found = find(at, part);
            // A found object that is no container gives null here, so a further name in the path
            // finds nothing and the path is dropped without hiding anything.
            at = dynamic_cast<platform::DisplayObjectContainer*>(found.get());
            if (!found) break;
        }
        if (found) found->setVisible(false);
    }
}

} // namespace

LevelMenus::LevelMenus(GameScene& scene) : s_(scene) {}

// The registry is asked first, and the class table's menu in an adapter is the fallback, so the
// result is never null and addHUD can dereference it unchecked. Nothing is cached here: that is
// left to the callers.
std::shared_ptr<ILevelMenu> LevelMenus::makeMenu(const std::string& uiName, const std::string& resourceId) {
    if (auto made = LevelMenuRegistry::create(uiName, resourceId)) return made;
    auto pack = GlobalValue::resManager
                    ? GlobalValue::resManager->getReferenceAs<pellix::VffResource>(resourceId, false)
                    : nullptr;
    auto menu = MenuClassTable::create(uiName, pack);
    menu->setResourceId(resourceId);
    return std::make_shared<LevelMenuAdapter>(menu);
}

void LevelMenus::addHUD() {
    auto add = [this](const std::string& name) {
        auto hud = makeMenu(name, IN_GAME_MENUS);
        closeFallbackPanels(*hud);
        if (auto v = hud->view()) s_.addChild(v);
        // Stored under its name as well, so that initilizeMenu finds the piece although the
        // resource table has no need to list it.
        s_._menus[name] = hud;
        return hud;
    };
    s_._gbHUD = add(GameScene::GAME_BUTTON_UINAME);
    s_._sbHUD = add(GameScene::SCORE_BAR_UINAME);
    if (auto v = s_._sbHUD->view()) GlobalValue::adjustSizeAndPosition(*v);
    s_._sbHUD->toTop();
    s_._bffHUD = add(GameScene::BFF_HUD_UINAME);
    if (auto v = s_._bffHUD->view()) GlobalValue::adjustSizeAndPositionAgainstLeft(*v);
    s_._puHUD = add(GameScene::POWER_UP_UINAME);
    if (auto v = s_._puHUD->view()) GlobalValue::adjustSizeAndPositionAgainstRight(*v);
}

void LevelMenus::configResourceDic() {
    // Assigns the whole table, replacing earlier entries. A name that is neither here nor already
    // cached cannot be opened: changeMenu logs it and keeps the menu on show.
    s_._resourceDic = {{"outroMenu/Outro_page", IN_GAME_MENUS},
                       {"pauseMenu/pauseMenu", IN_GAME_MENUS},
                       {"sendBonuMenu/sendBonuMenu", IN_GAME_MENUS},
                       {"ranOutBubblesMenu/ranOutBubbles", IN_GAME_MENUS},
                       {"greatJob/greatJob_monkey", IN_GAME_MENUS},
                       {"leaderBoardBrag/leaderboard02", SHARED_MENUS},
                       {"helpMenu/what", SHARED_MENUS},
                       {"confirmationMenu/Do_you_want", SHARED_MENUS},
                       {"settingMenu/setting", SHARED_MENUS},
                       {"cashAndCoinMenu/CashCoins", SHARED_MENUS},
                       {"outOfEnergy/OutOfEnergy", SHARED_MENUS},
                       {"outOfCashAndCoins/OutOfCash", SHARED_MENUS},
                       {"introMenu/Intro", SHARED_MENUS},
                       {"bubbleFromFriends/bubblesFromFriends", SHARED_MENUS},
                       {"FTUE/how_to_play", SHARED_MENUS},
                       {"FTUE/power_ups_unlocked", SHARED_MENUS},
                       {"about/about", SHARED_MENUS}};
}

// The cache is looked at before the table, so a menu keeps its state from one showing to the next;
// null means the name is in neither.
std::shared_ptr<ILevelMenu> LevelMenus::initilizeMenu(const std::string& uiName) {
    auto it = s_._menus.find(uiName);
    if (it != s_._menus.end()) return it->second;
    auto res = s_._resourceDic.find(uiName);
    if (res == s_._resourceDic.end()) return nullptr;
    auto menu = makeMenu(uiName, res->second);
    s_._menus[uiName] = menu;
    return menu;
}

void LevelMenus::changeMenu(const std::string& uiName, const std::any& callerData) {
    std::shared_ptr<ILevelMenu> menu;
    if (!uiName.empty()) {
        // Resolved before anything is taken off the scene, so that an unknown name leaves the
        // current menu untouched.
        menu = initilizeMenu(uiName);
        if (!menu) {
            log()->error("changeMenu: no menu \"" + uiName + "\" in the level scene");
            return;
        }
    }
    std::any data = callerData;
    const bool otherShown = s_._curMenu != nullptr;
    if (isReturningMenu(uiName) && otherShown) {
        // The flag serves once: it is used up by the first returning menu opened over another,
        // which then gets empty data, neither the caller's nor a way back.
        if (s_.deacitveBackChangeMenu) {
            data = std::any();
            s_.deacitveBackChangeMenu = false;
        } else if (uiName != GameScene::RUN_OUT_BUBBLES_UINAME && uiName != GameScene::OUTRO_MENU_UINAME &&
                   s_._curMenu->uiName() != uiName) {
            // A dialog that re-enters itself (the store after a purchase) keeps the way back it
            // came with; named as its own way back, its close would only open it again.
            data = s_._curMenu->uiName();
        }
    }
    // The intro is for the level selected now: after a win's "Next" that is the next one, not
    // the level still running behind the outro.
    if (uiName == "introMenu/Intro" && MenuSession::get().selectLevelObj)
        data = CommonScene::transformLevelName(MenuSession::get().selectLevelObj->name);
    else if (uiName == "introMenu/Intro" || uiName == GameScene::PAUSE_MENU_UINAME)
        data = s_._world ? s_._world->levelName() : std::string();
    else if (uiName == GameScene::SEND_BONUS_UINAME)
        data = s_._bffFriends;

    // Reopening the menu on show passes through here too: its view is removed and added again
    // below. The parent checks matter because a view or the shared mask may not be on this scene
    // at the time.
    if (s_._curMenu) {
        if (auto v = s_._curMenu->view(); v && v->parent() == &s_) s_.removeChild(v.get());
        if (MenuSession::get().menuMask && MenuSession::get().menuMask->parent() == &s_)
            s_.removeChild(MenuSession::get().menuMask.get());
        IntroMenu::isPopup = false;
    }
    // An empty name only closes, so it stops here once the old view and mask are gone.
    if (uiName.empty()) {
        s_._curMenu.reset();
        return;
    }
    s_._curMenu = menu;
    // The data is handed over before the view is asked for and added, so the menu has it by the
    // time it joins the scene.
    menu->setData(data);
    auto view = menu->view();
    if (view) {
        s_.addChild(view);
        auto* ui = dynamic_cast<BaseUI*>(view.get());
        const bool dialog = ui && ui->isDialog();
        // Dialogs are fitted to the screen, and the great-job monkey with them although it need
        // not be a dialog; the ran-out-of-bubbles menu is left as it is even when it is one.
        if ((dialog || uiName == GameScene::GREAT_JOB_MONKEY_UINAME) && uiName != GameScene::RUN_OUT_BUBBLES_UINAME)
            GlobalValue::adjustSizeAndPosition(*view);
    }
    // The mask joins the scene after the menu's view, which is why toTop is called last.
    if (MenuSession::get().menuMask) {
        s_.addChild(MenuSession::get().menuMask);
        MenuSession::get().menuMask->setVisible(true);
    }
    menu->toTop();
}

void LevelMenus::setGamePause(bool value) {
    if (GameGlobal::gameTimer) {
        if (value)
            GameGlobal::gameTimer->stop();
        else
            GameGlobal::gameTimer->start();
    }
    // Set even when there is no timer, so the scene's flag follows the request in either case.
    s_._gamePause = value;
}

void LevelMenus::showHUD_Panel(const std::string& uiName) {
    // Without this hook no panel can move, so the background's touch state is left alone as well.
    if (!LevelFlowHooks::showPanel) return;
    auto shown = [](const std::shared_ptr<ILevelMenu>& p) {
        return p && LevelFlowHooks::panelShown && LevelFlowHooks::panelShown(*p);
    };
    if (uiName == GameScene::BFF_HUD_UINAME) {
        // The other panel is put away before the wanted one comes out, so the two are not out
        // together; the query hook has to be filled for this, since without it a panel counts as
        // closed.
        if (shown(s_._puHUD)) LevelFlowHooks::showPanel(*s_._puHUD, false);
        if (s_._bffHUD) LevelFlowHooks::showPanel(*s_._bffHUD, true);
    } else if (uiName == GameScene::POWER_UP_UINAME) {
        if (shown(s_._bffHUD)) LevelFlowHooks::showPanel(*s_._bffHUD, false);
        if (s_._puHUD) LevelFlowHooks::showPanel(*s_._puHUD, true);
    }
    setBackgroundTouchable();
}

void LevelMenus::setBackgroundTouchable() {
    auto shown = [](const std::shared_ptr<ILevelMenu>& p) {
        return p && LevelFlowHooks::panelShown && LevelFlowHooks::panelShown(*p);
    };
    // One panel out is enough to turn background touches off. With both closed, absent or unknown
    // for want of the hook, touches are on.
    setTouchable(!shown(s_._bffHUD) && !shown(s_._puHUD));
}

void LevelMenus::setTouchable(bool value) {
    if (s_._background) s_._background->setTouchable(value);
}

std::shared_ptr<ILevelMenu> LevelMenus::createFireSign() {
    // Made on first use and then shared until cleanUpFireSign. It is neither added to the scene
    // nor put in the menu cache here, so placing it is up to the caller.
    if (!s_._ballHUD) s_._ballHUD = makeMenu(GameScene::BALL_FIRE_UINAME, IN_GAME_MENUS);
    return s_._ballHUD;
}

void LevelMenus::cleanUpFireSign() {
    if (!s_._ballHUD) return;
    if (auto v = s_._ballHUD->view(); v && v->parent() == &s_) s_.removeChild(v.get());
    // Disposed only after its view has left the scene, then released, so that the next
    // createFireSign builds a new one. A second clean-up finds null and does nothing.
    s_._ballHUD->dispose();
    s_._ballHUD.reset();
}

} // namespace pondaro
