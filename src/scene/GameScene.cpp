/*
 * Runs one level: builds it, drives it frame by frame and takes it down. init creates the world,
 * ball queue, playfield and HUD in a fixed order and connects the events; a level that cannot be
 * built ends in leaveUnplayableLevel instead. update then advances the guide, tweens, balls,
 * clouds, game mode and world, and returns early while paused or during a scroll peak. Aiming,
 * shooter queue, power-ups, menus, outro and shooter art are handled by helper objects that work
 * on this scene's state through a reference. The scene also publishes raw pointers in GameGlobal,
 * which dispose has to clear again.
 */
#include "scene/GameScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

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
#include "game/ports/FireSign.h"
#include "game/world/FramePacer.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/GameSoundManager.h"
#include "kit/GameTweenManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ArtDialogManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "pellix/Pellix.h"
#include "pellix/debug/Debug.h"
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
#include "scene/AimController.h"
#include "scene/CommonScene.h"
#include "scene/LevelFlowHooks.h"
#include "scene/LevelMenus.h"
#include "scene/LevelOutro.h"
#include "scene/LevelPowerUps.h"
#include "scene/LevelSelection.h"
#include "scene/ShooterQueue.h"
#include "scene/ShooterVisuals.h"
#include "ui/CommonScreen.h"
#include "ui/DesperateBuyMenu.h"
#include "ui/IntroMenu.h"
#include "ui/LevelProfile.h"
#include "ui/OutroMenu.h"
#include "ui/ScoreBarHUD.h"
#include "ui/base/BaseUI.h"
#include "ui/base/ILevelMenu.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto l = qdk::Logger::getLogger<GameScene>();
    return l;
}

// Additional height in design units on a tall screen, 0 on a normal one or without a root. update
// shifts its vertical limits by it.
double extraHeight() {
    auto* root = pellix::Pellix::current();
    return root && root->tallFactor != 1 ? root->extraHeight : 0;
}

// The filter string of the warning label, as written ("flase" included: it means false).
const char* const WARNING_FILTER = "name:glowFilter,angle:45,blurX:8,blurY:8,strength:100,quality:low,color:0xfcd437,"
                                   "alpha:1,knockout:flase,inner:false,distance:15,hideObject:false";

} // namespace

