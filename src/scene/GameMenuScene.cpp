/*
 * Shows the menus outside a level, one current menu at a time. changeMenu first settles what data
 * the new menu is opened with, from the menu now showing and from MenuSession, then takes the menu
 * from the cache or creates it, and finally puts it on display. A full-screen menu replaces the
 * current one, while a dialog is laid over it with the mask in between. The state bar is a cached
 * menu too, but it is kept apart from the current one because it accompanies the region and level
 * menus.
 */
#include "scene/GameMenuScene.h"

#include <set>

#include "kit/GameSoundManager.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/ConfigManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "pellix/debug/Debug.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Image.h"
#include "scene/CommonScene.h"
#include "ui/base/BaseUI.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<GameMenuScene>();
    return logger;
}

// Dialogs that are told the menu to return to.
const std::set<std::string> kReturnToPrevious = {"outOfEnergy/OutOfEnergy",
                                                 "outOfCashAndCoins/OutOfCash",
                                                 "cashAndCoinMenu/CashCoins",
                                                 "bubbleFromFriends/bubblesFromFriends",
                                                 "FTUE/how_to_play",
                                                 "FTUE/power_ups_unlocked",
                                                 "helpMenu/what",
                                                 "settingMenu/setting",
                                                 "about/about",
                                                 "newBuyerPromotion/about_02"};
// When the region map is opened from one of these, it is told their id instead of being given the
// selected region.
const std::set<std::string> kRegionReturns = {"cashAndCoinMenu/CashCoins", "outOfCashAndCoins/OutOfCash",
                                              "FTUE/how_to_play", "settingMenu/setting", "slotMachine_all/SlotMachine"};
// Returning to the slot machine from one of these keeps the caller's data; from elsewhere it
// receives the id of the menu it was opened from.
const std::set<std::string> kSlotKeepData = {"cashAndCoinMenu/CashCoins", "slotMachine_all/SlotMachine",
                                             "newBuyerPromotion/about_02"};
} // namespace

GameMenuScene::GameMenuScene() = default;
GameMenuScene::~GameMenuScene() = default;

void GameMenuScene::init() {
    configResourceDic();
    _resource.clear();
}

// Doubles as the list of menus this scene can show: makeMenu refuses an id that has no entry here.
void GameMenuScene::configResourceDic() {
    _resourceDic.clear();
    for (const char* id : {LOGIN_MENU_UINAME, REGION_MENU_UINAME, STATE_MENU_UINAME, LEVEL_MENU_UINAME,
                           SLOT_MACHINE_UINAME, PAYOUT_TABLE_UINAME})
        _resourceDic[id] = "outGameMenus_vff";
    for (const char* id :
         {"helpMenu/what", "settingMenu/setting", "cashAndCoinMenu/CashCoins", "outOfEnergy/OutOfEnergy",
          "outOfCashAndCoins/OutOfCash", "introMenu/Intro", "bubbleFromFriends/bubblesFromFriends", "FTUE/how_to_play",
          "FTUE/power_ups_unlocked", "about/about", "newBuyerPromotion/about_02"})
        _resourceDic[id] = "sharedMenus_vff";
}

std::string GameMenuScene::resourceOf(const std::string& menuId) const {
    auto it = _resourceDic.find(menuId);
    return it == _resourceDic.end() ? std::string() : it->second;
}

// Only looks in the cache and returns nullptr for a menu not created yet; makeMenu does the
// creating.
std::shared_ptr<BaseUI> GameMenuScene::menu(const std::string& menuId) const {
    auto it = _menus.find(menuId);
    return it == _menus.end() ? nullptr : it->second;
}

// Throws for an id outside the table. The menu enters the cache only after its creation and
// resource id are done, so a creation that throws leaves no entry behind.
std::shared_ptr<BaseUI> GameMenuScene::makeMenu(const std::string& menuId) {
    std::string resourceId = resourceOf(menuId);
    if (resourceId.empty()) throw std::invalid_argument("The menu scene has no menu " + menuId);
    auto pack =
        GlobalValue::resManager ? GlobalValue::resManager->getReferenceAs<pellix::VffResource>(resourceId) : nullptr;
    auto ui = MenuClassTable::create(menuId, pack);
    ui->setResourceId(resourceId);
    _menus[menuId] = ui;
    return ui;
}

// With no menu showing this is an empty string, which is in none of the id sets above.
std::string GameMenuScene::currentId() const { return _curMenu ? _curMenu->uiName() : std::string(); }

