#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/components/vector/Vector2.h"
#include "game/world/GameGlobal.h"
#include "pellix/scene/BaseScene.h"
#include "platform/MainLoop.h"
#include "scene/LaunchQueue.h"
#include "ui/LevelScreen.h"

namespace platform {
class DisplayObject;
class Sprite;
class TextField;
class TouchEvent;
class Touch;
} // namespace platform

namespace pellix {
class Animation;
}

namespace pondaro {

class Ball;
class BallCollision;
class BallFireHUD;
class BubbleFromFriendsHUD;
class Cloud;
class FramePacer;
class GameButtonHUD;
class GameEvent;
class GameRackUndoManager;
class GameTweenManager;
class GameWorldLevel;
class GuideMode;
class ILevelMenu;
class Launcher;
class LauncherOverlay;
class Monkey;
class MonkeyShocked;
class PinRack;
class PowerUpHUD;
class AimController;
class LevelMenus;
class LevelOutro;
class LevelPowerUps;
class ScoreBarHUD;
class ShooterQueue;
class ShooterVisuals;

// The scene "gamePlay": builds one level, takes the player's touches, runs the frame update and
// is the level's stage: its event bus (every game event is dispatched on it), layers and shooter.
// It is the entry point of the
// level; its concerns are classes of their own that work on its state: the menus and HUD
// (LevelMenus), the level's end (LevelOutro), the aim (AimController), the shooter's queue and
// its shots (ShooterQueue), the power-ups and friends' bubbles (LevelPowerUps), and the art
// around the shooter (ShooterVisuals). Its menus' names (OUTRO_MENU_UINAME, ...) and FriendBubble
// are the LevelScreen's, which the menus see.
class GameScene : public pellix::BaseScene, public LevelScreen {
    friend class AimController;
    friend class LevelMenus;
    friend class LevelOutro;
    friend class LevelPowerUps;
    friend class ShooterQueue;
    friend class ShooterVisuals;
    // First, so that they outlast every other member.
    std::unique_ptr<LevelMenus> menus_;
    std::unique_ptr<LevelOutro> outro_;
    std::unique_ptr<AimController> aim_;
    std::unique_ptr<ShooterQueue> queue_;
    std::unique_ptr<LevelPowerUps> powerUps_;
    std::unique_ptr<ShooterVisuals> visuals_;

public:
    // Frame and basket-overlay layout (production pixels).
    static constexpr double RACK_LEFT_X = 8;
    static constexpr double RACK_RIGHT_X = 630;
    static constexpr double RACK_UP_Y = 0;
    static constexpr double RACK_DOWN_Y = 900;
    static constexpr double RACK_DOWN_X = -80;
    static constexpr double HONEY_POSITION_X = 460;
    static constexpr double HONEY_POSITION_Y = 840;
    // The shooter's pivot; set once at start-up.
    static inline int MONKEY_X = 320;
    static inline int MONKEY_Y = 717;

    explicit GameScene(ResourceList resources = {});
    ~GameScene() override;

    // The running level scene (GameGlobal::gameScene), for the screens; the menus see it as
    // LevelScreen::current().
    static GameScene* current() { return dynamic_cast<GameScene*>(GameGlobal::gameScene); }

    // The stage the board sees.
    platform::EventDispatcher& bus() override { return *this; }
    platform::Sprite* layer(StageLayer which) const override {
        switch (which) {
        case StageLayer::InGame: return _inGameContainer.get();
        case StageLayer::TextEffects: return txtEffectSprite.get();
        case StageLayer::BasketEffects: return basketEffectSprite.get();
        case StageLayer::Hummingbirds: return _hummingbirdContainer.get();
        case StageLayer::Scene: break;
        }
        return const_cast<GameScene*>(this);
    }
    void setCanFire(bool value) override { _canFire = value; }

    // Makes the level's world and reads the level. A level the file does not have, or one that
    // fails its check, is refused (leaveUnplayableLevel) and nothing of the level stays. False then.
    bool loadLevelOrLeave(const std::string& levelName);
    // A level that cannot be set up: the fault goes to the error log, the energy its play cost
    // is given back, and the player is sent back to the level page with the error dialog (on the
    // next turn of the loop). The scene then stays inert until it is left.
    void leaveUnplayableLevel(const std::string& fault);
    bool setUpFailed() const { return _setUpFailed; }
    GameWorldLevel* world() const { return _world.get(); }