// Here rather than in a file of its own: the scene is linked wherever the hooks are used.
void LevelFlowHooks::resetForTests() {
    // A null hook means the feature is absent; this scene tests a hook before calling it, so the
    // cleared state is a valid one.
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

// The helpers receive the scene while it is still being constructed. Their constructors should
// just keep the reference, as the level's state does not exist before init.
GameScene::GameScene(ResourceList resources)
    : pellix::BaseScene(std::move(resources)), menus_(std::make_unique<LevelMenus>(*this)),
      outro_(std::make_unique<LevelOutro>(*this)), aim_(std::make_unique<AimController>(*this)),
      queue_(std::make_unique<ShooterQueue>(*this)), powerUps_(std::make_unique<LevelPowerUps>(*this)),
      visuals_(std::make_unique<ShooterVisuals>(*this)) {}
// Defined here, where the helpers' headers are included, because unique_ptr needs the complete
// types to delete them.
GameScene::~GameScene() = default;

// ---------------------------------------------------------------------------------------------
// Set-up

void GameScene::init() {
    if (_built) return;
    // Set before the work starts, so a build that fails half way still gets the full teardown in
    // dispose.
    _built = true;
    configResourceDic();
    _playBg = false;
    // Published before buildLevel, so that pieces created during set-up can already reach the
    // scene.
    GameGlobal::gameScene = this;
    // An extra height of 176, for instance, gives a display height of 1136. The touch catcher in
    // addBackground is sized from it.
    if (auto* root = pellix::Pellix::current(); root && root->tallFactor != 1)
        _deviceDisplayHeight = 960 + static_cast<int>(root->extraHeight);
    // Whatever the set-up meets (data the check let through, a piece that fails) ends in the way
    // back to the level page, never in a level half built behind the loading screen.
    try {
        // False means that loadLevelOrLeave has already reported the fault and arranged the way
        // back; levelStarted must then not be reached.
        if (!buildLevel()) return;
    } catch (const std::exception& e) {
        const std::string levelName =
            MenuSession::get().selectLevelObj ? MenuSession::get().selectLevelObj->name : std::string();
        leaveUnplayableLevel("level " + CommonScene::transformLevelName(levelName) + " cannot be set up: " + e.what());
        return;
    }
    // Reached only after a complete build; the failing paths report levelNotStarted instead.
    LevelProfile::get().levelStarted();
}

// The state comes first, since the later steps use the world and the rack. The background goes in
// before the container, so the playfield is drawn over it, and the HUD follows the tutorial
// sprite.
bool GameScene::buildLevel() {
    if (!initializeState()) return false;
    _launcherBall.reset();
    _hopperBall.reset();
    _hopperToLauncher_migrate = _launcherToHopper_migrate = _hopperBall_migrate = _launcherBall_migrate = 0;

    addBackground();
    addChild(_inGameContainer);
    addGamePlayElement();
    // Balls do not take touches themselves, so a touch on the rack is left for the background,
    // where the aiming listener sits.
    if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) rack->rackGroup()->setTouchable(false);

    if (LevelFlowHooks::startTutorial) {
        _ftueSprite = LevelFlowHooks::startTutorial(_world->levelName());
        // Set even when the hook returns no sprite, so that dispose ends each tutorial that was
        // started.
        _tutorialStarted = true;
    }
    if (_ftueSprite) addChild(_ftueSprite);
    addHUD();

    // Launcher, overlay and monkey are separate objects drawn as one shooter, so they have to
    // start from the same angle.
    _launcher->setAimingLineAngle(90);
    _launcherOverlay->setAimingLineAngle(90);
    _monkey->setAimingLineAngle(90);
    _launchInterval = LevelServices::get().getInt("gameSetting", "launchConfirmTime", 300);

    // The level timer is a frame listener of the loop and so runs before this update, which
    // the display kit's frame event drives: one order per frame in a window and headless.
    _em->addEventListener(this, platform::DisplayObject::ENTER_FRAME, [this](platform::Event&) { update(); });
    // The one listener for aiming: the background covers the field, and the container above it is
    // not touchable.
    _em->addEventListener(_background.get(), platform::TouchEvent::TOUCH, [this](platform::Event& e) {
        if (auto* t = platform::TouchEvent::from(e)) onTouch(*t);
    });
    // Wraps a member function as a listener. An event of the right name that is not a GameEvent is
    // dropped by the cast rather than misread.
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
    // A finished turn may have changed the rack, so the guide's old end point may no longer hold.
    _em->addEventListener(this, GameEvent::TURN_COMPLETE, [this](platform::Event&) { redrawGuide(); });
    return true;
}

// Creates the world and loads the named level. An empty string from setLevelName means success;
// other text is the fault that goes to leaveUnplayableLevel.
bool GameScene::loadLevelOrLeave(const std::string& levelName) {
    _world = std::make_shared<GameWorldLevel>();
    GameGlobal::world = _world.get();
    std::string fault = _world->setLevelName(levelName);
    if (fault.empty()) {
        // What a developer needs to play this level again in the simulator, as it starts here.
        pellix::Debug::LOG("level " + _world->levelName() + " replays with: pondaro-sim " + _world->replayArguments());
        return true;
    }
    // The world is disposed while GameGlobal::world still points to it, and the pointer is cleared
    // afterwards, so clean-up that goes through the global still works.
    _world->dispose();
    _world.reset();
    GameGlobal::world = nullptr;
    leaveUnplayableLevel(fault);
    return false;
}

