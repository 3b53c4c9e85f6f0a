#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/BallLaunchArc.h"
#include "game/objects/BallLifeCounter.h"
#include "game/objects/BallMotion.h"
#include "game/objects/BallRef.h"
#include "game/objects/GameObject.h"
#include "platform/PoolHandle.h"

namespace platform {
class TextField;
class DisplayObject;
} // namespace platform

namespace pondaro {

class BallCollision;
class GameEvent;
class ObjectPool;
class VineRootBall;

// Every bubble of a level: racked, in the launcher or hopper, in flight or falling. Balls are
// pooled by the level's factory; each use of the object carries its own generation. The ball
// holds its record and its place in the rack; how it moves (BallMotion), its launch arc
// (BallLaunchArc), its life counter (BallLifeCounter) and its pictures (BallArt) are parts it
// owns or uses, behind the operations named here.
class Ball : public GameObject, public platform::Pooled {
public:
    static inline const std::string TYPE_STANDARD = "ball";
    static inline const std::string TYPE_FRUIT = "fruit";
    static inline const std::string TYPE_COIN = "coin";
    static inline const std::string TYPE_CONTAINED_COIN = "coin_ball";
    static inline const std::string TYPE_COCONUT = "coconut";
    static inline const std::string TYPE_STEEL = "steel_ball";
    static inline const std::string TYPE_FIRE = "fire_ball";
    static inline const std::string TYPE_SPARKLY = "sparkly";
    static inline const std::string TYPE_PAINT = "paint_ball";
    static inline const std::string TYPE_RAINBOW = "rainbow_ball";
    static inline const std::string TYPE_SPOILED = "spoiled_ball";
    static inline const std::string TYPE_FRUIT_SPOILED = "spoiled_fruit";
    static inline const std::string TYPE_LIGHTNING = "lightning_ball";
    static inline const std::string TYPE_RACK_BOMB = "rackbomb_ball";
    static inline const std::string TYPE_TNT = "tnt_ball";
    static inline const std::string TYPE_SPAWNER = "spawner_ball";
    static inline const std::string TYPE_MEGA_SPAWNER = "mega_spawner_ball";
    static inline const std::string TYPE_POACHER = "poacher_ball";
    static inline const std::string TYPE_ROW_RAMMER = "rowRammer_ball";
    static inline const std::string TYPE_VINE_ROOT = "vineroot_ball";
    static inline const std::string TYPE_VINE = "vine_ball";
    static inline const std::string TYPE_HIVE = "hive_ball";
    static inline const std::string TYPE_ADDER = "adder_ball";
    static inline const std::string TYPE_ROTATOR_1_L = "rotator_one_l_ball";
    static inline const std::string TYPE_ROTATOR_1_R = "rotator_one_r_ball";
    static inline const std::string TYPE_CLOUD = "cloud_ball";
    static inline const std::string TYPE_RANDOM = "random";
    static inline const std::string TYPE_MAGNET = "magnet";
    static inline const std::string TYPE_BOMB_TICKER = "bomb";
    static inline const std::string TYPE_DEATH = "death";
    static inline const std::string TYPE_CLOCK = "clock_ball";
    static inline const std::string TYPE_LAUNCHER_MODE = "launcherMode";

    static inline const std::string COLOR_NONE = "none";
    static inline const std::string COLOR_RAINBOW = "rainbow";

    static constexpr unsigned BALL_STATE_NA = 0;
    static constexpr unsigned BALL_STATE_RACKED = 1;
    static constexpr unsigned BALL_STATE_REMOVING = 2;
    static constexpr unsigned BALL_STATE_DROPPING = 3;
    static constexpr unsigned BALL_STATE_IN_LAUNCHER = 4;
    static constexpr unsigned BALL_STATE_LAUNCHED = 5;
    static constexpr unsigned BALL_STATE_RACKED_MARKED = 6;
    static constexpr unsigned BALL_STATE_FIRE_TRAIL = 7;

