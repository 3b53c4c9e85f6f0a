#include "scene/GameScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "app/GameMain.h"
#include "app/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "game/definition/HopperDef.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/DefaultGuideMode.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GMPlay.h"
#include "game/gamemode/GuideMode.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/objects/MonkeyShocked.h"
#include "game/objects/ShooterArt.h"
#include "game/world/FramePacer.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "logging/Logger.h"
#include "manager/ArtDialogManager.h"
#include "manager/ErrorManager.h"
#include "manager/GameSoundManager.h"
#include "manager/GameTweenManager.h"
#include "manager/TimerManager.h"
#include "pellix/Pellix.h"
#include "pellix/display/Animation.h"
#include "pellix/display/text/TextFilterParser.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "platform/display/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "scene/CommonScene.h"
#include "scene/ILevelMenu.h"
#include "scene/LevelFlowHooks.h"
#include "scene/LevelMenuRegistry.h"
#include "scene/LevelProfile.h"
#include "scene/MenuClassTable.h"
#include "scene/ShooterQueue.h"
#include "scene/ShooterVisuals.h"
#include "scene/LevelPowerUps.h"
#include "scene/AimController.h"
#include "scene/LevelSelection.h"
#include "ui/DesperateBuyMenu.h"
#include "ui/IntroMenu.h"
#include "ui/OutroMenu.h"
#include "ui/ScoreBarHUD.h"
#include "ui/base/BaseUI.h"
#include "ui/base/LevelMenuAdapter.h"

namespace pondaro {

namespace {

const std::string IN_GAME_MENUS = "inGameMenu_vff";
const std::string SHARED_MENUS = "sharedMenus_vff";

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

double extraHeight() {
    auto* root = pellix::Pellix::current();
    return root && root->tallFactor != 1 ? root->extraHeight : 0;
}

// Menus that are told where to return to.
bool isReturningMenu(const std::string& id) {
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

// The filter string of the warning label, as written ("flase" included: it means false).
const char* const WARNING_FILTER = "name:glowFilter,angle:45,blurX:8,blurY:8,strength:100,quality:low,color:0xfcd437,"
                                   "alpha:1,knockout:flase,inner:false,distance:15,hideObject:false";

} // namespace

// Here rather than in a file of its own: the scene is linked wherever the hooks are used.
void LevelFlowHooks::resetForTests() {
    createGuideMode = nullptr;
    startTutorial = nullptr;
    dismissTutorial = nullptr;
    showTutorialTrigger = nullptr;
    endTutorial = nullptr;
    setFireBall = nullptr;
    showTxt = nullptr;
    showPanel = nullptr;
    panelShown = nullptr;
    updateCloud = nullptr;
}

namespace {
[[maybe_unused]] const bool s_hooksResetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelFlowHooks", [] { LevelFlowHooks::resetForTests(); });
} // namespace

GameScene::GameScene(ResourceList resources)
    : pellix::BaseScene(std::move(resources)), queue_(std::make_unique<ShooterQueue>(*this)),
      visuals_(std::make_unique<ShooterVisuals>(*this)),
      powerUps_(std::make_unique<LevelPowerUps>(*this)),
      aim_(std::make_unique<AimController>(*this)) {}
GameScene::~GameScene() = default;

// ---------------------------------------------------------------------------------------------
// Set-up

void GameScene::init() {
    if (_built) return;
    _built = true;
    configResourceDic();
    _playBg = false;
    GameGlobal::gameScene = this;
    if (auto* root = pellix::Pellix::current(); root && root->tallFactor != 1)
        _deviceDisplayHeight = 960 + static_cast<int>(root->extraHeight);
    // Whatever the set-up meets (data the check let through, a piece that fails) ends in the way
    // back to the level page, never in a level half built behind the loading screen.
    try {
        if (!buildLevel()) return;
    } catch (const std::exception& e) {
        const std::string levelName = CommonScene::selectLevelObj ? CommonScene::selectLevelObj->name : std::string();
        leaveUnplayableLevel("level " + CommonScene::transformLevelName(levelName) + " cannot be set up: " + e.what());
        return;
    }
    LevelProfile::get().levelStarted();
}

bool GameScene::buildLevel() {
    if (!initializeState()) return false;
    _launcherBall.reset();
    _hopperBall.reset();
    _hopperToLauncher_migrate = _launcherToHopper_migrate = _hopperBall_migrate = _launcherBall_migrate = 0;

    addBackground();
    addChild(_inGameContainer);
    addGamePlayElement();
    if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) rack->rackGroup()->setTouchable(false);

    if (LevelFlowHooks::startTutorial) {
        _ftueSprite = LevelFlowHooks::startTutorial(_world->levelName());
        _tutorialStarted = true;
    }
    if (_ftueSprite) addChild(_ftueSprite);
    addHUD();

    _launcher->setAimingLineAngle(90);
    _launcherOverlay->setAimingLineAngle(90);
    _monkey->setAimingLineAngle(90);
    _launchInterval = LevelServices::get().getInt("gameSetting", "launchConfirmTime", 300);

