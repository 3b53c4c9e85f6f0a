/*
 * Carries a ball and a type string to the listeners on the scene's bus. Listeners pick an event by
 * its string and then cast it to this class, as BonusRoundMode does when a drop ends, so these
 * strings must not be sent with another event class.
 */
#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// A forward declaration is enough because the event only stores a pointer; a listener that looks
// into the ball includes its header.
class Ball;

// A ball-related event on the game scene. The ball is only valid while the event is delivered.
class BallEvent : public platform::Event {
public:
    // The inline statics give the program one string object per name, with no definition needed in
    // a .cpp file.
    static inline const std::string EXPLODE = "explode";
    static inline const std::string BALL_IN_BASKET = "ballInBasket";
    static inline const std::string WALL_HIT = "wallHit";
    static inline const std::string RACK_HIT_MISS = "rackHitMiss";
    static inline const std::string RACK_HIT_SUCCESS = "rackHitSuccess";
    static inline const std::string TOP_ROW_POPPED = "topRowPopped";
    static inline const std::string START_DROPPING = "startDropping";
    static inline const std::string FINISHED_DROPPING = "finishedDropping";
    // Each cause has its own string, distinct from EXPLODE, so a listener names the exact cause it
    // wants.
    static inline const std::string EXPLODED_BY_FIRE = "explodedByFire";
    static inline const std::string EXPLODED_BY_BOMB = "explodedByBomb";
    static inline const std::string EXPLODED_BY_COCONUT = "explodedByCoconut";
    static inline const std::string EXPLODED_BY_LIGHTNING = "explodedByLightning";
    static inline const std::string EXPLODED_BY_PAINT = "explodedByPaint";
    static inline const std::string EXPLODED_BY_STEEL = "explodedBySteel";
    static inline const std::string LAUNCHED = "launched";
    static inline const std::string RACK_COLLIDED_BALL = "rackCollidedBall";
    static inline const std::string HIT_BASKET_RIM = "hitBasketRim";
    static inline const std::string BONUS_BALL_LAUNCHED = "bonusBallLaunched";
    static inline const std::string BOMB_TICKED = "bombTicked";
    static inline const std::string BEE_HIVE_HIT = "beeHiveHit";
    static inline const std::string BEES_ATTACKING = "beesAttacking";
    static inline const std::string BEES_ON_HONEY = "beesOnHoney";
    static inline const std::string BEES_LEAVING_HIVE = "beesLeavingHive";
    static inline const std::string BEE_ATTACK_OVER = "beeAttackOver";
    static inline const std::string POACHER_TRAP_HIT = "poacherTrapHit";
    static inline const std::string POACHER_TRAP_ENABLED = "poacherTrapEnabled";
    static inline const std::string POACHER_SKULL_COMPLETE = "poacherSkullComplete";
    static inline const std::string POACHER_TRAP_JUST_HIT = "poacherTrapJustHit";
    static inline const std::string POACHER_TRAP_RESET = "poacherTrapReset";
    static inline const std::string SPAWNERS_ENABLED = "spawnersEnabled";
    static inline const std::string RACK_CHANGED = "rackChanged";
    static inline const std::string SPAWNER_LAUNCH = "spawnerLaunch";
    static inline const std::string SPAWNER_LANDED = "spawnerLanded";
    static inline const std::string DROPPED_BY_BIRD = "droppedByBird";

    // The type is not checked against the names above, so a mistyped string still builds an event.
    BallEvent(std::string type, Ball* ball) : platform::Event(std::move(type)), ball(ball) {}

    // Not owned: the event neither keeps the ball alive nor deletes it, and a null passed in is
    // stored as it is.
    Ball* ball;
};

} // namespace pondaro
