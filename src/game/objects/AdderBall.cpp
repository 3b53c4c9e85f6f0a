/*
 * Runs a countdown on a racked ball and adds a row to the rack when it reaches zero. initialize()
 * subscribes to the scene's bus, and the end of the monkey's slide starts the first countdown.
 * From then on onLifeUpdate() ticks it, calls addRowToRack() at zero and starts the next one. Two
 * flags can hold the row back, and remove() ends the subscriptions before the ball goes back to
 * its pool.
 */
#include "game/objects/AdderBall.h"

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"
#include "platform/display/MovieClip.h"

namespace pondaro {

AdderBall::AdderBall() : Ball("adder_ball") {
    anim = special::animation("BallAnimation", "row_adder");
    if (anim) anim->gotoAndStop(0);
}

AdderBall::~AdderBall() = default;

void AdderBall::initialize() {
    Ball::initialize();
    _counter = 5;
    _addedLifeCounter = false;
    _isEnabled = true;
    _rowAddingEnabled = true;
    _rack = nullptr;
    setScaleX(DEFAULT_SCALE);
    setScaleY(DEFAULT_SCALE);
    _textX = TEXT_X;
    _textY = TEXT_Y;
    _textScale = TEXT_SCALE;
    LevelStage* scene = GameGlobal::gameScene;
    if (!scene) return;
    // Remembers which bus issued the tokens, so stopListening() can tell it from the bus of a
    // later scene.
    listenTarget_ = &scene->bus();
    tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this](platform::Event& e) {
        if (auto* g = dynamic_cast<GameEvent*>(&e)) onTurnComplete(*g);
    }));
    tokens_.push_back(
        scene->bus().addEventListener(BallEvent::LAUNCHED, [this](platform::Event& e) { onBallLaunched(e); }));
    // Works once per use, as it drops its own token first. If beesAttackingLaunchCount is not 0 at
    // this moment, no countdown starts, and onLifeUpdate() goes no further than the base tick.
    slideToken_ = scene->bus().addEventListener(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE, [this](platform::Event&) {
        stopListening(false);
        if (!_addedLifeCounter && GameGlobal::beesAttackingLaunchCount == 0) {
            _addedLifeCounter = true;
            _counter = drawLength();
            startLifeCounter(_counter);
        }
    });
}

// Tokens are removed from the bus only if the current scene still owns the one they came from;
// otherwise they are just forgotten. With all false, only the slide listener goes and the turn and
// launch listeners stay.
void AdderBall::stopListening(bool all) {
    LevelStage* scene = GameGlobal::gameScene;
    bool mine = scene && listenTarget_ == &scene->bus();
    if (slideToken_ && mine) scene->bus().removeEventListener(slideToken_);
    slideToken_ = {};
    if (!all) return;
    if (mine)
        for (auto& t : tokens_) scene->bus().removeEventListener(t);
    tokens_.clear();
}

int AdderBall::drawLength() {
    int base = special::settingInt("adderStartNumberBase", 5);
    int maxRandom = special::settingInt("adderStartNumberMaxRandom", 4);
    // The cast drops the fraction: with base 5 and maxRandom 4, a draw of 0.6 gives 5 + int(2.4) =
    // 7.
    return base + static_cast<int>(special::random() * maxRandom);
}

void AdderBall::remove() {
    _rack = nullptr;
    _rowAddingEnabled = false;
    stopListening(true);
    // Comes last because the base call can hand this object back to its pool.
    Ball::remove();
}

void AdderBall::disableBall() {
    _rowAddingEnabled = false;
    _isEnabled = false;
}

void AdderBall::enableBall() {
    _isEnabled = true;
    _rowAddingEnabled = true;
}

void AdderBall::setRowAddingEnabled(bool value) {
    // Ignored while the ball is disabled, so after disableBall() this cannot switch row adding
    // back on; enableBall() can.
    if (_isEnabled) _rowAddingEnabled = value;
}

bool AdderBall::onNeighborRackBump(Ball*) { return false; }

void AdderBall::onBallLaunched(platform::Event&) {
    // Ends a bump still running at launch, so that it no longer makes addRowToRack() refuse.
    if (physicsMode() == PHYSICS_BUMPING) physicsMode_ = PHYSICS_INACTIVE;
}

void AdderBall::onTurnComplete(GameEvent&) {
    if (!_rowAddingEnabled) return;
    if (!_rack) _rack = GameGlobal::ballRack;
    if (!anim) return;
    // Clears the listener of an earlier turn whose animation has not finished, so that they do not
    // pile up.
    anim->removeEventListener(platform::MovieClip::COMPLETE, this);
    anim->addEventListener(platform::MovieClip::COMPLETE, this, [this](platform::Event&) {
        anim->removeEventListener(platform::MovieClip::COMPLETE, this);
        anim->gotoAndStop(0);
    });
    anim->gotoAndPlay(0);
}

int AdderBall::addRowToRack() {
    if (!_rowAddingEnabled || !isRacked()) return ADD_ROW_NOT_VALID_SPAWNER;
    // Tested before the rack, so a racked adder in mid-bump gives -2 even in editor mode.
    if (physicsMode() != PHYSICS_INACTIVE) return ADD_ROW_NOT_PHYSICS_INACTIVE;
    if (!_rack) _rack = GameGlobal::ballRack;
    if (!_rack || _rack->isEditorMode()) return ADD_ROW_NO_RACK_OR_EDITOR_MODE;
    _rack->adderHazardAddRowToRack(_rackY, this);
    special::playSound("row_adder");
    _rack->validateBallRack();
    return ADD_ROW_OK;
}

void AdderBall::onLifeUpdate(GameEvent& event) {
    // Ticks the counter first, so the test below sees the new count.
    Ball::onLifeUpdate(event);
    if (_numLives != 0 || !_addedLifeCounter) return;
    int result = addRowToRack();
    // An adder caught in a bump tries again at the end of the next shot.
    int length = result == ADD_ROW_NOT_PHYSICS_INACTIVE ? 1 : drawLength();
    _counter = length;
    startLifeCounter(length);
}

void AdderBall::addComponents() {}

} // namespace pondaro