    // Set-up, menus and teardown.
    void init() override;
    void configResourceDic() override;
    void changeMenu(const std::string& uiName, const std::any& data = {}) override;
    void dispose() override;
    ILevelMenu* curMenu() const { return _curMenu.get(); }
    const std::map<std::string, std::shared_ptr<ILevelMenu>>& menus() const { return _menus; }
    bool gamePause() const override { return _gamePause; }
    void setGamePause(bool value) override;
    void showOutro(int points, bool winMode = true, int lostReason = 1);
    int getPoints() const;
    void checkIfHasUseScrollPeak() override;
    void setNextLevel() override;
    bool outroShow() const { return _outroShow; }
    void setOutroShow(bool value) override { _outroShow = value; }
    const std::vector<FriendBubble>& bffFriends() const override { return _bffFriends; }
    void onRackDropped(GameEvent& event);
    void addCoins(int num);
    void addBallToArray(const std::shared_ptr<Ball>& ball);
    const std::vector<std::shared_ptr<Ball>>& balls() const { return _balls; }
    void clearBallArr();
    platform::Sprite* inGameContainer() const { return _inGameContainer.get(); }
    void addCloud(const std::shared_ptr<Cloud>& cloud);
    void removeCloud(Cloud* cloud);
    void setPosition(double rackPos, double yPos);
    // The fire sign (a BallFireHUD once the level flow registers it), made once.
    std::shared_ptr<FireSign> createFireSign();
    void cleanUpFireSign();
    void showHUD_Panel(const std::string& uiName) override;
    void setBackgroundTouchable() override;
    void setTouchable(bool value);
    int deviceDisplayHeight() const { return _deviceDisplayHeight; }
    int deviceDisplayWidth() const { return _deviceDisplayWidth; }
    const std::vector<nlohmann::json>& ballQueue() const { return _ballQueue; }
    void setBallQueue(std::vector<nlohmann::json> queue) { _ballQueue = std::move(queue); }

    // Touch aiming and the frame update.
    const AimingLine& aimingLine() const { return _aimingLine; }
    void onTouch(platform::TouchEvent& touchEvent);
    void onMouseMove(const platform::Touch& touch);
    void realMove(double dx, double dy);
    Vector2 computeNormalizedAimVector(double dx, double dy) const;
    void onMouseDown();
    void onMouseFollowerStateChange(GameEvent& gameEvent);
    void onMouseFollowerSetPosition(GameEvent& gameEvent);
    void redrawGuide();
    void update();

    // Launcher and hopper queue.
    bool launchBall(bool force = false);
    void checkBubbleScore();
    Ball* launcherBall() const;
    Ball* hopperBall() const;
    const std::shared_ptr<BallCollision>& ballCollision() const { return _ballCollision; }
    void setBallCollision(std::shared_ptr<BallCollision> collision) { _ballCollision = std::move(collision); }

    // Power-ups, friend bubbles, special launches and basket overlays.
    void fireShotPowerUp(GameEvent& event);
    void precisionPowerUp(GameEvent& event);
    void scrollPeakPowerUp() override;
    bool checkLaucherBallSpecial() const override;
    void useFriendBubble(const std::string& color, const std::string& qid) override;
    Ball* launchBonusBall();
    Ball* launchFountainBall();
    void addBasketOverlay();
    void updateBasketHoneyOverlay();
    void releaseBasketHoneyOverlay();

    // Launcher and monkey visuals.
    void addMonkey();
    void initMonkeyShocked();
    void finishMonkeyShocked();
    bool monkeyShockedEnabled() const;
    void moveMonkeyOnScreen(bool moveOnScreen);
    void hideMonkeyLauncher();
    Launcher* launcher() const { return _launcher.get(); }