    // The level timer is a frame listener of the loop and so runs before this update, which
    // the display kit's frame event drives: one order per frame in a window and headless.
    _em->addEventListener(this, platform::DisplayObject::ENTER_FRAME, [this](platform::Event&) { update(); });
    _em->addEventListener(_background.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) {
        if (auto* t = platform::TouchEvent::from(e)) onTouch(*t);
    });
    auto game = [this](void (GameScene::*fn)(GameEvent&)) {
        return [this, fn](platform::Event& e) {
            if (auto* g = dynamic_cast<GameEvent*>(&e)) (this->*fn)(*g);
        };
    };
    _em->addEventListener(this, GameEvent::MOUSE_FOLLOWER_STATE, game(&GameScene::onMouseFollowerStateChange));
    _em->addEventListener(this, GameEvent::MOUSE_FOLLOWER_SET_POSITION, game(&GameScene::onMouseFollowerSetPosition));
    _em->addEventListener(this, GameEvent::ON_FIRE_START_REQUESTED, game(&GameScene::_onFire));
    _em->addEventListener(this, GameEvent::EXTRA_FIRE_SHOT, game(&GameScene::fireShotPowerUp));
    _em->addEventListener(this, GameEvent::SCROLL_PEAK, [this](platform::Event&) { scrollPeakPowerUp(); });
    _em->addEventListener(this, GameEvent::PRECISION_GUIDE, game(&GameScene::precisionPowerUp));
    _em->addEventListener(this, GameEvent::RACK_DROPPED, game(&GameScene::onRackDropped));
    _em->addEventListener(this, GameEvent::TURN_COMPLETE, [this](platform::Event&) { redrawGuide(); });
    return true;
}

bool GameScene::loadLevelOrLeave(const std::string& levelName) {
    _world = std::make_shared<GameWorldLevel>();
    GameGlobal::world = _world.get();
    std::string fault = _world->setLevelName(levelName);
    if (fault.empty()) return true;
    _world->dispose();
    _world.reset();
    GameGlobal::world = nullptr;
    leaveUnplayableLevel(fault);
    return false;
}

void GameScene::leaveUnplayableLevel(const std::string& fault) {
    if (_setUpFailed) return;
    _setUpFailed = true;
    if (GlobalValue::errorManager) GlobalValue::errorManager->logError(fault);
    else log()->error(fault);
    // A level that never started costs nothing.
    LevelProfile::get().levelNotStarted();
    // Not from inside the scene's own set-up: the level page opens on the next turn.
    platform::MainLoop::instance().post([] {
        GameMain* main = GameMain::instanceOrNull();
        if (!main) return;
        main->changeMenu(LEVEL_PAGE_UINAME, GameMain::GAME_MENU_SCENE);
        ArtDialogManager::showAlert(GlobalValue::locString("$Error"), GlobalValue::locString("$LevelNotPlayable"),
                                    GlobalValue::locString("$OK"));
    });
}

bool GameScene::initializeState() {
    _balls.clear();
    GameWorldLevel::SCALE_DELTA = 12;
    GameWorldLevel::MIGRATE_DELTA = 36;
    scrollPeakStart = false;
    GameGlobal::tweenManager = nullptr;
    auto tweens = std::make_shared<GameTweenManager>();
    _tweens = tweens;
    GameGlobal::tweenManager = tweens.get();
    _undo = std::make_shared<GameRackUndoManager>();
    GameGlobal::gameRackUndoManager = _undo.get();

    const std::string levelName = CommonScene::selectLevelObj ? CommonScene::selectLevelObj->name : std::string();
    if (!loadLevelOrLeave(levelName)) return false;
    _world->initializeLevel();

    setGamePause(false);
    LevelProfile& profile = LevelProfile::get();
    if (profile.powerUpStock(LevelProfile::EXTRA_BUBBLES) >= 1) {
        _world->extraBubblesUsed = true;
        profile.updatePowerUp(LevelProfile::EXTRA_BUBBLES, -1);
        _world->setBubbleCounter(_world->bubbleCounter() + 5);
    }
    _scrollPeakNum = profile.powerUpStock(LevelProfile::SCROLL_PEAK);

    _launchTime = 0;
    _startAddBall = true;
    _canFire = true;
    _touchEnable = true;
    _levelComplete = false;
    _ballQueue.clear();
    if (HopperDef* hopper = _world->hopperDef())
        hopper->initializeQueue(_ballQueue, _world->bubbleCounter(), true);
    else if (LevelDef* def = _world->levelDef(); def && def->hopperDef())
        def->hopperDef()->initializeQueue(_ballQueue, _world->bubbleCounter(), true);
    profile.initDesperateBuyNeedCash();
    _ballCollision = std::make_shared<BallCollision>();
    return true;
}

void GameScene::addBackground() {
    _background = std::make_shared<platform::Sprite>();
    _background->setName("background");
    _background->setY(static_cast<float>(_backGroundYPos));
    // Takes the touches of the whole field even where the picture is missing.
    auto catcher = std::make_shared<platform::Quad>(static_cast<float>(_deviceDisplayWidth),
                                                    static_cast<float>(_deviceDisplayHeight + 28), 0x000000);
    catcher->setAlpha(0);
    _background->addChild(catcher);
    if (GameMain* main = GameMain::instanceOrNull(); main && main->commonScene() && main->commonScene()->ingameBg()) {
        const auto& shared = main->commonScene()->ingameBg();
        auto bg = std::make_shared<platform::Image>(shared->texture());
        bg->setWidth(shared->width());
        bg->setHeight(shared->height());
        bg->setTouchable(false);
        _background->addChild(bg);
    }
    addChild(_background);
    _background->flatten();

    _inGameContainer = std::make_shared<platform::Sprite>();
    _inGameContainer->setName("inGameContainer");
    _inGameContainer->setTouchable(false);
    LevelProfile& profile = LevelProfile::get();
    std::string guide = "DefaultGuideMode";
    if (profile.powerUpStock(LevelProfile::EXTENDED_GUIDE) >= 1) {
        _world->precisionGuideUsed = true;
        profile.updatePowerUp(LevelProfile::EXTENDED_GUIDE, -1);
        guide = "PrecisionGuideMode";
    }
    if (LevelFlowHooks::createGuideMode) _guideMode = LevelFlowHooks::createGuideMode(guide);
    if (_guideMode) {
        _guideMode->setBallRack(GameGlobal::ballRack);
        _guideMode->setColor("orange");
        _guideMode->setTouchable(false);
        _inGameContainer->addChildAt(_guideMode, 0);
    }
}