// The first fault wins: a second call returns at once, so only one alert is posted. The flag also
// stops update from running the unfinished level.
void GameScene::leaveUnplayableLevel(const std::string& fault) {
    if (_setUpFailed) return;
    _setUpFailed = true;
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(fault);
    else
        log()->error(fault);
    // A level that never started costs nothing.
    LevelProfile::get().levelNotStarted();
    // Not from inside the scene's own set-up: the level page opens on the next turn.
    platform::MainLoop::instance().post([] {
        // Looked up when the posted task runs, not when it is posted, as the navigator may be gone
        // by then. The task captures nothing of the scene.
        Navigator* main = Navigator::current();
        if (!main) return;
        // The level page is opened before the alert, so the alert appears on the page the player
        // returns to.
        main->changeMenu(LEVEL_PAGE_UINAME, Navigator::GAME_MENU_SCENE);
        ArtDialogManager::showAlert(GlobalValue::locString("$Error"), GlobalValue::locString("$LevelNotPlayable"),
                                    GlobalValue::locString("$OK"));
    });
}

bool GameScene::initializeState() {
    _balls.clear();
    GameWorldLevel::SCALE_DELTA = 12;
    GameWorldLevel::MIGRATE_DELTA = 36;
    scrollPeakStart = false;
    // Cleared before _tweens is reassigned: that may free the previous manager, and the global
    // must not point to it. _tweens is the owner, the global only borrows.
    GameGlobal::tweenManager = nullptr;
    auto tweens = std::make_shared<GameTweenManager>();
    _tweens = tweens;
    GameGlobal::tweenManager = tweens.get();
    // Owned here and borrowed by the global, which dispose clears together with it.
    _undo = std::make_shared<GameRackUndoManager>();
    GameGlobal::gameRackUndoManager = _undo.get();

    const std::string levelName =
        MenuSession::get().selectLevelObj ? MenuSession::get().selectLevelObj->name : std::string();
    // A refused level returns here, before the stock of extra bubbles is touched.
    if (!loadLevelOrLeave(levelName)) return false;
    _world->initializeLevel();

    setGamePause(false);
    LevelProfile& profile = LevelProfile::get();
    // Uses up one unit for five more balls: a level of 30 starts with 35. This has to happen
    // before the queue is filled, because initializeQueue is given the count.
    if (profile.powerUpStock(LevelProfile::EXTRA_BUBBLES) >= 1) {
        _world->extraBubblesUsed = true;
        profile.updatePowerUp(LevelProfile::EXTRA_BUBBLES, -1);
        _world->setBubbleCounter(_world->bubbleCounter() + 5);
    }
    // Only read here; opening the level does not spend a scroll peak.
    _scrollPeakNum = profile.powerUpStock(LevelProfile::SCROLL_PEAK);

    _launchTime = 0;
    _startAddBall = true;
    _canFire = true;
    _touchEnable = true;
    _levelComplete = false;
    _ballQueue.clear();
    // The world's own hopper takes precedence over the one in the level definition. With neither,
    // the queue starts empty.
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
    if (CommonScreen* common = CommonScreen::current(); common && common->ingameBg()) {
        const auto& shared = common->ingameBg();
        // Builds a picture of its own from the shared texture, so disposing the background leaves
        // the common scene's image intact for the next level.
        auto bg = std::make_shared<platform::Image>(shared->texture());
        bg->setWidth(shared->width());
        bg->setHeight(shared->height());
        // Lets touches through to the catcher beneath.
        bg->setTouchable(false);
        _background->addChild(bg);
    }
    addChild(_background);
    // Done once both children are in, as the flattened drawing stands for the finished background.
    _background->flatten();

    _inGameContainer = std::make_shared<platform::Sprite>();
    _inGameContainer->setName("inGameContainer");
    // The whole playfield is passive, so a touch on launcher, rack or clouds still reaches the
    // background.
    _inGameContainer->setTouchable(false);
    LevelProfile& profile = LevelProfile::get();
    std::string guide = "DefaultGuideMode";
    // Spends one unit and switches the guide. The flag on the world records that the level is
    // played with the stronger guide.
    if (profile.powerUpStock(LevelProfile::EXTENDED_GUIDE) >= 1) {
        _world->precisionGuideUsed = true;
        profile.updatePowerUp(LevelProfile::EXTENDED_GUIDE, -1);
        guide = "PrecisionGuideMode";
    }
    // Without the hook there is no guide object, which is why later uses test _guideMode first.
    if (LevelFlowHooks::createGuideMode) _guideMode = LevelFlowHooks::createGuideMode(guide);
    if (_guideMode) {
        _guideMode->setBallRack(GameGlobal::ballRack);
        _guideMode->setColor("orange");
        _guideMode->setTouchable(false);
        // Joins the still empty container at the bottom, so pieces appended later cover the line.
        _inGameContainer->addChildAt(_guideMode, 0);
    }
}

