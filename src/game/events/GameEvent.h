/*
 * Pairs a type string with a JSON value, so that one class can serve many level events. A sender
 * calls sendGameEvent, which builds the event and dispatches it on the scene's bus; a listener
 * picks it by string and reads value(). The shape of the value is an agreement between sender and
 * listener for each type, which the compiler does not check.
 */
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"

namespace pondaro {

// A level event on the game scene with one untyped value (0 when the sender gives none).
class GameEvent : public platform::Event {
public:
    // BallEvent strings travel on a scene bus too and are cast by type, so a new name here must
    // differ from those in BallEvent.
    static inline const std::string TURN_COMPLETE = "turnComplete";
    static inline const std::string FRUIT_DROPPED_THIS_TURN = "fruitDroppedThisTurn";
    static inline const std::string BUBBLES_POPPED_THIS_TURN = "bubblesPoppedThisTurn";
    static inline const std::string FRUIT_DROP_COMBO_CHANGE = "fruitDropComboChange";
    static inline const std::string BUBBLE_POPPED_COMBO_CHANGE = "bubblePoppedComboChange";
    static inline const std::string RACK_INITIALIZED = "rackInitialized";
    static inline const std::string RACK_DROPPED = "rackDropped";
    static inline const std::string BUBBLE_COUNT_CHANGED = "bubbleCountChanged";
    // The values do not all follow the camel case of their neighbours (see also extrafireshot,
    // scrollpeak, precisionguide and reopenpocherball), so use the constant and do not derive the
    // string from its name.
    static inline const std::string TXT_SHOWED = "txtshowed";
    static inline const std::string LEVEL_WON = "levelWon";
    static inline const std::string LEVEL_LOST = "levelLost";
    static inline const std::string GAME_OVER = "gameOver";
    static inline const std::string GAME_WORLD_FINISHED = "gameWorldFinished";
    static inline const std::string GAME_SHUT_DOWN = "gameShutDown";
    static inline const std::string NEW_GAME = "newGame";
    static inline const std::string GAME_MODE_CHANGED = "gameModeChanged";
    static inline const std::string GAME_MODE_CLEAN_UP = "gameModeCleanUp";
    static inline const std::string ON_FIRE_START_REQUESTED = "onFireStartRequested";
    static inline const std::string ON_FIRE_STARTED = "onFireStarted";
    static inline const std::string ON_FIRE_ENDED = "onFireEnded";
    static inline const std::string ON_FIRE_CYCLE_STATE = "onFireCycleState";
    static inline const std::string ON_SMOKING_STARTED = "onSmokingStarted";
    static inline const std::string ON_SMOKING_ENDED = "onSmokingEnded";
    // BIRD_APPEAR and BIRD_DID_APPEAR are separate strings, as are the two for disappearing; take
    // care which one a listener needs.
    static inline const std::string BIRD_APPEAR = "birdAppear";
    static inline const std::string BIRD_DISAPPEAR = "birdDisappear";
    static inline const std::string BIRD_CHANGE = "birdChange";
    static inline const std::string BIRD_DID_APPEAR = "birdDidAppear";
    static inline const std::string BIRD_DID_DISAPPEAR = "birdDidDisappear";
    static inline const std::string BIRD_ATTACK_RACKED_BALL = "birdAttackRackedBall";
    static inline const std::string EXTRA_FIRE_SHOT = "extrafireshot";
    static inline const std::string SCROLL_PEAK = "scrollpeak";
    static inline const std::string PRECISION_GUIDE = "precisionguide";
    static inline const std::string DISABLE_POACHER_TRAPS = "disablePoacherTraps";
    static inline const std::string MOUSE_FOLLOWER_STATE = "mouseFollowerState";
    static inline const std::string MOUSE_FOLLOWER_SET_POSITION = "mouseFollowerSetPosition";
    static inline const std::string REOPEN_POCHER_BALL = "reopenpocherball";
    static inline const std::string LAUNCHER_HALT = "launcherHalt";
    static inline const std::string LAUNCHER_RESUME = "launcherResume";
    static inline const std::string SHOW_GUIDE = "showGuide";
    static inline const std::string HIDE_GUIDE = "hideGuide";
    static inline const std::string LIGHTNING_BALL = "lightningBall";
    static inline const std::string MONKEY_SLIDE_IN_IS_COMPLETE = "monkeySlideInIsComplete";
    static inline const std::string STAR_EARNED = "starEarned";
    static inline const std::string STAR_REMOVED = "starRemoved";
    static inline const std::string UNDO_START = "undoStart";
    static inline const std::string UNDO_END = "undoEnd";
    static inline const std::string UNDO_MOVES_END = "undoMovesEnd";

    // The value is initialised with parentheses on purpose to keep: with braces, nlohmann::json
    // may take it as a one-element array. The default is the number 0 and not a JSON null, so
    // is_null() is false for an event sent without a value.
    explicit GameEvent(std::string type, nlohmann::json value = 0)
        : platform::Event(std::move(type)), value_(std::move(value)) {}

    // The reference dies with the event, so a listener copies what it needs later. Reading it as
    // the wrong type, such as a string from the default 0, makes nlohmann::json throw.
    const nlohmann::json& value() const { return value_; }

private:
    nlohmann::json value_;
};

// A game event on the level scene's bus; nothing while no level scene stands.
void sendGameEvent(const std::string& type, nlohmann::json value = 0);

} // namespace pondaro