void GameScene::addGamePlayElement() {
    addLauncher();
    addMonkey();
    _pinRack = std::make_shared<PinRack>();
    if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) {
        auto group = std::static_pointer_cast<platform::DisplayObject>(rack->rackGroup()->shared_from_this());
        _inGameContainer->addChild(group);
    }
    _hummingbirdContainer = std::make_shared<platform::Sprite>();
    _hummingbirdContainer->setTouchable(false);
    _hummingbirdContainer->setX(static_cast<float>(GameWorldLevel::MONKEY_X));
    _hummingbirdContainer->setY(static_cast<float>(GameWorldLevel::WORLD_HEIGHT() / 2));
    _inGameContainer->addChild(_hummingbirdContainer);
    addBasketOverlay();
    if (!_cloudLayer) {
        _cloudLayer = std::make_shared<platform::Sprite>();
        _cloudLayer->setTouchable(false);
    }
    _inGameContainer->addChild(_cloudLayer);

    if (!_warningTxt) {
        _warningTxt = std::make_shared<platform::TextField>(300.f, 200.f, "", "Tiki-Island", 70.f, 0xFF6C00, true);
        _warningTxt->setFilters(pellix::TextFilterParser::makeFilters(WARNING_FILTER));
        _warningTxt->setTouchable(false);
    }
    auto* root = pellix::Pellix::current();
    if (root && root->fatFactor != 1) {
        _inGameContainer->setScaleX(static_cast<float>(root->fatFactor));
        _inGameContainer->setX(static_cast<float>(_deviceDisplayWidth * (1 - root->fatFactor) / 2));
    }
    if (root && root->tallFactor != 1) _inGameContainer->setScaleY(static_cast<float>(root->tallFactor));
}

std::shared_ptr<ILevelMenu> GameScene::makeMenu(const std::string& uiName, const std::string& resourceId) {
    if (auto made = LevelMenuRegistry::create(uiName, resourceId)) return made;
    auto pack = GlobalValue::resManager ? GlobalValue::resManager->getReferenceAs<pellix::VffResource>(resourceId, false)
                                        : nullptr;
    auto menu = MenuClassTable::create(uiName, pack);
    menu->setResourceId(resourceId);
    return std::make_shared<LevelMenuAdapter>(menu);
}

namespace {
// Until the level flow's HUD classes are registered, a HUD piece shows its clip with its side
// panel closed, as the piece itself starts.
void closeFallbackPanels(ILevelMenu& hud) {
    auto* adapter = dynamic_cast<LevelMenuAdapter*>(&hud);
    if (!adapter || !adapter->menu()) return;
    static const std::map<std::string, std::vector<std::vector<std::string>>> closed = {
        {"BubbleFromFriends/hud_bff_bg", {{"HUD_bff"}, {"button_tab_left", "lock_small.png"}}},
        {"powerUp/ingame_powerup_bg", {{"ingame_powerup_bg_ani"}, {"HUD_tab_right", "lock"}}}};
    auto it = closed.find(hud.uiName());
    if (it == closed.end()) return;
    std::function<std::shared_ptr<platform::DisplayObject>(platform::DisplayObjectContainer*, const std::string&)> find =
        [&find](platform::DisplayObjectContainer* c, const std::string& name) -> std::shared_ptr<platform::DisplayObject> {
        if (!c) return nullptr;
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
            at = dynamic_cast<platform::DisplayObjectContainer*>(found.get());
            if (!found) break;
        }
        if (found) found->setVisible(false);
    }
}
} // namespace

void GameScene::addHUD() {
    auto add = [this](const std::string& name) {
        auto hud = makeMenu(name, IN_GAME_MENUS);
        closeFallbackPanels(*hud);
        if (auto v = hud->view()) addChild(v);
        _menus[name] = hud;
        return hud;
    };
    _gbHUD = add(GAME_BUTTON_UINAME);
    _sbHUD = add(SCORE_BAR_UINAME);
    if (auto v = _sbHUD->view()) GlobalValue::adjustSizeAndPosition(*v);
    _sbHUD->toTop();
    _bffHUD = add(BFF_HUD_UINAME);
    if (auto v = _bffHUD->view()) GlobalValue::adjustSizeAndPositionAgainstLeft(*v);
    _puHUD = add(POWER_UP_UINAME);
    if (auto v = _puHUD->view()) GlobalValue::adjustSizeAndPositionAgainstRight(*v);
}

