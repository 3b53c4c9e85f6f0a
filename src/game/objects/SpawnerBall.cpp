/*
 * Runs a racked ball that throws new balls into empty cells near it. Turn-complete events reach
 * spawnBall, which acts on every second one: it picks a cell, waits a short random time, opens the
 * mouth and then launches a ball at that cell. Disabling stops the turn listener and counts
 * launches until the ball enables itself again. pickVolley is a separate path that picks several
 * cells at once and hands each to a callback on its own timer.
 */
#include "game/objects/SpawnerBall.h"

#include <algorithm>
#include <cmath>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"
#include "platform/display/MovieClip.h"

namespace pondaro {

SpawnerBall::SpawnerBall() : SpawnerBall("spawner_ball", "ball_hazard_spawner") {}

SpawnerBall::SpawnerBall(std::string bonusBall, const std::string& clip) : Ball(std::move(bonusBall)) {
    // Kept apart from anim so that initialize can put the picture back if anim was cleared.
    liveAnim_ = special::animation("BallAnimation", clip);
    if (liveAnim_) liveAnim_->gotoAndStop(0);
    anim = liveAnim_;
}

SpawnerBall::~SpawnerBall() = default;

// Resets all spawning state so the object can be used again, including a frozen picture left from
// its last use, and subscribes to turns once more.
void SpawnerBall::initialize() {
    Ball::initialize();
    _spawningEnabled = true;
    _isEnabled = true;
    _standardSpawnerType = false;
    _spawnThisTurn = false;
    _rack = nullptr;
    _spawnedTweenObject.reset();
    _spawnTimerDelay = 0;
    _destRackX = _destRackY = 0;
    _ballsLeftToEnable = 0;
    if (frozenAnim_) {
        frozenAnim_->removeFromParent();
        frozenAnim_->remove();
        frozenAnim_.reset();
    }
    if (liveAnim_ && !anim) anim = liveAnim_;
    listenTurns(true);
}

// Safe to repeat: a held token blocks a second subscription, which would make one turn count
// twice.
void SpawnerBall::listenTurns(bool on) {
    LevelStage* scene = GameGlobal::gameScene;
    if (!on) {
        // The token belongs to the bus it came from. If the scene has changed since, it is only
        // dropped.
        if (turnToken_ && scene && listenTarget_ == &scene->bus()) scene->bus().removeEventListener(turnToken_);
        turnToken_ = {};
        return;
    }
    if (!scene || turnToken_) return;
    listenTarget_ = &scene->bus();
    turnToken_ = scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this](platform::Event& e) {
        if (auto* g = dynamic_cast<GameEvent*>(&e)) onTurnComplete(*g);
    });
}

void SpawnerBall::listenLaunches(bool on) {
    LevelStage* scene = GameGlobal::gameScene;
    if (!on) {
        if (launchToken_ && scene && listenTarget_ == &scene->bus()) scene->bus().removeEventListener(launchToken_);
        launchToken_ = {};
        return;
    }
    if (!scene || launchToken_) return;
    listenTarget_ = &scene->bus();
    launchToken_ = scene->bus().addEventListener(BallEvent::LAUNCHED, [this](platform::Event&) {
        // A count of 5 enables the ball on the fifth launch.
        _ballsLeftToEnable -= 1;
        if (_ballsLeftToEnable <= 0) {
            listenLaunches(false);
            enableBall();
        }
    });
}

// The timers and listeners ended here call back into this object, so they go before the base class
// removes it.
void SpawnerBall::remove() {
    _spawningEnabled = false;
    _rack = nullptr;
    listenTurns(false);
    listenLaunches(false);
    special::cancel(_spawnedTweenObject);
    if (_spawnTimerDelay) platform::MainLoop::instance().clearTimer(_spawnTimerDelay);
    _spawnTimerDelay = 0;
    Ball::remove();
}

// Ignored while the ball is disabled. That is why disableBall calls this before clearing
// _isEnabled, and enableBall after setting it.
void SpawnerBall::setSpawningEnabled(bool value) {
    if (!_isEnabled) return;
    _spawningEnabled = value;
    if (!value) {
        listenTurns(false);
        return;
    }
    special::sendBall(BallEvent::SPAWNERS_ENABLED, this);
    listenTurns(true);
}

