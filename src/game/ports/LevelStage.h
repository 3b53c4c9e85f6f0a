#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/components/vector/Vector2.h"
#include "platform/display/Sprite.h"

namespace pondaro {

class Ball;
class BallCollision;
class Cloud;
class FireSign;
class Launcher;

// The display layers of a level the board draws into.
enum class StageLayer {
    Scene,         // the scene's own container, above every other layer
    InGame,        // the play field: rack, launcher, flying balls
    TextEffects,   // score texts above the play field
    BasketEffects, // the basket's splashes
    Hummingbirds,  // the birds over the rack
};

// What the board (balls, rack, specials, managers and game modes) needs of the scene that runs
// its level: the level's event bus, its layers, and the shooter. The board reaches the scene
// only through this (GameGlobal::gameScene), never through the screen with its menus; the
// level scene implements it.
class LevelStage {
public:
    struct AimingLine {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, angle = 90;
    };

    virtual ~LevelStage() = default;

    // The level's event bus: every game event of the level is dispatched on it.
    virtual platform::EventDispatcher& bus() = 0;
    // Never null while the stage lives; the layer of a level not yet built may be empty.
    virtual platform::Sprite* layer(StageLayer which) const = 0;

    // The shooter: launcher and hopper, the queue and the shots the specials fire.
    virtual Launcher* launcher() const = 0;
    virtual Ball* launcherBall() const = 0;
    virtual Ball* hopperBall() const = 0;
    virtual bool launchBall(bool force = false) = 0;
    virtual Ball* launchBonusBall() = 0;
    virtual Ball* launchFountainBall() = 0;
    virtual Ball* bumpFireBall() = 0;
    virtual void addUndoBall() = 0;
    virtual void removeLaunchBalls(int ballsToRemove) = 0;
    virtual Vector2 currentBallPosition() const = 0;
    virtual void setBallQueue(std::vector<nlohmann::json> queue) = 0;
    virtual void checkBubbleScore() = 0;
    // Whether the player may shoot (off while a shot resolves).
    virtual void setCanFire(bool value) = 0;
    virtual const AimingLine& aimingLine() const = 0;
    virtual void redrawGuide() = 0;
    virtual const std::shared_ptr<BallCollision>& ballCollision() const = 0;
    virtual void setBallCollision(std::shared_ptr<BallCollision> collision) = 0;
    virtual void hideMonkeyLauncher() = 0;
    virtual void initMonkeyShocked() = 0;
    virtual void finishMonkeyShocked() = 0;
    virtual bool monkeyShockedEnabled() const = 0;
    virtual void moveMonkeyOnScreen(bool moveOnScreen) = 0;

    // The balls in flight or falling, which the scene moves each frame.
    virtual void addBallToArray(const std::shared_ptr<Ball>& ball) = 0;
    virtual const std::vector<std::shared_ptr<Ball>>& balls() const = 0;
    virtual void clearBallArr() = 0;
    virtual void addCloud(const std::shared_ptr<Cloud>& cloud) = 0;
    virtual void removeCloud(Cloud* cloud) = 0;

    // The level's end, score and overlays.
    virtual void showOutro(int points, bool winMode = true, int lostReason = 1) = 0;
    virtual void setOutroShow(bool value) = 0;
    virtual void setGamePause(bool value) = 0;
    virtual int getPoints() const = 0;
    virtual void addCoins(int num) = 0;
    virtual void setPosition(double rackPos, double yPos) = 0;
    // The "On Fire" sign, made once; null when the level has none.
    virtual std::shared_ptr<FireSign> createFireSign() = 0;
    virtual void cleanUpFireSign() = 0;
    virtual void updateBasketHoneyOverlay() = 0;

protected:
    LevelStage() = default;
    LevelStage(const LevelStage&) = default;
    LevelStage& operator=(const LevelStage&) = default;
};

} // namespace pondaro
