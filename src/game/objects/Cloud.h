#pragma once
#include <string>
#include <vector>

#include "game/objects/BallRef.h"
#include "game/objects/GameObject.h"

namespace pondaro {

class BallRack;

// A storm cloud drifting over the rack; strikes the monkey when the shot passes under it.
class Cloud : public GameObject {
public:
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
    void setDirection(int direction) { _moveDir = direction; }
    void setCloudBallInfo(int rackX, int rackY);
    void update(double delta);
    void remove();
    void cleanUp() override;
    void undoMove(double oldX);
    const std::string& cloudID() const { return _cloudID; }
    void setCloudID(std::string id) { _cloudID = std::move(id); }
    void setDebug();

protected:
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
