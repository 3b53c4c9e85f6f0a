#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/components/vector/Vector2.h"
#include "game/objects/BallRef.h"
#include "game/objects/GameObject.h"
#include "game/world/PinRack.h"
#include "platform/MainLoop.h"

namespace platform {
class Tween;
}

namespace pondaro {

class AnimationComponent;
class Ball;
class HummingbirdFlyComponent;

// A bird among the pins; its static operations keep the level's flock (the roster of the pin rack).
class Hummingbird : public GameObject {
public:
    using Roster = std::vector<std::shared_ptr<Hummingbird>>;

    static constexpr double HUMMINGBIRD_RADIUS = 30;
    static constexpr int NUM_HUMMINGBIRDS_MAX = 3;
    static constexpr double BEZIER_OFFSET = 90;
    static constexpr double FLY_OUT_UP_AMOUNT = 100;
    static constexpr double OFF_SCREEN_LEFT = -420;
    static constexpr double OFF_SCREEN_RIGHT = 420;
    static constexpr double OFF_SCREEN_Y = 0;
    static constexpr double BOUNCE_SPEED_THRESHOLD_TO_CHASE = -100;
    static constexpr int IDLE_DELAY_TIME = 4000;
    static constexpr int IDLE_DELAY_TIME_RANDOM = 3000;
    static constexpr double LAUNCHER_PROXIMITY_LENGTH = 40;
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
    static constexpr double HOVER_RACKED_BALL_TIME = 1.0 / 12;
    static constexpr int NUM_LOCATIONS = 28;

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
    bool flyToRackedBall(Ball* ball);
    bool tooCloseToLauncher() const;
    void flyAwayFromCenter();
    void playAnimation(const std::string& animationName);
    void playAnimationList(const std::vector<std::string>& animationNames);
    void playOutAnimation(const std::string& animationName);
    void detach();
    void dispose() override;
    void onUpdate();

    bool disappearAfterHover() const { return _disappearAfterHover; }
    void setDisappearAfterHover(bool value) { _disappearAfterHover = value; }
    const std::string& kind() const { return kind_; }

    static PinRack::CollisionRecord& sharedRecord();

protected:
    std::string kind_;
    double _collisionRadiusPlusBallRadiusSquared = 3080.25;
    int _location = -1;
    std::shared_ptr<AnimationComponent> _animComp;
    std::shared_ptr<HummingbirdFlyComponent> _hummingbirdFlyComp;
    Roster* _rack = nullptr;
    BallRef _intercepting;
    platform::TimerId _idleTimer = 0;
    double _flightSpeed = 0;
    std::shared_ptr<platform::Tween> _movementTween;
    BallRef _seekingRackedBall;
    std::shared_ptr<platform::Tween> _seekingRackedBallTween;
    Vector2 _startPos;
    Vector2 _midPos;
    bool _disappearAfterHover = false;
};

} // namespace pondaro