// The order of the calls sets what covers what: the rack group goes in first, then the hummingbird
// layer, the basket overlay and the clouds. Scaling the container at the end fits them to the
// screen together.
void GameScene::addGamePlayElement() {
    addLauncher();
    addMonkey();
    _pinRack = std::make_shared<PinRack>();
    if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) {
        // The rack hands out a raw pointer, but the container needs shared ownership;
        // shared_from_this joins the existing owner instead of starting a second count.
        auto group = std::static_pointer_cast<platform::DisplayObject>(rack->rackGroup()->shared_from_this());
        _inGameContainer->addChild(group);
    }
    _hummingbirdContainer = std::make_shared<platform::Sprite>();
    _hummingbirdContainer->setTouchable(false);
    _hummingbirdContainer->setX(static_cast<float>(GameWorldLevel::MONKEY_X));
    _hummingbirdContainer->setY(static_cast<float>(GameWorldLevel::WORLD_HEIGHT() / 2));
    _inGameContainer->addChild(_hummingbirdContainer);
    addBasketOverlay();
    // The layer can exist already, because addCloud creates it when a cloud arrives before this
    // step.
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
    // Scales the field horizontally and centres it: with a width of 640 and a factor of 0.75 it
    // takes 480, and x becomes 80.
    if (root && root->fatFactor != 1) {
        _inGameContainer->setScaleX(static_cast<float>(root->fatFactor));
        _inGameContainer->setX(static_cast<float>(_deviceDisplayWidth * (1 - root->fatFactor) / 2));
    }
    if (root && root->tallFactor != 1) _inGameContainer->setScaleY(static_cast<float>(root->tallFactor));
}

// ---------------------------------------------------------------------------------------------
// Menus
// The menus and the HUD are LevelMenus'.

std::shared_ptr<ILevelMenu> GameScene::makeMenu(const std::string& uiName, const std::string& resourceId) {
    return menus_->makeMenu(uiName, resourceId);
}
void GameScene::addHUD() { menus_->addHUD(); }
void GameScene::configResourceDic() { menus_->configResourceDic(); }
std::shared_ptr<ILevelMenu> GameScene::initilizeMenu(const std::string& uiName) {
    return menus_->initilizeMenu(uiName);
}
void GameScene::changeMenu(const std::string& uiName, const std::any& callerData) {
    menus_->changeMenu(uiName, callerData);
}
void GameScene::setGamePause(bool value) { menus_->setGamePause(value); }
void GameScene::showHUD_Panel(const std::string& uiName) { menus_->showHUD_Panel(uiName); }
void GameScene::setBackgroundTouchable() { menus_->setBackgroundTouchable(); }
void GameScene::setTouchable(bool value) { menus_->setTouchable(value); }
// Gives nullptr when the created menu is not a FireSign.
std::shared_ptr<FireSign> GameScene::createFireSign() {
    return std::dynamic_pointer_cast<FireSign>(menus_->createFireSign());
}
void GameScene::cleanUpFireSign() { menus_->cleanUpFireSign(); }

// ---------------------------------------------------------------------------------------------
// Outro, next level, friends, coins
// The level's end is LevelOutro's.

void GameScene::showOutro(int points, bool winMode, int lostReason) { outro_->showOutro(points, winMode, lostReason); }
void GameScene::showOutroMenu(unsigned stars) { outro_->showOutroMenu(stars); }
void GameScene::checkIfHasUseScrollPeak() { outro_->checkIfHasUseScrollPeak(); }
void GameScene::setNextLevel() { outro_->setNextLevel(); }