void SpawnerBall::disableBall() {
    // A repeated call must not restart the launch count.
    if (!_isEnabled) return;
    listenLaunches(true);
    _ballsLeftToEnable = special::settingInt("ballEnableCountSpawner", 5);
    setSpawningEnabled(false);
    _isEnabled = false;
    swapPicture(true);
}

void SpawnerBall::enableBall() {
    if (_isEnabled) return;
    _isEnabled = true;
    setSpawningEnabled(true);
    swapPicture(false);
}

// Exchanges the live and frozen pictures. The flash plays in both directions.
void SpawnerBall::swapPicture(bool frozen) {
    if (frozen) {
        if (liveAnim_) liveAnim_->removeFromParent();
        frozenAnim_ = special::animation("BallAnimation", "ball_spawner_frozen");
        if (frozenAnim_) {
            frozenAnim_->gotoAndStop(0);
            frozenAnim_->setX(-frozenAnim_->width() / 2);
            frozenAnim_->setY(-frozenAnim_->height() / 2);
            addChild(frozenAnim_);
        }
    } else {
        if (frozenAnim_) {
            frozenAnim_->removeFromParent();
            frozenAnim_->remove();
            frozenAnim_.reset();
        }
        // The parent check keeps a picture that is already in place from being added again.
        if (liveAnim_ && liveAnim_->parent() != this) addChild(liveAnim_);
    }
    if (GameGlobal::effectManager)
        GameGlobal::effectManager->playEffectAtWorldPosition("flash", x(), y() + GameGlobal::rackCurrentY, -150);
    // The setting reads as a whole number (1.75 shows at 1).
    float scale = static_cast<float>(special::settingInt("bird_ball_drop_flash_scale", 1));
    if (liveAnim_) {
        liveAnim_->setScaleX(scale);
        liveAnim_->setScaleY(scale);
    }
}

void SpawnerBall::onTurnComplete(GameEvent&) { spawnBall(); }

void SpawnerBall::spawnBall() {
    // The first turn only arms the spawner and the second one acts. The flag is cleared before the
    // checks below, so a refused attempt also costs two turns.
    if (!_spawnThisTurn) {
        _spawnThisTurn = true;
        return;
    }
    _spawnThisTurn = false;
    // A running cooldown or a pending throw blocks a new one.
    if (!_spawningEnabled || !isRacked() || _spawnTimerDelay || _spawnedTweenObject ||
        physicsMode() != PHYSICS_INACTIVE)
        return;
    _rack = GameGlobal::ballRack;
    // The rack must still hold this very ball at its recorded cell.
    if (!_rack || _rack->getBallAt(_rackX, _rackY) != this || !isOnscreen()) return;
    bool found = selectSpawnLocation();
    if (found) {
        // A nonzero id marks the cooldown as active; the callback clears it to allow the next
        // spawn.
        _spawnTimerDelay = platform::MainLoop::instance().setTimeout(COOL_DOWN_MS, [this] { _spawnTimerDelay = 0; });
    }
    if (found && _standardSpawnerType) {
        _spawnedTweenObject = special::timer(0.01 + special::random() * 0.4, nullptr, [this] {
            // The finished handle is cleared first, as spawnBall reads a set one as a pending
            // throw.
            _spawnedTweenObject.reset();
            // The ball may have been disabled during the wait.
            if (!_spawningEnabled) return;
            playMouth();
            _spawnedTweenObject = special::timer(DEFAULT_WAIT_DURATION, nullptr, [this] {
                _spawnedTweenObject.reset();
                onSpawnerMouthOpen();
            });
        });
    }
}

void SpawnerBall::playMouth() {
    if (!liveAnim_) return;
    // Drops the listener of an unfinished run, so repeated calls do not pile up handlers.
    liveAnim_->removeEventListener(platform::MovieClip::COMPLETE, this);
    liveAnim_->addEventListener(platform::MovieClip::COMPLETE, this, [this](platform::Event&) {
        liveAnim_->removeEventListener(platform::MovieClip::COMPLETE, this);
        liveAnim_->gotoAndStop(0);
    });
    liveAnim_->gotoAndPlay(0);
}

