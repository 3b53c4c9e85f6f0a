#pragma once
#include <vector>

#include "game/components/vector/Vector2.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class Ball;

// Traces a shot from the aiming line (up to four rays between the side walls), finds the ball
// it touches, and carries the shot along that trace once fired.
class BallCollision {
public:
    struct AimingLine {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    // One ray of the trace.
    struct RayCollisionData {
        double _startX = 0, _startY = 0, _endX = 0, _endY = 0;
        double _normalX = 0, _normalY = 0;
    };

    static constexpr double RAY_LENGTH = 5000;
    static constexpr int MAX_RAYS = 4;
    static constexpr double BALL_RADIUS = 25.5;
    static constexpr double BALL_INSIDE_COLLISION_RADIUS = 12.24;
    static constexpr double COMBINED_RADIUS = 37.74;
    static constexpr double COMBINED_RADIUS_SQ = 1424.3076;
    static constexpr double LEFT_EDGE = 51.25;
    static constexpr double RIGHT_EDGE = 586.75;
    static constexpr double RAY_SPACE_LEFT_EDGE = -37.74;
    static constexpr double RAY_SPACE_RIGHT_EDGE = 37.74;
    static constexpr double RAY_SPACE_BOTTOM_EDGE = 25.5;

    // Listens for "rackChanged" on the scene.
    BallCollision();
    ~BallCollision();
    void dispose();

    void refreshCollision(const AimingLine& aimingObj);
    void iterateCollision();
    bool computeCollision(double rayStartX, double rayStartY, double rayEndX, double rayEndY);
    void setOwner(Ball* owner) { _ballOwner = owner; }
    Ball* owner() const { return _ballOwner; }
    const AimingLine& aimingLine() const { return aimingLine_; }
    double getCurrentRayFullDistance() const;
    bool updateBallMovement(double frameSpeed);
    std::vector<Vector2> createGuideList(double distanceApart);

    Ball* _collidedBall = nullptr;
    int _collisionSextant = -1;
    Vector2 _collisionPoint;
    std::vector<RayCollisionData> _collisionRayList;
    std::vector<double> _collisionRayLengths;
    int _currentRayIndex = 0;
    double _rayDistanceRemaining = 0;

protected:
    AimingLine aimingLine_;
    void sortRackedList();
    // The rack's own list: sorted in place and rid of stale entries by the trace.
    std::vector<Ball*>* rackedList_ = nullptr;
    platform::EventDispatcher* scene_ = nullptr;
    bool tracedOnce_ = false;
    platform::LivenessToken alive_;
    Ball* _ballOwner = nullptr;
    bool rackChanged_ = false;
    platform::ListenerToken rackChangedToken_;
};

} // namespace pondaro
