/*
 * A bird combines an animation, a flying component, an idle timer and listeners with at most one
 * flight and one attack at a time. The static functions work on a roster passed in by the caller,
 * while the location table, the collision record and the list of leaving birds are shared by the
 * whole class. Bird positions are relative to the bird layer, whose origin is at layerX and layerY
 * on the field, whereas balls use field coordinates; code that compares the two has to convert. A
 * bird needs both a roster and a location before it will move by itself.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "game/objects/BallRef.h"
#include "game/objects/GameObject.h"
#include "game/world/PinRack.h"
#include "platform/EventDispatcher.h"
#include "platform/MainLoop.h"

namespace pellix {
class Animation;
}

namespace pondaro {

class AnimationComponent;
class Ball;
class HummingbirdFlyComponent;
struct GameTween;

// A bird among the pins; its static operations keep the level's flock (the roster of the pin rack).
class Hummingbird : public GameObject {
public:
    using Roster = std::vector<std::shared_ptr<Hummingbird>>;

    static constexpr double HUMMINGBIRD_RADIUS = 30;
    static constexpr int NUM_HUMMINGBIRDS_MAX = 3;
    static constexpr double BEZIER_OFFSET = 90;
    static constexpr double FLY_OUT_UP_AMOUNT = 100;
    // Both sides lie well beyond the chase limits of 270, so birds enter and leave outside the
    // range where they play.
    static constexpr double OFF_SCREEN_LEFT = -420;
    static constexpr double OFF_SCREEN_RIGHT = 420;
    static constexpr double OFF_SCREEN_Y = 0;
    // Upward speeds are negative: below -100 means rising faster than 100.
    static constexpr double BOUNCE_SPEED_THRESHOLD_TO_CHASE = -100;
    static constexpr int IDLE_DELAY_TIME = 4000;
    static constexpr int IDLE_DELAY_TIME_RANDOM = 3000;
    static constexpr double LAUNCHER_PROXIMITY_LENGTH = 40;
    // The intercept heights are in the bird frame, where 0 is half the world height and larger
    // values are lower down.
    static constexpr double INTERCEPT_Y_START_DROP = 210;
    static constexpr double INTERCEPT_Y_HIT_BIRD = 294;
    static constexpr double INTERCEPT_Y_HIT_WALL = 302;
    static constexpr double INTERCEPT_Y_BONUS_BALL = 332;
    static constexpr double INTERCEPT_Y_HIT_BASKET = 342;
    static constexpr double MAX_AIM_X_SPEED = 600;
    static constexpr double MAX_SCREEN_LEFT = -270;
    static constexpr double MAX_SCREEN_RIGHT = 270;
    static constexpr double MIN_AIM_NEG_YSPD = -350;
    static constexpr double FLY_RACKED_BALL_TIME = 2;
    // The 1.0 matters: 1 / 12 in integers would be 0.
    static constexpr double HOVER_RACKED_BALL_TIME = 1.0 / 12;
    // Has to equal the size of the table and the sum of the region counts, as it bounds the index
    // checks and the scan.
    static constexpr int NUM_LOCATIONS = 28;

    // One place to sit: its region, its position in the bird frame and the bird that holds it, or
    // null when free. The pointer does not own the bird, so it must be cleared when the bird goes.
    struct Location {
        int b;
        double x;
        double y;
        Hummingbird* h;
    };
    static constexpr int NUM_HUMMINGBIRD_IDLE_LOCATIONS = 6;
    static constexpr int NUM_REGIONS = 6;
    // Already included in the table's y values, so do not add it again.
    static constexpr double YERR = -50;
    // Positive because y grows downwards; the flight equations use half of it, 300, as the factor
    // of t squared.
    static constexpr double BALL_GRAVITY = 600;

    explicit Hummingbird(const std::string& kind = "hummingbird");
    ~Hummingbird() override;

    static void resetLevel();
    static std::shared_ptr<Hummingbird> createHummingbird(const std::string& kind = "hummingbird");
    static std::shared_ptr<Hummingbird> appear(Roster& list, const std::string& kind = "hummingbird",
                                               bool tweenIn = true);
    static void disappear(Hummingbird* bird, Roster& list, bool playSound = true);
    static void disappearOne(Roster& list);
    static void disappearAll(Roster& list, bool playSound = true);
    static void changeRandomTo(Roster& list, const std::string& toName = "hummingbird_2x");
    static void changeHummingbird(Roster& list, Hummingbird* bird, const std::string& newKind);
    static std::string printHummingbirdData();

    // The bird's radius argument is not used: contact within 30 + 25.5 of the centre.
    const PinRack::CollisionRecord* collisionTest(double ballX, double ballY, double ballR = 16);
    // Watch seekingRackedBall for the progress of the attack, as the result only tells whether it
    // started.
    bool flyToRackedBall(Ball* ball);
    bool tooCloseToLauncher() const;
    void flyAwayFromCenter();
    void playAnimation(const std::string& animationName);
    void playAnimationList(const std::vector<std::string>& animationNames);
    void playOutAnimation(const std::string& animationName);
    // Ends the callbacks from frames, timer and events, but not a running flight.
    void detach();
    void dispose() override;
    void onUpdate();

    bool disappearAfterHover() const { return _disappearAfterHover; }
    void setDisappearAfterHover(bool value) { _disappearAfterHover = value; }
    const std::string& kind() const { return name(); }
    int location() const { return _location; }
    // Sets the number only; the table entry has to be claimed or freed separately, which
    // flyToLocation does by itself.
    void setLocation(int location) { _location = location; }
    Roster* rack() const { return _rack; }
    // The roster is not owned and must outlive its use by the bird; with null the bird neither
    // chases nor moves when idle.
    void setRack(Roster* rack) { _rack = rack; }
    AnimationComponent* animComp() const { return _animComp.get(); }
    HummingbirdFlyComponent* hummingbirdFlyComp() const { return _hummingbirdFlyComp.get(); }
    Ball* intercepting() const { return _intercepting.get(); }
    Ball* seekingRackedBall() const { return _seekingRackedBall.get(); }
    double flightSpeed() const { return _flightSpeed; }
    // Covers ordinary flights only; during an attack on a racked ball the movement comes from the
    // other tween.
    bool flying() const { return _movementTween != nullptr; }
    bool detached() const { return detached_; }
    int64_t idleDelayMs() const { return idleDelayMs_; }

    static PinRack::CollisionRecord& sharedRecord();
    static std::vector<Location>& locations();
    static std::vector<std::shared_ptr<Hummingbird>>& leaving();
    static int regionLocs(int region);
    // A free location of the region, or -1 (home locations by draws, the others by a scan).
    static int findFreeLocation(Roster& list, int region);
    // The bird layer's place on the field: x 320, y half the world height.
    static double layerX();
    static double layerY();

    // Chase support, in the bird frame; none when the ball never gets that low in time.
    static std::optional<Vector2> interceptPoint(const Ball& ball, double height);
    // Sets the ball's horizontal speed towards the centre basket; false when no usable root.
    static bool aimBallAtCenter(Ball& ball);
    // May decide to do nothing; intercepting tells whether the bird took the ball.
    void chaseBall(Ball* ball, double height);
    void flyToLocation(int index, const std::string& animationName = "fly");
    void flyToXY(double x, double y, const std::string& animationName = "fly");
    void onIdleTick();

protected:
    void fly(double x, double y, std::function<void()> onEnd = nullptr);
    void cancelFlight();
    // The default of -1 stands for a random delay.
    void rearmIdleTimer(int64_t delayMs = -1);
    void releaseTarget();
    void giveUp();
    bool isClosestIdleBird(Ball* ball) const;
    std::shared_ptr<pellix::Animation> clipFor(const std::string& animationName);
    void listen();
    void onBallHitHummingbird(Ball* ball);
    void integrityCheck();
    void endAttack();

    std::vector<platform::ListenerToken> tokens_;
    platform::EventDispatcher* listenTarget_ = nullptr;
    uint64_t frameListener_ = 0;
    bool detached_ = false;
    int64_t idleDelayMs_ = 0;
    Vector2 _endPos;
    // The square of 30 + 25.5, matching what the constructor computes.
    double _collisionRadiusPlusBallRadiusSquared = 3080.25;
    // The value -1 means no location, and the bird then ignores flyToLocation.
    int _location = -1;
    std::shared_ptr<AnimationComponent> _animComp;
    std::shared_ptr<HummingbirdFlyComponent> _hummingbirdFlyComp;
    Roster* _rack = nullptr;
    // Each bird holding a ball here is counted in that ball's numInterceptors, so change the two
    // together, as releaseTarget does.
    BallRef _intercepting;
    platform::TimerId _idleTimer = 0;
    double _flightSpeed = 0;
    // Non-null exactly while a flight is running, which flying reports.
    std::shared_ptr<GameTween> _movementTween;
    BallRef _seekingRackedBall;
    std::shared_ptr<GameTween> _seekingRackedBallTween;
    // Start and control point; the attack on a racked ball reads them back on each update, while
    // ordinary flights use their own copies.
    Vector2 _startPos;
    Vector2 _midPos;
    // When true the bird leaves the level after an attack instead of going back to idle.
    bool _disappearAfterHover = false;
};

} // namespace pondaro