void GameMenuScene::changeMenu(const std::string& menuId, const std::any& givenData) {
    pellix::Debug::LOG("GameMenuScene.changeMenu");
    // Closing the current menu does not touch the cache, so the same menu object comes back when
    // its id is asked for again.
    if (menuId.empty()) {
        if (_curMenu) _curMenu->removeFromParent();
        _curMenu.reset();
        return;
    }
    // Taken before _curMenu changes, as the rules below depend on the menu the player is coming
    // from.
    const std::string current = currentId();
    std::any data = givenData;
    if (kReturnToPrevious.count(menuId)) {
        // Settings opened from the region map get the region map's id. Opened again while already
        // showing, they keep the given data, so that a dialog does not become its own way back.
        if (_curMenu && current != menuId) data = current;
    } else if (menuId == LEVEL_MENU_UINAME) {
        // Replaces whatever the caller passed: the level page shows the region selected in the
        // session.
        data = MenuSession::get().selectRegionObj;
        if (GlobalValue::adManager) GlobalValue::adManager->resume();
    } else if (menuId == REGION_MENU_UINAME) {
        if (kRegionReturns.count(current)) {
            pellix::Debug::LOG("GameMenuScene.changeMenu: region map returns to " + current);
            data = current;
        } else {
            pellix::Debug::LOG("GameMenuScene.changeMenu: region map opens the selected region");
            data = MenuSession::get().selectRegionObj;
        }
    } else if (menuId == "introMenu/Intro") {
        // The intro gets the transformed level name, made from an empty name when no level is
        // selected. Ads pause here and resume when the level page opens.
        data = CommonScene::transformLevelName(
            MenuSession::get().selectLevelObj ? MenuSession::get().selectLevelObj->name : "");
        if (GlobalValue::adManager) GlobalValue::adManager->pause();
    } else if (menuId == SLOT_MACHINE_UINAME) {
        int variant =
            GlobalValue::experimentManager ? GlobalValue::experimentManager->getVariant(SLOT_MACHINE_EXPERIMENT) : 0;
        // Without an experiment manager the variant counts as 0, which keeps the machine closed.
        // Returning here, before the display is touched, leaves the current menu as it is.
        if (variant != 1) {
            log()->debug("GameMenuScene.changeMenu: not allowed to see slot machine");
            return;
        }
        if (!kSlotKeepData.count(current)) data = current;
    }

    auto ui = menu(menuId);
    if (!ui) ui = makeMenu(menuId);

    bool fullScreen = MenuClassTable::isFullScreen(menuId);
    // A dialog skips this, so that the menu it was opened from stays visible beneath it.
    if (_curMenu && current != menuId && fullScreen) {
        _curMenu->removeFromParent();
        // The mask is shared through MenuSession, so it is removed only when it hangs in this
        // scene.
        if (MenuSession::get().menuMask && MenuSession::get().menuMask->parent() == this)
            MenuSession::get().menuMask->removeFromParent();
    }
    // True only while no menu has been shown by this scene yet; it has to be worked out before
    // shownAny_ is set below.
    if (menuId == LOGIN_MENU_UINAME) data = !shownAny_;
    // Added ahead of the dialog, which is later raised to the top and so lies over the mask.
    if (!fullScreen && MenuSession::get().menuMask) addChild(MenuSession::get().menuMask);
    // The flag keeps the music from starting again on each menu change; stopReginMuisic clears it,
    // so the next change starts the music anew.
    if (!_isPlaying) {
        GameSoundManager::playMusic(REGION_MUSIC, GameSoundManager::LOOP_FOREVER);
        _isPlaying = true;
    }
    _curMenu = ui;
    shownAny_ = true;
    // The data goes in before the menu joins the display tree, so the menu has it by the time it
    // is shown.
    ui->setData(data);
    addChild(ui);
    if (ui->isDialog()) GlobalValue::adjustSizeAndPosition(*ui);
    ui->setTouchable(true);
    ui->toTop();

    if (menuId == REGION_MENU_UINAME || menuId == LEVEL_MENU_UINAME) {
        // The bar may already be in the cache from an earlier request by its own id; it is created
        // only when that lookup fails.
        if (!_stateMenu) _stateMenu = menu(STATE_MENU_UINAME);
        if (!_stateMenu) _stateMenu = makeMenu(STATE_MENU_UINAME);
        // Tells the bar which of the two menus it stands beside, on each change between them.
        _stateMenu->setData(menuId);
        if (_stateMenu->parent() != this) addChild(_stateMenu);
        // Raised after the menu itself, which was just brought to the top and would otherwise
        // cover the bar.
        _stateMenu->toTop();
    } else if (menuId == LOGIN_MENU_UINAME) {
        // The bar is only detached, so the next region or level menu gets the same one back.
        if (_stateMenu && _stateMenu->parent() == this) _stateMenu->removeFromParent();
    }
}

void GameMenuScene::stopReginMuisic() {
    GameSoundManager::closeMusic(REGION_MUSIC);
    _isPlaying = false;
}

// Switches touches for the state bar alone; the current menu is not affected.
void GameMenuScene::setInteractive(bool on) {
    if (_stateMenu) _stateMenu->setTouchable(on);
}

// Cached drawing of the menus is the display kit's business; the menus stay live either way.
void GameMenuScene::setChildFlatten() {}
void GameMenuScene::setChildUnflatten() {}

int GameMenuScene::getRegionCount() const { return countRegions(); }

void GameMenuScene::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Disposes just the menus that are detached. One still in the display tree is left to the tree
    // it hangs in.
    for (auto& [id, ui] : _menus)
        if (!ui->parent()) ui->dispose();
    _menus.clear();
    _curMenu.reset();
    _stateMenu.reset();
    _resourceDic.clear();
    pellix::BaseScene::dispose();
}

} // namespace pondaro
