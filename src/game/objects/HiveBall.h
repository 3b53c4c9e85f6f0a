/*
 * Holds the state of a ball that carries a bee attack on top of the ordinary Ball behaviour, whose
 * placing, collision, update, drop and life hooks it overrides. The attack is described by a state
 * string, a repeat count for that state, a few flags and the four points of the current flight.
 * The tuning constants are copied into fields of the object, so a value can differ from one hive
 * to the next. The public getters only read this state; cancelAttack, setBeeVisibleState and
 * makeBees are the public calls that act on the bees.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// An incomplete type is enough here because the tween is held only through a shared_ptr.
struct GameTween;

class GameEvent;

// A bee hive: a countdown, then a swarm that stings the monkey or goes for the honey.
class HiveBall : public Ball {
public:
    HiveBall();
    ~HiveBall() override;

    void setPosition2D(double x, double y) override;
    void setPosition(double x, double y, double z) override;
    void initialize() override;
    void remove() override;
    void onCollide(Ball* ballHittingMe) override;
    void update(double delta) override;
    void projectBall(double xPos, double yPos, const Vector2& dir) override;
    Ball* dropBall() override;
    void onLifeUpdate(GameEvent& event) override;

    void cancelAttack();
    void setBeeVisibleState(bool visible);

    const std::string& beeState() const { return _beeState; }
    int legsLeft() const { return _beeStateRepeatNum; }
    bool swarmOut() const { return _beeAttacking; }
    bool disturbedLoop() const { return _beeDistrabing; }
    bool hiveDropped() const { return _hiveDropped; }
    double legDuration() const;
    // Gives a reference to the field itself, so a caller that keeps it will see later changes;
    // copy it to remember one particular end point.
    const Vector2& legEnd() const { return _endPos; }
    // The hive keeps ownership of both nodes. The pointer is null while the node has not been
    // made, so test it before use.
    platform::DisplayObject* beeNode() const { return _beeObject.get(); }
    platform::DisplayObject* swarmNode() const { return _beeSwarmObject.get(); }
    // Fills the bee nodes (the hive's first arrival on the stage does it).
    void makeBees();

    // The states are compared as text, so use these constants rather than literals: a misspelt
    // literal would compile and simply not match.
    static inline const std::string BEE_STATE_ON_HIVE = "BeesOnHive";
    static inline const std::string BEE_STATE_FLYING_TO_MONKEY = "FlyingToBubbles";
    static inline const std::string BEE_STATE_FLYING_TO_HONEY = "FlyingToHoney";
    static inline const std::string BEE_STATE_ON_MONKEY = "BeesOnBubbles";
    static inline const std::string BEE_STATE_ON_HONEY = "BeesOnHoney";
    static inline const std::string BEE_STATE_FLYING_OFF_SCREEN = "FlyingOffScreen";
    static inline const std::string BEE_STATE_FLYING_TO_HIVE = "FlyingToHive";
    static constexpr int BEE_SWARM_HIT_COUNTER = 6;
    static constexpr int BEE_SWARM_MONKEY_HITS_PER_ATTACK = 10;
    static constexpr double BEE_SWARM_MONKEY_HIT_DURATION = 0.25;
    static constexpr double BEE_SWARM_FLYING_TO_MONKEY_DURATION = 2;
    static constexpr double BEE_SWARM_FLYING_OFF_SCREEN_DURATION = 1;
    static constexpr double BEE_SWARM_FLYING_TO_HIVE_DURATION = 1;
    // The 1.0 forces floating point division and gives about 0.067; 1 / 15 in integers would be 0.
    static constexpr double BEE_SWARM_LAUNCHER_TWITCH_TIME = 1.0 / 15;
    static constexpr int BEE_SWARM_TWITCHES_PER_LAUNCH = 10;
    static constexpr double TEXT_X = 0;
    static constexpr double TEXT_Y = 0;
    static constexpr double TEXT_SCALE = 1.2;
    static constexpr double HONEY_TARGET_X = 500;
    static constexpr double HONEY_TARGET_Y = 820;

protected:
    void startSwarm();
    void onLegUpdate();
    void onLegEnd();
    void endBeeAttackHere();
    void stopDisturbed();
    void startCryWatcher();
    void stopCryWatcher();
    void playCry();
    void placeBees();
    void listen();
    void unlisten();

    // Empty while no tween is held.
    std::shared_ptr<GameTween> _tweenObject;
    std::vector<platform::ListenerToken> tokens_;
    // A plain pointer that does not own the dispatcher; null until one has been stored.
    platform::EventDispatcher* listenTarget_ = nullptr;
    uint64_t cryWatcher_ = 0;
    std::string currentCry_;
    bool _hiveDropped = false;
    bool _beeDistrabing = false;
    bool _beeAttacking = false;
    std::shared_ptr<platform::DisplayObject> _beeObject;
    std::shared_ptr<platform::DisplayObject> _beeSwarmObject;
    int _chimpIndex = 0;
    // The starting state is on the hive, in step with the repeat count of 0 and the attack flags
    // below and above being false.
    std::string _beeState = BEE_STATE_ON_HIVE;
    int _beeStateRepeatNum = 0;
    // This field and the five after it start from the class constants; changing one affects this
    // hive alone.
    int _beeSwarmHitCounter = BEE_SWARM_HIT_COUNTER;
    int _beeSwarmMonkeyHitsPerAttack = BEE_SWARM_MONKEY_HITS_PER_ATTACK;
    double _beeSwarmMonkeyHitDuration = BEE_SWARM_MONKEY_HIT_DURATION;
    double _beeSwarmFlyingToMonkeyDuration = BEE_SWARM_FLYING_TO_MONKEY_DURATION;
    double _beeSwarmFlyingOffScreenDuration = BEE_SWARM_FLYING_OFF_SCREEN_DURATION;
    double _beeSwarmFlyingToHiveDuration = BEE_SWARM_FLYING_TO_HIVE_DURATION;
    bool _cancelAttack = false;
    Vector2 _startPos, _corner1Pos, _corner2Pos, _endPos;
};

} // namespace pondaro