void GameScene::configResourceDic() {
    _resourceDic = {{"outroMenu/Outro_page", IN_GAME_MENUS},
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

// ---------------------------------------------------------------------------------------------
// Menus

std::shared_ptr<ILevelMenu> GameScene::initilizeMenu(const std::string& uiName) {
    auto it = _menus.find(uiName);
    if (it != _menus.end()) return it->second;
    auto res = _resourceDic.find(uiName);
    if (res == _resourceDic.end()) return nullptr;
    auto menu = makeMenu(uiName, res->second);
    _menus[uiName] = menu;
    return menu;
}

void GameScene::changeMenu(const std::string& uiName, const std::any& callerData) {
    std::shared_ptr<ILevelMenu> menu;
    if (!uiName.empty()) {
        menu = initilizeMenu(uiName);
        if (!menu) {
            log()->error("changeMenu: no menu \"" + uiName + "\" in the level scene");
            return;
        }
    }
    std::any data = callerData;
    const bool otherShown = _curMenu != nullptr;
    if (isReturningMenu(uiName) && otherShown) {
        if (deacitveBackChangeMenu) {
            data = std::any();
            deacitveBackChangeMenu = false;
        } else if (uiName != RUN_OUT_BUBBLES_UINAME && uiName != OUTRO_MENU_UINAME) {
            data = _curMenu->uiName();
        }
    }
    // The intro is for the level selected now: after a win's "Next" that is the next one, not
    // the level still running behind the outro.
    if (uiName == "introMenu/Intro" && CommonScene::selectLevelObj)
        data = CommonScene::transformLevelName(CommonScene::selectLevelObj->name);
    else if (uiName == "introMenu/Intro" || uiName == PAUSE_MENU_UINAME)
        data = _world ? _world->levelName() : std::string();
    else if (uiName == SEND_BONUS_UINAME)
        data = _bffFriends;

    if (_curMenu) {
        if (auto v = _curMenu->view(); v && v->parent() == this) removeChild(v.get());
        if (CommonScene::menuMask && CommonScene::menuMask->parent() == this) removeChild(CommonScene::menuMask.get());
        IntroMenu::isPopup = false;
    }
    if (uiName.empty()) {
        _curMenu.reset();
        return;
    }
    _curMenu = menu;
    menu->setData(data);
    auto view = menu->view();
    if (view) {
        addChild(view);
        auto* ui = dynamic_cast<BaseUI*>(view.get());
        const bool dialog = ui && ui->isDialog();
        if ((dialog || uiName == GREAT_JOB_MONKEY_UINAME) && uiName != RUN_OUT_BUBBLES_UINAME)
            GlobalValue::adjustSizeAndPosition(*view);
    }
    if (CommonScene::menuMask) {
        addChild(CommonScene::menuMask);
        CommonScene::menuMask->setVisible(true);
    }
    menu->toTop();
}

void GameScene::setGamePause(bool value) {
    if (GameGlobal::gameTimer) {
        if (value) GameGlobal::gameTimer->stop();
        else GameGlobal::gameTimer->start();
    }
    _gamePause = value;
}

void GameScene::showHUD_Panel(const std::string& uiName) {
    if (!LevelFlowHooks::showPanel) return;
    auto shown = [](const std::shared_ptr<ILevelMenu>& p) {
        return p && LevelFlowHooks::panelShown && LevelFlowHooks::panelShown(*p);
    };
    if (uiName == BFF_HUD_UINAME) {
        if (shown(_puHUD)) LevelFlowHooks::showPanel(*_puHUD, false);
        if (_bffHUD) LevelFlowHooks::showPanel(*_bffHUD, true);
    } else if (uiName == POWER_UP_UINAME) {
        if (shown(_bffHUD)) LevelFlowHooks::showPanel(*_bffHUD, false);
        if (_puHUD) LevelFlowHooks::showPanel(*_puHUD, true);
    }
    setBackgroundTouchable();
}

void GameScene::setBackgroundTouchable() {
    auto shown = [](const std::shared_ptr<ILevelMenu>& p) {
        return p && LevelFlowHooks::panelShown && LevelFlowHooks::panelShown(*p);
    };
    setTouchable(!shown(_bffHUD) && !shown(_puHUD));
}

void GameScene::setTouchable(bool value) {
    if (_background) _background->setTouchable(value);
}

std::shared_ptr<ILevelMenu> GameScene::createFireSign() {
    if (!_ballHUD) _ballHUD = makeMenu(BALL_FIRE_UINAME, IN_GAME_MENUS);
    return _ballHUD;
}

void GameScene::cleanUpFireSign() {
    if (!_ballHUD) return;
    if (auto v = _ballHUD->view(); v && v->parent() == this) removeChild(v.get());
    _ballHUD->dispose();
    _ballHUD.reset();
}

// ---------------------------------------------------------------------------------------------
// Outro, next level, friends, coins

int GameScene::getPoints() const {
    return _world && _world->scoreManager() ? _world->scoreManager()->levelScore() : 0;
}

void GameScene::showOutro(int points, bool winMode, int lostReason) {
    _levelComplete = true;
    GameSoundManager::closeMusic("bg_1");
    if (_outroShow) return;
    LevelProfile& profile = LevelProfile::get();
    if (!winMode) {
        // Nothing opens while the loss dialog counts down, or (but for a poacher) while bubbles remain:
        // the level-end report waits for the call that opens something.
        auto it = _menus.find(RUN_OUT_BUBBLES_UINAME);
        // Whether the level screens register the dialog itself or through the menu table.
        auto desperate = it != _menus.end() ? std::dynamic_pointer_cast<DesperateBuyMenu>(it->second->view()) : nullptr;
        if (desperate && desperate->timerId != -1) {
            log()->debug("Desperate buy twice");
            return;
        }
        if (bubbleCount() > 0 && lostReason != GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER) {
            log()->debug("Desperate buy already");
            return;
        }
    }
    if (_world) _world->levelEndedStats(lostReason);
    checkIfHasUseScrollPeak();
    if (!GlobalValue::hasRated && !GlobalValue::isNeverRate) {
        const std::string name = CommonScene::selectLevelObj ? CommonScene::selectLevelObj->name : std::string();
        const std::string number = name.size() > 6 ? name.substr(6) : std::string();
        GlobalValue::hasPassSpecialLevel = winMode && (number == "5" || number == "9");
        profile.shouldShowRateNow(winMode);
    }
    if (winMode) {
        unsigned stars = 0;
        if (_world && _world->scoreManager()) stars = _world->scoreManager()->getStarLevel(static_cast<unsigned>(std::max(0, points)));
        profile.onWinGame(points, stars);
        profile.saveProfile();
        _outroShow = true;
        showOutroMenu(stars);
        return;
    }
    profile.saveProfile();
    _outroShow = true;
    _lostReason = lostReason;
    playSound("sfx_level_Fail");
    if (_world) _world->setGameOverFlag(true);
    const std::string text = GlobalValue::locString("$lose_describe" + std::to_string(lostReason));
    if (GameMain* main = GameMain::instanceOrNull(); main && main->currentSceneName() == GameMain::GAME_SCENE)
        main->changeMenu(RUN_OUT_BUBBLES_UINAME, GameMain::GAME_SCENE, text);
    else
        changeMenu(RUN_OUT_BUBBLES_UINAME, text);
}

void GameScene::showOutroMenu(unsigned stars) {
    auto open = [this](const std::string& id, const std::any& data) {
        if (GameMain* main = GameMain::instanceOrNull(); main && main->currentSceneName() == GameMain::GAME_SCENE)
            main->changeMenu(id, GameMain::GAME_SCENE, data);
        else
            changeMenu(id, data);
    };
    open(GREAT_JOB_MONKEY_UINAME, stars);
    auto it = _menus.find(GREAT_JOB_MONKEY_UINAME);
    if (it == _menus.end()) return;
    auto view = it->second->view();
    playSound("sfx_level_Success");
    auto done = [this, stars, open] {
        playSound("sfx_chimp_06");
        if (!GameGlobal::gameTimer) return;
        _greatJobDelay = GameGlobal::gameTimer->delayCallBack(
            [this, stars, open] {
                _greatJobDelay = -1;
                OutroMenu::VIEW_TYPE = 1;
                open(_bffFriends.empty() ? OUTRO_MENU_UINAME : SEND_BONUS_UINAME, stars);
            },
            2000, true);
    };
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

void GameScene::checkIfHasUseScrollPeak() {
    // At most one scroll peak is taken for a level, however often the end is reported.
    if (_scrollPeakTaken) return;
    LevelProfile& profile = LevelProfile::get();
    int stock = profile.powerUpStock(LevelProfile::SCROLL_PEAK);
    if (stock == _scrollPeakNum && stock >= 1) {
        profile.updatePowerUp(LevelProfile::SCROLL_PEAK, -1);
        _scrollPeakTaken = true;
    }
    _scrollPeakNum = profile.powerUpStock(LevelProfile::SCROLL_PEAK);
}

void GameScene::setNextLevel() {
    CommonScene::unlockNewRegion = false;
    auto region = CommonScene::selectRegionObj;
    auto level = CommonScene::selectLevelObj;
    if (!region || !level) return;
    const int n = level->levelIndex;
    const int r = region->regionIndex;
    if (n + 1 > static_cast<int>(region->levelVect.size())) {
        // The player's own map knows which regions the win unlocked; the table's copy is for
        // a level entered without a profile.
        const auto& regions = GlobalValue::playerProManager && !GlobalValue::playerProManager->myRegionData().empty()
                                  ? GlobalValue::playerProManager->myRegionData()
                                  : LevelSelection::regions;
        if (r + 1 > static_cast<int>(regions.size())) return;
        auto next = regions[static_cast<size_t>(r)];
        if (!next || next->regionLocked || next->levelVect.empty()) return;
        CommonScene::unlockNewRegion = true;
        CommonScene::selectRegionObj = next;
        CommonScene::selectLevelObj = next->levelVect.front();
        return;
    }
    if (n >= 0 && n < static_cast<int>(region->levelVect.size()) && region->levelVect[static_cast<size_t>(n)])
        CommonScene::selectLevelObj = region->levelVect[static_cast<size_t>(n)];
}

void GameScene::settleFriendBook() {
    if (!_friendBallLaunched) return;
    for (auto& f : _bffFriends)
        if (f.points == -1) f.points = getPoints() - _prevScore;
    _friendBallLaunched = false;
}

void GameScene::onRackDropped(GameEvent&) { settleFriendBook(); }
void GameScene::checkBubbleScore() { settleFriendBook(); }

int GameScene::bubbleCount() const { return _world ? _world->bubbleCounter() : 0; }

void GameScene::updateCounterText() {
    if (_bubbleCounterTxt) _bubbleCounterTxt->setText(std::to_string(bubbleCount()));
}

void GameScene::addCoins(int num) {
    if (!_world || !GameGlobal::ballFactory || num <= 0) return;
    LaunchQueue::Queue coins;
    for (int i = 0; i < num; ++i) coins.push_back(LaunchQueue::entry(Ball::TYPE_COIN, GameGlobal::ballFactory->getRandomColor()));
    // At the tail, so that with the count set to num the coins are the next balls served.
    LaunchQueue::appendAtTail(_ballQueue, coins);
    _world->setBubbleCounter(num);
    updateCounterText();
    startSequence();
}

void GameScene::addBallToArray(const std::shared_ptr<Ball>& ball) {
    if (!ball) return;
    if (std::find(_balls.begin(), _balls.end(), ball) == _balls.end()) _balls.push_back(ball);
    if (!ball->parent()) {
        if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) rack->rackGroup()->addChild(ball);
    }
}

void GameScene::clearBallArr() {
    auto balls = std::move(_balls);
    _balls.clear();
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) (*it)->dispose();
}

void GameScene::addCloud(const std::shared_ptr<Cloud>& cloud) {
    if (!cloud) return;
    if (!_cloudLayer) {
        _cloudLayer = std::make_shared<platform::Sprite>();
        _cloudLayer->setTouchable(false);
        if (_inGameContainer) _inGameContainer->addChild(_cloudLayer);
    }
    _cloudLayer->addChild(cloud);
}

void GameScene::removeCloud(Cloud* cloud) {
    if (_cloudLayer && cloud && cloud->parent() == _cloudLayer.get()) _cloudLayer->removeChild(cloud);
}

void GameScene::setPosition(double rackPos, double yPos) {
    if (_background) _background->setY(static_cast<float>(yPos - 14));
    const double y = GameWorldLevel::MONKEY_Y() + yPos;
    if (_monkey) _monkey->setY(static_cast<float>(y));
    if (_launcher) _launcher->setY(static_cast<float>(y));
    if (_launcherOverlay) _launcherOverlay->setY(static_cast<float>(y));
    if (GameGlobal::ballRack) GameGlobal::ballRack->setSlidePosition(rackPos);
}

void GameScene::playSound(const std::string& id) { LevelServices::get().playSound(id); }

double GameScene::extraHeightE() const { return extraHeight(); }

// ---------------------------------------------------------------------------------------------
// Teardown

void GameScene::dispose() {
    if (_disposedScene) return;
    _disposedScene = true;
    if (!_built) {
        clearBallArr();
        pellix::BaseScene::dispose();
        return;
    }
    setGamePause(false);
    scrollPeakStart = false;
    if (GameGlobal::smokeStarted) {
        GameEvent e(GameEvent::ON_SMOKING_ENDED);
        dispatchEvent(e);
    }
    cancelAddBallTimers();
    if (GameGlobal::gameTimer && _removeBallTimer != -1) GameGlobal::gameTimer->removeCallBack(_removeBallTimer);
    _removeBallTimer = -1;
    if (_launcher) _launcher->dispose();
    if (_pinRack) {
        // The world's modes still clean up when it goes below; they must not reach a freed rack.
        if (_world) _world->setPinRack(nullptr);
        _pinRack->disappearAll(false);
        _pinRack->dispose();
        _pinRack.reset();
    }
    if (_world) {
        _world->dispose();
        _world.reset();
    }
    GameGlobal::world = nullptr;
    dropLauncherRefs();
    if (_guideMode) {
        _guideMode->cleanup();
        _guideMode->removeFromParent();
        _guideMode.reset();
    }
    if (_tutorialStarted && LevelFlowHooks::endTutorial) LevelFlowHooks::endTutorial();
    _ftueSprite.reset();
    GameGlobal::ftue = nullptr;
    _ballQueue.clear();
    if (_bubbleCounterTxt) {
        _bubbleCounterTxt->setText("");
        _bubbleCounterTxt->dispose();
        _bubbleCounterTxt.reset();
    }
    if (_ballCollision) _ballCollision->dispose();
    _ballCollision.reset();
    if (auto* scoreBar = dynamic_cast<ScoreBarHUD*>(_sbHUD.get())) scoreBar->disposeTimer();
    for (auto& [name, menu] : _menus) {
        auto v = menu->view();
        if (!v || !v->stage()) menu->dispose();
    }
    _menus.clear();
    _curMenu.reset();
    _gbHUD.reset();
    _sbHUD.reset();
    _bffHUD.reset();
    _puHUD.reset();
    cleanUpFireSign();
    _resourceDic.clear();
    if (_monkey) _monkey->dispose();
    if (_monkeyShocked) _monkeyShocked->dispose();
    if (GameGlobal::ballRack) GameGlobal::ballRack = nullptr;
    if (_undo) {
        _undo.reset();
        GameGlobal::gameRackUndoManager = nullptr;
    }
    if (GameGlobal::GamePlay) GameGlobal::GamePlay->removeDelayShowDesperateBuyTimer();
    GameGlobal::GamePlay = nullptr;
    GameGlobal::gameModeFire = nullptr;
    if (_hummingbirdContainer) _hummingbirdContainer->dispose();
    if (_launcherOverlay) _launcherOverlay->dispose();
    if (_warningTxt) _warningTxt->dispose();
    _bffFriends.clear();
    if (basketEffectSprite) basketEffectSprite->dispose();
    if (txtEffectSprite) txtEffectSprite->dispose();
    releaseBasketHoneyOverlay();
    if (GameGlobal::gameTimer) {
        LevelServices::get().disposeLevelTimer(*GameGlobal::gameTimer);
        GameGlobal::gameTimer.reset();
    }
    if (_background) _background->dispose();
    if (_basketOverlaySprite) _basketOverlaySprite->dispose();
    if (_basketOverlaySprite2) _basketOverlaySprite2->dispose();
    if (_ballIndicatorSprite) _ballIndicatorSprite->dispose();
    if (_inGameContainer) _inGameContainer->dispose();
    platform::Juggler::main().purge();
    pellix::BaseScene::dispose();
    if (_tweens) _tweens->removeAll();
    GameGlobal::tweenManager = nullptr;
    _tweens.reset();
    if (GameGlobal::gameScene == this) GameGlobal::gameScene = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Touch aiming
// The aim is AimController's.

void GameScene::onTouch(platform::TouchEvent& touchEvent) { aim_->onTouch(touchEvent); }
void GameScene::onMouseMove(const platform::Touch& touch) { aim_->onMouseMove(touch); }
void GameScene::realMove(double dx, double dy) { aim_->realMove(dx, dy); }
Vector2 GameScene::computeNormalizedAimVector(double dx, double dy) const {
    return aim_->computeNormalizedAimVector(dx, dy);
}
void GameScene::onMouseDown() { aim_->onMouseDown(); }
void GameScene::onMouseFollowerStateChange(GameEvent& gameEvent) { aim_->onMouseFollowerStateChange(gameEvent); }
void GameScene::onMouseFollowerSetPosition(GameEvent& gameEvent) { aim_->onMouseFollowerSetPosition(gameEvent); }
void GameScene::redrawGuide() { aim_->redrawGuide(); }

// ---------------------------------------------------------------------------------------------
// Frame update

void GameScene::update() {
    if (!_built || _disposedScene || _setUpFailed || !_world) return;
    if (_firstFrame) {
        _firstFrame = false;
        playSound("sfx_chimp_07");
        GameSoundManager::playMusic("bg_1", 200);
        _playBg = true;
    }
    if (!_pacer) _pacer = std::make_unique<FramePacer>(platform::MainLoop::instance().clock());
    double step = _pacer->step(GameGlobal::fixedFramerate, GlobalValue::isSlowDevice());
    if (GameGlobal::frameStepMode) {
        if (GameGlobal::frameStep) GameGlobal::frameStep = false;
        else step = 0;
    }
    GameGlobal::deltaTime = step;

    if (_redrawGuide) {
        if (_ballCollision)
            _ballCollision->refreshCollision({_aimingLine.x1, _aimingLine.y1, _aimingLine.x2, _aimingLine.y2});
        if (_guideMode)
            _guideMode->draw(_aimingLine.x1, _aimingLine.y1, _aimingLine.x2, _aimingLine.y2, _ballDir.x, _ballDir.y);
        _redrawGuide = false;
    }
    if (_gamePause) return;
    if (GameGlobal::tweenManager) GameGlobal::tweenManager->updateAll();
    if (scrollPeakStart) return;

    BallRack* rack = GameGlobal::ballRack;
    GameObject* group = rack ? rack->rackGroup() : nullptr;
    for (size_t i = _balls.size(); i-- > 0;) {
        if (i >= _balls.size()) continue;
        auto ball = _balls[i];
        if (!ball) continue;
        if (ball->physicsMode() == Ball::PHYSICS_DROPPING && !ball->anim && !ball->bitmap()) {
            ball->detachFromRack();
            _balls.erase(_balls.begin() + static_cast<long>(i));
            continue;
        }
        if (!rack || !group) continue;
        if (ball->parent() == group) {
            if (ball->y() + rack->slidePosition() < 0 && rack->canFire()) group->removeChild(ball.get());
        } else if (!ball->parent() && !ball->isRemoved()) {
            bool back = !rack->canFire() ? ball->y() + rack->slideDesiredY() >= 0 : ball->y() + rack->slidePosition() >= 0;
            if (back) {
                bool onTop = ball->name() != Ball::TYPE_STANDARD || ball->colorChanger || ball->_spawned;
                if (onTop) group->addChild(ball);
                else group->addChildAt(ball, 0);
            }
        }
    }

    const double E = extraHeight();
    for (size_t i = _balls.size(); i-- > 0;) {
        if (i >= _balls.size()) continue;
        auto ball = _balls[i];
        if (!ball) continue;
        if (_world->isBonusRound() && ball->name() == Ball::TYPE_COIN)
            ball->setVisible(!(ball->y() > 670 && ball->physicsMode() != Ball::PHYSICS_DROPPING));
        auto* parent = ball->parent();
        if (ball->physicsMode() != Ball::PHYSICS_INACTIVE || (parent && parent != group)) {
            ball->update(GameGlobal::deltaTime);
            ball->rendering(GameGlobal::deltaTime);
        }
        parent = ball->parent();
        if (parent && parent != group) {
            if (ball->y() < 600 + E || ball->x() < 255 || ball->x() > 395) {
                if (ball->physicsMode() == Ball::PHYSICS_DROPPING && group) group->addChild(ball);
            } else if (ball->y() > 600 + E && ball->y() < 750 + E) {
                if (parent == _launchBallSprite.get() && _inGameContainer && _launcherOverlay) {
                    int at = _inGameContainer->getChildIndex(_launcherOverlay.get());
                    if (at >= 0) _inGameContainer->addChildAt(ball, at);
                }
            } else if (ball->y() > 750 + E) {
                if (ball->physicsMode() == Ball::PHYSICS_INACTIVE && parent == _inGameContainer.get() && _launchBallSprite)
                    _launchBallSprite->addChild(ball);
            }
        }
        if (ball->isRemoved()) {
            auto it = std::find(_balls.begin(), _balls.end(), ball);
            if (it != _balls.end()) _balls.erase(it);
        }
    }
    if (_cloudLayer) {
        auto clouds = _cloudLayer->children();
        for (auto& c : clouds)
            if (auto* cloud = dynamic_cast<Cloud*>(c.get()); cloud && LevelFlowHooks::updateCloud)
                LevelFlowHooks::updateCloud(*cloud, GameGlobal::deltaTime);
    }
    if (GameGlobal::GamePlay) GameGlobal::GamePlay->update();
    if (_world) _world->update(GameGlobal::deltaTime);
    updateSpecialBalls();
}

// ---------------------------------------------------------------------------------------------
// Launcher and hopper queue
// The shooter's queue, its shots and its insertions are ShooterQueue's.

void GameScene::addLauncher() { queue_->addLauncher(); }
void GameScene::startSequence() { queue_->startSequence(); }
Ball* GameScene::getNextBall() { return queue_->getNextBall(); }
void GameScene::addNewBallToHopper(bool doScale, bool isFirst) { queue_->addNewBallToHopper(doScale, isFirst); }
void GameScene::addBallToHopper(const std::shared_ptr<Ball>& ball, bool doScale) {
    queue_->addBallToHopper(ball, doScale);
}
void GameScene::addNewBallToLauncher(const std::shared_ptr<Ball>& ball, bool doScale) {
    queue_->addNewBallToLauncher(ball, doScale);
}
void GameScene::moveBallFromHopperToLauncher() { queue_->moveBallFromHopperToLauncher(); }
void GameScene::moveBallFromLauncherToHopper() { queue_->moveBallFromLauncherToHopper(); }
void GameScene::migrateBallToLauncher(const BallRef& ball) { queue_->migrateBallToLauncher(ball); }
void GameScene::migrateBallToHopper(const BallRef& ball) { queue_->migrateBallToHopper(ball); }
Ball* GameScene::getBallFromLauncher() const { return queue_->getBallFromLauncher(); }
Ball* GameScene::getBallFromHopper() const { return queue_->getBallFromHopper(); }
Ball* GameScene::launcherBall() const { return queue_->launcherBall(); }
Ball* GameScene::hopperBall() const { return queue_->hopperBall(); }
bool GameScene::launchBall(bool force) { return queue_->launchBall(force); }
void GameScene::showLowBubbleCountWarning(int bubblesRemaining) { queue_->showLowBubbleCountWarning(bubblesRemaining); }
void GameScene::updateSpecialBalls() { queue_->updateSpecialBalls(); }
bool GameScene::swapBalls() { return queue_->swapBalls(); }
void GameScene::dropLauncherRefs() { queue_->dropLauncherRefs(); }
void GameScene::cancelAddBallTimers() { queue_->cancelAddBallTimers(); }
void GameScene::_addBall(double a0) { queue_->_addBall(a0); }
void GameScene::addFireBallToHopper(bool a0, int add) { queue_->addFireBallToHopper(a0, add); }
void GameScene::_onFire(GameEvent& a0) { queue_->_onFire(a0); }
void GameScene::addUndoBall() { queue_->addUndoBall(); }
Vector2 GameScene::currentBallPosition() const { return queue_->currentBallPosition(); }
Ball* GameScene::bumpFireBall() { return queue_->bumpFireBall(); }
void GameScene::removeLaunchBalls(int ballsToRemove) { queue_->removeLaunchBalls(ballsToRemove); }
void GameScene::removeLaunchBall() { queue_->removeLaunchBall(); }
void GameScene::backToGame(bool addBall) { queue_->backToGame(addBall); }
bool GameScene::checkLaucherBallSpecial() const { return queue_->checkLaucherBallSpecial(); }
Ball* GameScene::launchBonusBall() { return queue_->launchBonusBall(); }
Ball* GameScene::launchFountainBall() { return queue_->launchFountainBall(); }

// ---------------------------------------------------------------------------------------------
// Power-ups, friend bubbles, special launches and overlays
// The power-ups and the friends' bubbles are LevelPowerUps'.

void GameScene::fireShotPowerUp(GameEvent& a0) { powerUps_->fireShotPowerUp(a0); }
void GameScene::precisionPowerUp(GameEvent& a0) { powerUps_->precisionPowerUp(a0); }
void GameScene::scrollPeakPowerUp() { powerUps_->scrollPeakPowerUp(); }
void GameScene::scrollPeakWait() { powerUps_->scrollPeakWait(); }
void GameScene::scrollPeakEnd() { powerUps_->scrollPeakEnd(); }
void GameScene::scrollPeakComplete() { powerUps_->scrollPeakComplete(); }
void GameScene::scrollPeakUpdate() { powerUps_->scrollPeakUpdate(); }
void GameScene::useFriendBubble(const std::string& color, const std::string& qid) {
    powerUps_->useFriendBubble(color, qid);
}

// ---------------------------------------------------------------------------------------------
// Monkey
// The basket overlays and the monkey are ShooterVisuals'.

void GameScene::addBasketOverlay() { visuals_->addBasketOverlay(); }
void GameScene::releaseBasketHoneyOverlay() { visuals_->releaseBasketHoneyOverlay(); }
void GameScene::updateBasketHoneyOverlay() { visuals_->updateBasketHoneyOverlay(); }
void GameScene::addMonkey() { visuals_->addMonkey(); }
void GameScene::initMonkeyShocked() { visuals_->initMonkeyShocked(); }
void GameScene::finishMonkeyShocked() { visuals_->finishMonkeyShocked(); }
bool GameScene::monkeyShockedEnabled() const { return visuals_->monkeyShockedEnabled(); }
void GameScene::moveMonkeyOnScreen(bool moveOnScreen) { visuals_->moveMonkeyOnScreen(moveOnScreen); }
void GameScene::hideMonkeyLauncher() { visuals_->hideMonkeyLauncher(); }

} // namespace pondaro