    static constexpr int PHYSICS_INACTIVE = 0;
    static constexpr int PHYSICS_DROPPING = 1;
    static constexpr int PHYSICS_LAUNCHING = 2;
    static constexpr int PHYSICS_BUMPING = 3;
    static constexpr int PHYSICS_FOUNTAIN = 4;

    static inline const std::string REACT_POP = "pop";
    static inline const std::string REACT_DROP = "drop";
    static inline const std::string REACT_SPECIAL = "special";
    static inline const std::string REACT_NOTHING = "nothing";
    static inline const std::string REACT_UNDEFINED = "undefined";

    static constexpr unsigned BALL_UNDO_POPPED = 0;
    static constexpr unsigned BALL_UNDO_MOVED = 1;
    static constexpr unsigned BALL_UNDO_ADDED = 2;

    static constexpr double FRUIT_ROTATION_PER_FRAME = 6;
    static constexpr double BUMP_DURATION = 0.35;
    static constexpr double BUMP_DURATION_RAND = 0.1;
    static constexpr double BUMP_INITIAL_FORCE = 3;
    static constexpr double BUMP_MINIMUM_FORCE = 1;
    static constexpr double BUMP_FORCE_REDUCTION_MULTIPLER = 0.5;
    static constexpr double LEFT_WALL = 25.75;
    static constexpr double LEFT_EDGE = 25.75;
    static constexpr double RIGHT_WALL = 612.25;
    static constexpr double RIGHT_EDGE = 612.25;
    static constexpr double TOP_EDGE = 0;
    static inline int BOTTOM_EDGE = 930; // set once at start-up from the world
    static constexpr double DEFAULT_LAUNCHED_BALL_HEIGHT = 300;
    static constexpr int MAX_HEAD_BOUNCES = 5;
    static constexpr int NUM_LINKS = 6;

    Ball();
    ~Ball() override;
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    // Virtual operations, in the order of their slots.
    void dispose() override;
    void cleanUp() override;
    virtual void initialize();
    virtual void remove();
    virtual void postRackAddInit();
    virtual void rackInitialized();
    virtual void disableBall();
    virtual void makeZombie();
    virtual void onCollide(Ball* ballHittingMe);
    virtual void update(double delta);
    virtual void launch(const Vector2& dir);
    virtual void startBallBump(double force, double deltaX, double deltaY);
    virtual void rendering(double deltaTime);
    virtual void projectBall(double xPos, double yPos, const Vector2& dir);
    virtual Ball* dropBall();
    virtual Ball* spawnBonusBall();
    virtual void popped();
    virtual void attachToRack(double xPosition, double yPosition, int paramRackX, int paramRackY,
                              bool resetCounter = false);
    virtual void detachFromRack(bool bUndo = true);
    virtual void startLaunchTransition(double startX, double startY, int destRackX, int destRackY, double duration,
                                       bool triggerSound, int shadowOffset = 1);
    virtual std::string chooseReaction(const std::string& ballType);
    virtual bool bombAboutToDetonate();
    virtual void paintBall();
    virtual void onLifeUpdate(GameEvent& event);
    virtual void newLaunch(const Vector2& dir);

    // Further operations.
    bool isRacked() const { return _rackX != -1 && _rackY != -1; }
    bool isRemoved() const { return state_ == BALL_STATE_REMOVING; }
    bool hasNeighbors() const;
    std::vector<Ball*> getNeighborOfType(const std::string& ballType) const;
    Ball* getHiveAbove() const;
    bool hasHiveAbove() const { return getHiveAbove() != nullptr; }
    void putOnLauncher(bool migrate = false);
    void putInHopper();
    void setBallX(double v);
    void setBallY(double v);
    void flipRotationDirection() { rotationDirection_ = -rotationDirection_; }
    void capBallBumpAccumulatedForce();
    void detachFromRackForMove(bool bUndo = true, int newRackX = -1, int newRackY = -1);
    void bonusRoundBallSwitch(double xPos, double yPos, const std::string& bonusBallType);
    bool isOnscreen() const;
    void setTextVisible(bool visible);
    void setText(const std::string& text);
    std::string getTrace() const { return "Ball: " + color; }