    // Queue insertions, discards and refills.
    void addFireBallToHopper(bool doScale = true, int add = 3);
    void addUndoBall();
    Vector2 currentBallPosition() const;
    Ball* bumpFireBall();
    void removeLaunchBalls(int ballsToRemove);
    void backToGame(bool addBall = false) override;

    // Scroll-peak steps (tween callbacks).
    void scrollPeakUpdate();
    void scrollPeakWait();
    void scrollPeakEnd();
    void scrollPeakComplete();
    bool levelComplete() const { return _levelComplete; }
    // Why the level was lost last (a GAME_LOST_REASON_ of GameGlobal), 0 before any loss.
    int lostReason() const override { return _lostReason; }
    bool scrollPeakTaken() const { return _scrollPeakTaken; }

    // Queue internals, also used by the special launches and insertions.
    Ball* getNextBall();
    void addNewBallToHopper(bool doScale = true, bool isFirst = false);
    void addBallToHopper(const std::shared_ptr<Ball>& ball, bool doScale = true);
    void addNewBallToLauncher(const std::shared_ptr<Ball>& ball, bool doScale = true);
    void moveBallFromHopperToLauncher();
    void moveBallFromLauncherToHopper();
    void migrateBallToLauncher(const BallRef& ball);
    void migrateBallToHopper(const BallRef& ball);
    Ball* getBallFromLauncher() const;
    Ball* getBallFromHopper() const;
    void showLowBubbleCountWarning(int bubblesRemaining);
    void updateSpecialBalls();
    void addLauncher();
    // A tap on the swap zone.
    bool swapBalls();
    void _onFire(GameEvent& event);
    void _addBall(double delta = 0);
    void removeLaunchBall();
    bool hopperToLauncherRunning() const { return _hopperToLauncher_migrate != 0; }
    bool canFireNow() const { return _canFire; }
    int bubbleCount() const;
    platform::Sprite* launchBallSprite() const { return _launchBallSprite.get(); }
    platform::Sprite* background() const { return _background.get(); }
    platform::TextField* bubbleCounterTxt() const { return _bubbleCounterTxt.get(); }
    platform::Sprite* ballIndicatorSprite() const { return _ballIndicatorSprite.get(); }
    Monkey* monkey() const { return _monkey.get(); }
    LauncherOverlay* launcherOverlay() const { return _launcherOverlay.get(); }
    MonkeyShocked* monkeyShocked() const { return _monkeyShocked.get(); }
    GuideMode* guideMode() const { return _guideMode.get(); }
    const Vector2& ballDir() const { return _ballDir; }
    platform::Sprite* cloudLayer() const { return _cloudLayer.get(); }
    pellix::Animation* honeyOverlayFront() const { return _honeyOverlayFront.get(); }
    pellix::Animation* honeyOverlayBack() const { return _honeyOverlayBack.get(); }
    int ballsToRemove() const { return _ballsToRemove; }

    void setDeacitveBackChangeMenu(bool value) override { deacitveBackChangeMenu = value; }
    bool isScrollPeakStart() const override { return scrollPeakStart; }
    void setScrollPeakStart(bool value) override { scrollPeakStart = value; }

    bool deacitveBackChangeMenu = false;
    bool scrollPeakStart = false;
    double scrollPeakDuration = 0;
    bool _canFire = true;
    std::shared_ptr<platform::Sprite> _hummingbirdContainer;
    std::shared_ptr<platform::Sprite> basketEffectSprite;
    std::shared_ptr<platform::Sprite> txtEffectSprite;
    std::shared_ptr<platform::Sprite> _basketOverlaySprite;
    std::shared_ptr<platform::Sprite> _basketOverlaySprite2;

protected:
    std::shared_ptr<ILevelMenu> _curMenu;
    std::map<std::string, std::shared_ptr<ILevelMenu>> _menus;
    std::shared_ptr<ILevelMenu> _gbHUD;
    std::shared_ptr<ILevelMenu> _sbHUD;
    std::shared_ptr<ILevelMenu> _bffHUD;
    std::shared_ptr<ILevelMenu> _puHUD;
    std::shared_ptr<ILevelMenu> _ballHUD;
    bool _outroShow = false;
    bool _gamePause = false;
    bool _playBg = false;
    int _deviceDisplayHeight = 960;
    int _deviceDisplayWidth = 640;
    int _backGroundYPos = -14;
    std::vector<FriendBubble> _bffFriends;
    int _prevScore = 0;
    bool _friendBallLaunched = false;
    int _scrollPeakNum = 0;
    bool _levelComplete = false;
    int _lostReason = 0;
    std::vector<std::shared_ptr<Ball>> _balls;
    std::shared_ptr<GameWorldLevel> _world;
    std::shared_ptr<PinRack> _pinRack;
    std::shared_ptr<platform::Sprite> _inGameContainer;
    std::shared_ptr<platform::Sprite> _cloudLayer;

