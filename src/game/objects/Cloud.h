/*
 * Holds the state and interface of a storm cloud that is tied to one anchor ball in the rack.
 * CloudBall obtains it from the world, sets its position, direction and anchor cell, and calls
 * cleanUp() on it before letting go. Movement, the strike and the listeners keep their data in the
 * protected fields, and the small inline getters report it without changing anything. The rack and
 * the event source are raw pointers that the cloud does not own, while its art and bolt tween are
 * held by shared pointers.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/BallRef.h"
#include "game/objects/GameObject.h"
#include "platform/EventDispatcher.h"

namespace pellix {
class Animation;
}
namespace platform {
class Sprite;
}

namespace pondaro {

class Ball;
class BallRack;
struct GameTween;

// A storm cloud drifting over the rack; strikes the monkey when the shot passes under it.
class Cloud : public GameObject {
public:
    // These are the values of _state, which starts at CLOUD_MOVING. enterState() takes a plain
    // int, so the compiler does not reject other numbers.
    static constexpr int CLOUD_MOVING = 0;
    static constexpr int CLOUD_STORMING = 1;
    static constexpr int CLOUD_SHOCKING = 2;
    static constexpr int CLOUD_BALL_REMOVING = 3;
    static constexpr int FLOAT_RIGHT = 1;
    static constexpr int FLOAT_LEFT = -1;
    static constexpr int CLOUD_COVER_BALL_CNT = 2;

    Cloud();
    ~Cloud() override;

    void setCloudX(double x);
    // Stored as given. CloudBall passes FLOAT_RIGHT for an anchor left of x 320 and FLOAT_LEFT for
    // one at 320 or beyond.
    void setDirection(int direction) { _moveDir = direction; }
    void setCloudBallInfo(int rackX, int rackY);
    void update(double delta);
    void remove();
    void cleanUp() override;
    void undoMove(double oldX);
    const std::string& cloudID() const { return _cloudID; }
    void setCloudID(std::string id) { _cloudID = std::move(id); }
    void setDebug();

    // CloudBall declares its own 102 and 36 and places the cloud with those, so a change here does
    // not move the starting place.
    static constexpr double CLOUD_OFFSCREEN_OFFSET = 102;
    static constexpr double CLOUD_OFFSET_Y = 36;
    static constexpr int ANIM_CLOUD_LENGTH = 4;
    static constexpr double ANIM_CLOUD_FPS = 15;
    static constexpr int CLOUD_STORMING_TOTAL_FRAMES = 30;
    static constexpr double ACCELERATION_DELTA_AMOUNT = 0.01;
    static constexpr double ACCELERATION_MIN_AMOUNT = 0.5;

    int state() const { return _state; }
    // The cloud's own double-precision x, kept apart from the float x() of the display node.
    double cloudX() const { return _cloudFloatX; }
    bool moving() const { return _cloudIsMoving; }
    bool offScreen() const { return _cloudOffScreen; }
    double moveTarget() const { return _moveTargetX; }
    int waitToMove() const { return _waitToMove; }
    double speed() const { return _moveAmountPerUpdate; }
    bool gliding() const { return glide_; }
    // The list is returned by value, but its pointers own nothing: do not keep them beyond the
    // life of the balls.
    std::vector<Ball*> coveredBalls() const;
    // The strike test of a shot that popped nothing.
    void checkHit();
    void setWaitToMoveForTests(int n) { _waitToMove = n; }
    bool debugFlag = false;

protected:
    void onLaunched();
    void enterState(int state);
    void updateMoving(double delta);
    void updateCovered();
    void goOffScreen();
    void onBoltUpdate();
    void onBoltEnd();
    void listen();
    void unlisten();

    std::shared_ptr<pellix::Animation> picture_;
    std::shared_ptr<pellix::Animation> bolt_;
    std::shared_ptr<platform::Sprite> boltHolder_;
    std::shared_ptr<platform::DisplayObject> flash_;
    std::shared_ptr<GameTween> boltTween_;
    int flicker_ = 0;
    int _nextFrameToggle = 4;
    int subBallCount_ = 4;
    int movePerShot_ = 2;
    bool glide_ = false;
    double glideTarget_ = 0;
    double glideStep_ = 0;
    bool _removeCloudBall = false;
    bool removed_ = false;
    std::vector<platform::ListenerToken> tokens_;
    platform::ListenerToken slideToken_;
    platform::EventDispatcher* listenTarget_ = nullptr;

    int _state = CLOUD_MOVING;
    double _moveAmountPerUpdate = 0;
    double _cloudFloatX = 0;
    int _moveDir = FLOAT_RIGHT;
    double _moveTargetX = 0;
    bool _cloudIsMoving = false;
    bool _moveCloudUntilOnScreen = false;
    int _waitToMove = 0;
    double _acceleration = 1;
    int _accelerationDir = 0;
    bool _cloudOffScreen = false;
    int _offScreenShotsToWait = 1;
    int _offScreenShotsCount = 0;
    std::vector<BallRef> _coveredBalls;
    int _lastLaunchCount = -1;
    bool _checkHitNextFrame = false;
    bool _levelStarted = false;
    BallRef _cloudBall;
    double _frame = 0;
    double _lastFrame = 0;
    int _duration = 0;
    double _lightningHitDuration = 0.5;
    std::string _cloudID = "unset";
    BallRack* _rack = nullptr;
    int anchorX_ = -1;
    int anchorY_ = -1;
};

} // namespace pondaro