// Draws random offsets within a circle around the start cell until accept agrees. With radius 5,
// draws of 0.95 and 0.05 give 4 and -4; 32 is over 25, so that try is spent without a cell.
std::optional<std::pair<int, int>> SpawnerBall::searchCell(int col, int row, int radius, int attempts, int width,
                                                           int length, const std::function<bool(int, int)>& accept,
                                                           const std::function<double()>& draw) {
    // A countdown tested after each decrement: attempts - 1 draws, and never an endless one.
    int countdown = std::max(attempts, 1);
    // Also keeps the clamps below valid, since an upper bound under the lower one is undefined.
    if (length < 2 || width < 1) return std::nullopt;
    while (--countdown > 0) {
        int dx = static_cast<int>((draw() - 0.5) * 2 * radius);
        int dy = static_cast<int>((draw() - 0.5) * 2 * radius);
        if (dx * dx + dy * dy > radius * radius) continue;
        int c = std::clamp(col + dx, 0, width - 1);
        // Row 0 is never chosen.
        int r = std::clamp(row + dy, 1, length - 1);
        if (accept(c, r)) return std::make_pair(c, r);
    }
    return std::nullopt;
}

bool SpawnerBall::selectSpawnLocation() {
    _standardSpawnerType = true;
    BallRack* rack = _rack;
    if (!rack) return false;
    auto cell = searchCell(
        _rackX, _rackY, 5, SPAWNER_SEARCH_ATTEMPTS, rack->width(), rack->length(),
        [rack](int c, int r) { return !rack->getBallAt(c, r) && !rack->getBallsAroundArray(c, r).empty(); },
        [] { return special::random(); });
    // On failure the earlier destination stays as it was.
    if (!cell) return false;
    _destRackX = cell->first;
    _destRackY = cell->second;
    return true;
}

void SpawnerBall::throwBall(const std::string& type, int col, int row, bool spawned, bool changer, int shadowOffset) {
    BallFactory* factory = GameGlobal::ballFactory;
    if (!factory) return;
    std::shared_ptr<Ball> ball = factory->createBall(type);
    ball->_spawned = spawned;
    ball->colorChanger = changer;
    // The scene gets its shared reference before the flight starts.
    if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(ball);
    ball->startLaunchTransition(nx, ny, col, row, DEFAULT_TRAVEL_DURATION, true, shadowOffset);
}

void SpawnerBall::onSpawnerMouthOpen() {
    // Checked again because spawning can be switched off while the mouth opens.
    if (!_spawningEnabled) return;
    throwBall(Ball::TYPE_STANDARD, _destRackX, _destRackY, true, false, 1);
}

// Plans a volley of up to _numberSpawned throws and always returns true, even when no cell was
// found.
bool SpawnerBall::pickVolley(const std::function<bool(int, int)>& accept,
                             const std::function<void(int, int, int)>& onThrow) {
    BallRack* rack = _rack;
    // Forgets finished or empty tweens so the list does not grow with every volley.
    std::erase_if(throws_, [](const std::shared_ptr<GameTween>& w) { return !w || w->timer >= w->duration; });
    if (rack) {
        std::vector<std::pair<int, int>> picked;
        double t = _spawnInitialTime;
        int k = 0;
        // No more picks than the grid has cells, whatever the settings say.
        int picks = std::clamp(_numberSpawned, 0, rack->width() * std::max(rack->length(), 1));
        for (int i = 0; i < picks; ++i) {
            auto cell = searchCell(
                _rackX, _rackY, _spawnRadius, _searchAttemps, rack->width(), rack->length(),
                [&](int c, int r) {
                    // Cells picked earlier in this volley are still empty on the rack, so they
                    // have to be ruled out here.
                    if (std::find(picked.begin(), picked.end(), std::make_pair(c, r)) != picked.end()) return false;
                    return accept(c, r);
                },
                [] { return special::random(); });
            // A failed search uses up neither a time slot nor an index. With a start of 0.5 and an
            // interval of 0.2, the successful picks fire at 0.5, 0.7 and 0.9.
            if (!cell) continue;
            picked.push_back(*cell);
            int c = cell->first, r = cell->second, index = k;
            // The throw's tween does not hold itself: one the level drops unfinished is freed.
            auto tween = special::timer(t, nullptr, [this, c, r, index, onThrow] { onThrow(c, r, index); });
            if (tween) throws_.push_back(std::move(tween));
            t += _spawnInterval;
            ++k;
        }
    }
    // The mouth opens once per volley, picks or not.
    playMouth();
    return true;
}

} // namespace pondaro