    AimingLine _aimingLine;
    Vector2 _ballDir{0, -1};
    double _vbuttonX = 320;
    double _vbuttonY = 717;
    double _touchStartX = 0;
    double _touchStartY = 0;
    int64_t _launchTime = 0;
    bool _isFingerMoved = false;
    bool _touchEnable = true;
    int _launchInterval = 300;
    bool _redrawGuide = false;
    std::unique_ptr<FramePacer> _pacer;

    BallRef _launcherBall;
    BallRef _hopperBall;
    BallRef _hopperToLauncherBall;
    BallRef _launcherToHopperBall;
    double _hopperToLauncher_migrate = 0;
    double _launcherToHopper_migrate = 0;
    double _hopperBall_migrate = 0;
    double _launcherBall_migrate = 0;
    double _origHopperBallWidth = 0;
    double _origHopperBallHeight = 0;
    bool _startAddBall = true;
    unsigned _count = 3;
    int _fireBallTimer = -1;
    int _fireBallScale = -1;
    int _ballsToRemove = 0;
    int _removeBallTimer = -1;
    std::shared_ptr<platform::Sprite> _launchBallSprite;
    std::shared_ptr<platform::TextField> _bubbleCounterTxt;
    std::shared_ptr<platform::TextField> _warningTxt;
    std::vector<nlohmann::json> _ballQueue;
    std::shared_ptr<BallCollision> _ballCollision;

    int _scrollPeakSpd = 100;
    std::shared_ptr<GuideMode> _guideMode;
    std::shared_ptr<platform::Sprite> _ballIndicatorSprite;
    std::shared_ptr<pellix::Animation> _honeyOverlayFront;
    std::shared_ptr<pellix::Animation> _honeyOverlayBack;

    std::shared_ptr<Launcher> _launcher;
    std::shared_ptr<LauncherOverlay> _launcherOverlay;
    std::shared_ptr<Monkey> _monkey;
    std::shared_ptr<MonkeyShocked> _monkeyShocked;

private:
    bool initializeState();
    // The level's state, play field, HUD and listeners; false when the level was refused.
    bool buildLevel();
    void addBackground();
    void addGamePlayElement();
    void addHUD();
    std::shared_ptr<ILevelMenu> initilizeMenu(const std::string& uiName);
    std::shared_ptr<ILevelMenu> makeMenu(const std::string& uiName, const std::string& resourceId);
    void showOutroMenu(unsigned stars);
    void cancelAddBallTimers();
    void dropLauncherRefs();
    void startSequence();
    void updateCounterText();
    double extraHeightE() const;
    void playSound(const std::string& id);
    void settleFriendBook();

    bool _built = false;
    bool _scrollPeakTaken = false;
    bool _firstFrame = true;
    bool _aimingInteractived = false;
    bool _shootingInteractived = false;
    bool _tutorialStarted = false;
    std::shared_ptr<platform::Sprite> _background;
    std::shared_ptr<platform::DisplayObject> _basketOverlay2Art;
    std::shared_ptr<platform::TextField> _fpsTxt;
    std::shared_ptr<platform::Sprite> _ftueSprite;
    std::shared_ptr<GameTweenManager> _tweens;
    std::shared_ptr<GameRackUndoManager> _undo;
    bool _disposedScene = false;
    bool _setUpFailed = false;
    int _greatJobDelay = -1;
};

} // namespace pondaro