// Returns 0 before the world exists and after it is gone, so callers need no test of their own.
int GameScene::getPoints() const { return _world && _world->scoreManager() ? _world->scoreManager()->levelScore() : 0; }

// Credits a friend's ball with the points scored since _prevScore: from 1200 to 1500 it earns 300.
// A value of -1 marks an entry not settled yet. Both callers below may fire for the same shot; the
// first clears the flag and the second then does nothing.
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

// Replaces the remaining count instead of adding to it: with 12 balls left and num 5, 5 remain.
// The coins must be in the queue before startSequence serves from it. A num of 0 or less is
// ignored.
void GameScene::addCoins(int num) {
    if (!_world || !GameGlobal::ballFactory || num <= 0) return;
    LaunchQueue::Queue coins;
    for (int i = 0; i < num; ++i)
        coins.push_back(LaunchQueue::entry(Ball::TYPE_COIN, GameGlobal::ballFactory->getRandomColor()));
    // At the tail, so that with the count set to num the coins are the next balls served.
    LaunchQueue::appendAtTail(_ballQueue, coins);
    _world->setBubbleCounter(num);
    updateCounterText();
    startSequence();
}

// A ball is listed once however often it is passed in. One that already has a parent stays there;
// only a loose ball is put into the rack group.
void GameScene::addBallToArray(const std::shared_ptr<Ball>& ball) {
    if (!ball) return;
    if (std::find(_balls.begin(), _balls.end(), ball) == _balls.end()) _balls.push_back(ball);
    if (!ball->parent()) {
        if (BallRack* rack = GameGlobal::ballRack; rack && rack->rackGroup()) rack->rackGroup()->addChild(ball);
    }
}

void GameScene::clearBallArr() {
    // The list is moved out first, so a dispose that reaches back into the scene cannot disturb
    // the loop. The clear is needed because a moved-from vector has no guaranteed content.
    auto balls = std::move(_balls);
    _balls.clear();
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) (*it)->dispose();
}

void GameScene::addCloud(const std::shared_ptr<Cloud>& cloud) {
    if (!cloud) return;
    // A cloud may arrive before the container exists; the layer then waits unattached until
    // addGamePlayElement adds it.
    if (!_cloudLayer) {
        _cloudLayer = std::make_shared<platform::Sprite>();
        _cloudLayer->setTouchable(false);
        if (_inGameContainer) _inGameContainer->addChild(_cloudLayer);
    }
    _cloudLayer->addChild(cloud);
}

void GameScene::removeCloud(Cloud* cloud) {
    // Checks the parent, so a cloud already taken out or held elsewhere is left alone.
    if (_cloudLayer && cloud && cloud->parent() == _cloudLayer.get()) _cloudLayer->removeChild(cloud);
}