    // The shared owner of this use (the pool's pointer); null for a ball not made shared.
    std::shared_ptr<Ball> self();
    // Flight speed of this kind now: 1000, 1200 for a fire ball, 0 for a lightning ball, and
    // 1000 for every kind in the bonus round.
    double kindLaunchSpeed() const;
    double rotationDirection() const { return rotationDirection_; }
    const Vector2& bumpOffset() const { return motion_.bumpOffset(); }
    double bumpTimeLeft() const { return motion_.bumpTimeLeft(); }
    bool ballDropped() const { return ballDropped_; }
    const std::shared_ptr<platform::TextField>& counterText() const { return lifeCounter_.counterText(); }
    bool inLaunchArc() const { return launchArc_.inFlight(); }
    const std::shared_ptr<platform::DisplayObject>& shadow() const { return launchArc_.shadow(); }

    Ball* link(int k) const { return links_[static_cast<size_t>(k)]; }
    void setLink(int k, Ball* ball) { links_[static_cast<size_t>(k)] = ball; }

    unsigned state() const { return state_; }
    void setState(unsigned state) { state_ = state; }
    // The mode setter sends "startDropping" and "finishedDropping".
    int physicsMode() const { return physicsMode_; }
    void setPhysicsMode(int mode);

    ObjectPool* objectPool() const { return _objectPool; }
    void setObjectPool(ObjectPool* pool) { _objectPool = pool; }

    std::shared_ptr<pellix::Animation> anim;
    std::string color = COLOR_NONE;
    double z = 0;
    double xspd = 0;
    double yspd = 0;
    double zrot = 0;
    bool rotAllowed = false;
    int _rackX = -1;
    int _rackY = -1;
    int _numLives = 0;
    int numHeadBounces = 0;
    unsigned accumulatedShotScore = 0;
    unsigned numInterceptors = 0;
    double _launchSpeed = 0;
    std::shared_ptr<BallCollision> _ballCollision;
    VineRootBall* _vineRootBall = nullptr;
    unsigned _undoType = BALL_UNDO_POPPED;
    bool _spawned = false;
    bool colorChanger = false;
    bool _isLastBall = false;
    bool _lastAdd = false;
    std::string _bonusBall;
    std::string _paintedColor;
    double _textX = 0;
    double _textY = 0;
    double _textScale = 1;
    bool _disposeAnimationOnRemove = true;
    bool _disposeBitmapOnRemove = true;
    // The bird or rim touched by a falling ball.
    const void* isColliding = nullptr;

protected:
    // A kind that makes its own art once per pooled object and keeps it across uses: its bonus
    // type ("" for none) and both dispose flags off; given an art name, that art from
    // "BallAnimation" too (a playing animation or a still bitmap).
    explicit Ball(std::string bonusBall, const std::string& artName = "", bool artPlaying = false);

    virtual void startLifeCounter(int lives);
    virtual void removeLifeCounter();

    unsigned state_ = BALL_STATE_NA;
    int physicsMode_ = PHYSICS_INACTIVE;
    double rotationDirection_ = 1;
    Ball* links_[NUM_LINKS] = {};
    bool ballDropped_ = false;
    ObjectPool* _objectPool = nullptr;

private:
    friend class BallArt;
    friend class BallLaunchArc;
    friend class BallLifeCounter;
    friend class BallMotion;

    // A dropped ball that falls as itself stays in play when the rack lets go of it.
    bool keepOnDetach_ = false;
    BallMotion motion_;
    BallLaunchArc launchArc_;
    BallLifeCounter lifeCounter_;
};

} // namespace pondaro