// Moves the shooter and the background by yPos together, while the rack slides to rackPos on its
// own. The pieces are tested one by one, so the call also works on a partly built level.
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
    // A scene that was never set up has published nothing, so it must not clear globals that may
    // belong to a running level.
    if (!_built) {
        clearBallArr();
        pellix::BaseScene::dispose();
        return;
    }
    setGamePause(false);
    scrollPeakStart = false;
    if (GameGlobal::smokeStarted) {
        // Sent while world and monkey still exist, so that listeners can end the smoke on live
        // objects.
        GameEvent e(GameEvent::ON_SMOKING_ENDED);
        dispatchEvent(e);
    }
    // Pending refills are cancelled before anything is freed, as their callbacks would add balls
    // to a level being dismantled.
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
        // As in loadLevelOrLeave, the global pointer outlasts the world's own clean-up and is
        // cleared after it.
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
    // Matches the start in buildLevel and does not depend on whether the tutorial supplied a
    // sprite.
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
    // The score bar's timer is stopped explicitly, because the loop below passes over menus that
    // are still on the stage.
    if (auto* scoreBar = dynamic_cast<ScoreBarHUD*>(_sbHUD.get())) scoreBar->disposeTimer();
    for (auto& [name, menu] : _menus) {
        auto v = menu->view();
        // Disposes only menus without a view or with a view off the stage; the others are still
        // part of a live display tree.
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
    // The delayed purchase menu has to be cancelled while both the game mode and the level timer
    // are still there.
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
    // Goes after the callbacks above have been removed from it, since those removals need the
    // timer.
    if (GameGlobal::gameTimer) {
        LevelServices::get().disposeLevelTimer(*GameGlobal::gameTimer);
        GameGlobal::gameTimer.reset();
    }
    if (_background) _background->dispose();
    if (_basketOverlaySprite) _basketOverlaySprite->dispose();
    if (_basketOverlaySprite2) _basketOverlaySprite2->dispose();
    if (_ballIndicatorSprite) _ballIndicatorSprite->dispose();
    // The container goes after the overlays, which have been disposed one by one by now.
    if (_inGameContainer) _inGameContainer->dispose();
    // Drops what is still animating on the main juggler, so that no animation steps a disposed
    // object.
    platform::Juggler::main().purge();
    pellix::BaseScene::dispose();
    // Kept until the display objects are gone, so their clean-up can still go through
    // GameGlobal::tweenManager.
    if (_tweens) _tweens->removeAll();
    GameGlobal::tweenManager = nullptr;
    _tweens.reset();
    // The next scene may have published itself already; only this scene's own pointer is cleared.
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
// The line is not drawn on this call path alone: update redraws it on the next frame for which
// _redrawGuide is set.
void GameScene::redrawGuide() { aim_->redrawGuide(); }

// ---------------------------------------------------------------------------------------------
// Frame update

void GameScene::update() {
    if (!_built || _disposedScene || _setUpFailed || !_world) return;
    // Waits for the first frame instead of playing in init, so a level that fails its set-up makes
    // no sound.
    if (_firstFrame) {
        _firstFrame = false;
        playSound("sfx_chimp_07");
        GameSoundManager::playMusic("bg_1", 200);
        _playBg = true;
    }
    if (!_pacer) _pacer = std::make_unique<FramePacer>(platform::MainLoop::instance().clock());
    double step = _pacer->step(GameGlobal::fixedFramerate, GlobalValue::isSlowDevice());
    // Stepping by hand: one request lets a single frame pass with its normal step and is then used
    // up. Other frames still run, but with a step of 0.
    if (GameGlobal::frameStepMode) {
        if (GameGlobal::frameStep)
            GameGlobal::frameStep = false;
        else
            step = 0;
    }
    GameGlobal::deltaTime = step;

    // However often the aim changed since the last frame, the line is redrawn once. This stands
    // before the pause test, so a change made while paused still shows. The collision is refreshed
    // first, so the guide is drawn against the new line.
    if (_redrawGuide) {
        if (_ballCollision)
            _ballCollision->refreshCollision({_aimingLine.x1, _aimingLine.y1, _aimingLine.x2, _aimingLine.y2});
        if (_guideMode)
            _guideMode->draw(_aimingLine.x1, _aimingLine.y1, _aimingLine.x2, _aimingLine.y2, _ballDir.x, _ballDir.y);
        _redrawGuide = false;
    }
    // Tweens stand still in a pause as well, since they are advanced below this test.
    if (_gamePause) return;
    if (GameGlobal::tweenManager) GameGlobal::tweenManager->updateAll();
    // During a scroll peak only the tweens move; balls, game mode and world wait for its end.
    if (scrollPeakStart) return;

    BallRack* rack = GameGlobal::ballRack;
    GameObject* group = rack ? rack->rackGroup() : nullptr;
    // Runs from the back so that erasing the current ball does not skip another: with three balls,
    // i takes 2, 1, 0. The size is tested again because a call in the body may shorten the list.
    for (size_t i = _balls.size(); i-- > 0;) {
        if (i >= _balls.size()) continue;
        auto ball = _balls[i];
        if (!ball) continue;
        // A dropping ball with neither animation nor bitmap has nothing left to show, so the scene
        // lets go of it.
        if (ball->physicsMode() == Ball::PHYSICS_DROPPING && !ball->anim && !ball->bitmap()) {
            ball->detachFromRack();
            _balls.erase(_balls.begin() + static_cast<long>(i));
            continue;
        }
        if (!rack || !group) continue;
        if (ball->parent() == group) {
            // A ball above the top edge leaves the display but stays in _balls: y 40 with a slide
            // position of -100 gives -60, so it is not drawn.
            if (ball->y() + rack->slidePosition() < 0 && rack->canFire()) group->removeChild(ball.get());
        } else if (!ball->parent() && !ball->isRemoved()) {
            // While the rack cannot fire, its destination decides instead of its present position:
            // y 40 with a desired slide of 0 gives 40, so the ball is back before the rack has
            // arrived.
            bool back =
                !rack->canFire() ? ball->y() + rack->slideDesiredY() >= 0 : ball->y() + rack->slidePosition() >= 0;
            if (back) {
                // Special balls return to the front and plain ones to the back, so that art larger
                // than a ball is not covered by its neighbours.
                bool onTop = ball->name() != Ball::TYPE_STANDARD || ball->colorChanger || ball->_spawned;
                if (onTop)
                    group->addChild(ball);
                else
                    group->addChildAt(ball, 0);
            }
        }
    }

    const double E = extraHeight();
    for (size_t i = _balls.size(); i-- > 0;) {
        if (i >= _balls.size()) continue;
        auto ball = _balls[i];
        if (!ball) continue;
        // In a bonus round, coins below 670 are hidden unless they are dropping.
        if (_world->isBonusRound() && ball->name() == Ball::TYPE_COIN)
            ball->setVisible(!(ball->y() > 670 && ball->physicsMode() != Ball::PHYSICS_DROPPING));
        auto* parent = ball->parent();
        // Inactive balls resting in the rack group are skipped, which spares the bulk of a full
        // rack. An inactive ball with another parent, such as one at the launcher, is still
        // updated.
        if (ball->physicsMode() != Ball::PHYSICS_INACTIVE || (parent && parent != group)) {
            ball->update(GameGlobal::deltaTime);
            ball->rendering(GameGlobal::deltaTime);
        }
        // Read again, since the update may have moved the ball or taken it off the display.
        parent = ball->parent();
        if (parent && parent != group) {
            // Chooses the layer by position. Outside the column from x 255 to 395, or above 600 +
            // E, a dropping ball joins the rack group. Inside it, a ball from the launch sprite at
            // y 700 (E being 0) goes into the container, and an inactive one in the container at y
            // 800 goes back to the launch sprite.
            if (ball->y() < 600 + E || ball->x() < 255 || ball->x() > 395) {
                if (ball->physicsMode() == Ball::PHYSICS_DROPPING && group) group->addChild(ball);
            } else if (ball->y() > 600 + E && ball->y() < 750 + E) {
                if (parent == _launchBallSprite.get() && _inGameContainer && _launcherOverlay) {
                    // Inserting at the overlay's own index puts the ball directly beneath it, so
                    // it appears to leave from inside the shooter. An index of -1 means the
                    // overlay is not in the container.
                    int at = _inGameContainer->getChildIndex(_launcherOverlay.get());
                    if (at >= 0) _inGameContainer->addChildAt(ball, at);
                }
            } else if (ball->y() > 750 + E) {
                if (ball->physicsMode() == Ball::PHYSICS_INACTIVE && parent == _inGameContainer.get() &&
                    _launchBallSprite)
                    _launchBallSprite->addChild(ball);
            }
        }
        if (ball->isRemoved()) {
            // Searched for anew instead of erased at i, because the update may have shifted the
            // list.
            auto it = std::find(_balls.begin(), _balls.end(), ball);
            if (it != _balls.end()) _balls.erase(it);
        }
    }
    if (_cloudLayer) {
        // A copy of the children, so a cloud can leave the layer during its update without
        // disturbing the loop.
        auto clouds = _cloudLayer->children();
        for (auto& c : clouds)
            if (auto* cloud = dynamic_cast<Cloud*>(c.get()); cloud && LevelFlowHooks::updateCloud)
                LevelFlowHooks::updateCloud(*cloud, GameGlobal::deltaTime);
    }
    if (GameGlobal::GamePlay) GameGlobal::GamePlay->update();
    // Tested again, as the game mode's update just before may have ended the level and dropped the
    // world.
    if (_world) _world->update(GameGlobal::deltaTime);
    updateSpecialBalls();
}

// ---------------------------------------------------------------------------------------------
// Launcher and hopper queue, its launches, insertions, discards and refills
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
// Runs as the last step of a frame, after balls and world have moved, so it sees their final
// positions.
void GameScene::updateSpecialBalls() { queue_->updateSpecialBalls(); }
bool GameScene::swapBalls() { return queue_->swapBalls(); }
// Called by dispose after the world is gone, so it must not rely on one.
void GameScene::dropLauncherRefs() { queue_->dropLauncherRefs(); }
// Needs the level timer, so dispose calls it well before that timer is dropped.
void GameScene::cancelAddBallTimers() { queue_->cancelAddBallTimers(); }
void GameScene::_addBall(double delta) { queue_->_addBall(delta); }
void GameScene::addFireBallToHopper(bool doScale, int add) { queue_->addFireBallToHopper(doScale, add); }
// Reached through ON_FIRE_START_REQUESTED, which buildLevel connects, so a shot is asked for by an
// event on the scene.
void GameScene::_onFire(GameEvent& event) { queue_->_onFire(event); }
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
// Power-ups and friend bubbles
// The power-ups and the friends' bubbles are LevelPowerUps'.

void GameScene::fireShotPowerUp(GameEvent& event) { powerUps_->fireShotPowerUp(event); }
void GameScene::precisionPowerUp(GameEvent& event) { powerUps_->precisionPowerUp(event); }
void GameScene::scrollPeakPowerUp() { powerUps_->scrollPeakPowerUp(); }
void GameScene::scrollPeakWait() { powerUps_->scrollPeakWait(); }
void GameScene::scrollPeakEnd() { powerUps_->scrollPeakEnd(); }
void GameScene::scrollPeakComplete() { powerUps_->scrollPeakComplete(); }
// While scrollPeakStart is set, update stops after the tweens, so the rack's movement in this
// phase does not come from the normal frame.
void GameScene::scrollPeakUpdate() { powerUps_->scrollPeakUpdate(); }
void GameScene::useFriendBubble(const std::string& color, const std::string& qid) {
    powerUps_->useFriendBubble(color, qid);
}

// ---------------------------------------------------------------------------------------------
// Basket overlays and monkey
// The art around the shooter is ShooterVisuals'.

void GameScene::addBasketOverlay() { visuals_->addBasketOverlay(); }
// Also called from dispose, where the overlay may never have been made.
void GameScene::releaseBasketHoneyOverlay() { visuals_->releaseBasketHoneyOverlay(); }
void GameScene::updateBasketHoneyOverlay() { visuals_->updateBasketHoneyOverlay(); }
// Runs during set-up after the launcher; buildLevel then relies on _monkey to set its first angle.
void GameScene::addMonkey() { visuals_->addMonkey(); }
void GameScene::initMonkeyShocked() { visuals_->initMonkeyShocked(); }
void GameScene::finishMonkeyShocked() { visuals_->finishMonkeyShocked(); }
bool GameScene::monkeyShockedEnabled() const { return visuals_->monkeyShockedEnabled(); }
void GameScene::moveMonkeyOnScreen(bool moveOnScreen) { visuals_->moveMonkeyOnScreen(moveOnScreen); }
void GameScene::hideMonkeyLauncher() { visuals_->hideMonkeyLauncher(); }

} // namespace pondaro
