/*
 * Drives a cloud that drifts a little with each shot and strikes when a ball bumped by the shot
 * lies under it. Scene events set flags and targets, and update acts on them frame by frame. A hit
 * takes the cloud from moving to storming, then to the bolt and to the loss of shots, and back to
 * moving. enterState does what happens once on entering a state, while update decides when to
 * leave it. The rack is looked up again on each update, and balls are held through pooled
 * references that may go blank.
 */
#include "game/objects/Cloud.h"

#include <cmath>
#include <numbers>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GameMode.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace pondaro {

namespace {
// The width of the playfield the cloud crosses; the 320 used to aim the bolt is half of it.
constexpr double kProductionWidth = 640;
}

Cloud::Cloud() : GameObject("cloud") {
    setTouchable(false);
    // The random share keeps clouds from all drifting at one speed: a draw of 0.5 on the default
    // 45 gives 50.
    _moveAmountPerUpdate = special::settingInt("cloudSpeed", 45) + special::random() * 10;
    _offScreenShotsToWait = special::settingInt("cloudOffScreenShotsToWait", 1);
    movePerShot_ = special::settingInt("cloudBubblesToMovePerShot", 2);
    subBallCount_ = special::settingInt("cloudSubBallCount", 4);
    _lightningHitDuration = special::settingNumber("lightningHitDuration", 0.5);
    picture_ = special::animation("BallAnimation2", "clouds");
    if (picture_) {
        picture_->gotoAndStop(1);
        addChild(picture_);
    }
    bolt_ = special::animation("BallAnimation", "lighting_effect");
    if (bolt_) bolt_->gotoAndStop(0);
    flash_ = LevelServices::get().writeMask();
    listen();
}

Cloud::~Cloud() {
    // The listeners and the timer capture this without a liveness check, so both must be gone
    // before the object is.
    unlisten();
    special::cancel(boltTween_);
}

void Cloud::listen() {
    LevelStage* scene = GameGlobal::gameScene;
    if (!scene) return;
    listenTarget_ = &scene->bus();
    tokens_.push_back(scene->bus().addEventListener(BallEvent::LAUNCHED, [this](platform::Event&) { onLaunched(); }));
    tokens_.push_back(scene->bus().addEventListener(BallEvent::RACK_HIT_MISS, [this](platform::Event&) {
        // Checked at once and again in the next moving update, by which time a drifting cloud has
        // refreshed the balls it covers. The launch count in checkHit keeps the pair from striking
        // twice.
        checkHit();
        _checkHitNextFrame = true;
    }));
    // Kept apart from tokens_ because this listener removes itself after its first event; blanking
    // the token stops unlisten from removing it again.
    slideToken_ = scene->bus().addEventListener(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE, [this](platform::Event&) {
        _levelStarted = true;
        _rack = GameGlobal::ballRack;
        if (Ball* b = _cloudBall.get(); b && _rack)
            setY(static_cast<float>(b->y() + _rack->slidePosition() - CLOUD_OFFSET_Y));
        if (listenTarget_ && slideToken_) listenTarget_->removeEventListener(slideToken_);
        slideToken_ = {};
    });
    tokens_.push_back(scene->bus().addEventListener(GameEvent::LEVEL_WON, [this](platform::Event&) {
        // goOffScreen marks the cloud as moving, so the flag must be cleared after that call and
        // not before.
        goOffScreen();
        setCloudX(-500);
        _cloudIsMoving = false;
    }));
    tokens_.push_back(scene->bus().addEventListener(GameEvent::GAME_OVER, [this](platform::Event&) { cleanUp(); }));
}

void Cloud::unlisten() {
    // A bus that is no longer the current level's is left alone. The target is cleared below, so
    // cleanUp followed by the destructor does not remove anything twice.
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus()) {
        for (auto& t : tokens_) listenTarget_->removeEventListener(t);
        if (slideToken_) listenTarget_->removeEventListener(slideToken_);
    }
    tokens_.clear();
    slideToken_ = {};
    listenTarget_ = nullptr;
}

void Cloud::setCloudX(double px) {
    // The position is kept as a double because the steps can be tiny and would be lost to rounding
    // if they were summed in the float x.
    _cloudFloatX = px;
    setX(static_cast<float>(px));
}

void Cloud::setCloudBallInfo(int rackX, int rackY) {
    anchorX_ = rackX;
    anchorY_ = rackY;
    // Only a request: the swap in the rack happens in the next update that finds a rack.
    _removeCloudBall = true;
}

void Cloud::setDebug() { setAlpha(debugFlag ? 0.85f : 1.0f); }

void Cloud::onLaunched() {
    if (_cloudOffScreen && _offScreenShotsCount >= 0) {
        // Counts down the launches spent off screen. With a wait of 3 the count goes 2, 1, 0, and
        // the third launch brings the cloud back.
        _offScreenShotsCount -= 1;
        if (_offScreenShotsCount > 0) return;
        _cloudOffScreen = false;
        _cloudIsMoving = true;
        _moveCloudUntilOnScreen = true;
        return;
    }
    // A launch during a drift is ignored, so targets do not pile up when shots come quickly.
    if (_cloudIsMoving) return;
    double n = movePerShot_;
    _moveTargetX = _moveDir == FLOAT_RIGHT ? _cloudFloatX + n : _cloudFloatX - n;
    _acceleration = 0.75;
    _accelerationDir = 1;
    _cloudIsMoving = true;
    // A delay in updates, not seconds: a draw of 0.5 holds the cloud for 25 updates.
    _waitToMove = static_cast<int>(std::floor(special::random() * 50));
}

void Cloud::update(double delta) {
    if (removed_) return;
    // The running level's rack: a cloud may outlive the level it was made for.
    _rack = GameGlobal::ballRack;
    if (_removeCloudBall && _rack) {
        // Cleared before the swap so that it is asked for once, even if no ball comes back.
        _removeCloudBall = false;
        _cloudBall = special::refOf(_rack->replaceCloudBallInRack(anchorX_, anchorY_));
        // Placed over its ball once, even when the rack slid in before the first update.
        if (Ball* b = _cloudBall.get()) setY(static_cast<float>(b->y() + _rack->slidePosition() - CLOUD_OFFSET_Y));
    }
    Ball* tracked = _cloudBall.get();
    if (!_levelStarted) {
        // Until the slide-in is over the cloud follows its ball down with the rack; after that its
        // height is no longer updated here.
        if (tracked) setY(static_cast<float>(tracked->y() + (_rack ? _rack->slidePosition() : 0) - CLOUD_OFFSET_Y));
    } else if (tracked) {
        if (!tracked->isRacked()) {
            _cloudBall.reset();
        } else if (!tracked->hasNeighbors() && _rack) {
            // Nothing holds it once the cloud is gone: let it go the ordinary way.
            _rack->detachBallFromRack(tracked->_rackX, tracked->_rackY);
            _cloudBall.reset();
        }
    }
    // The glide back after an undo comes before the states, so a storm or drift stands still until
    // it ends. It moves a fixed step per update, whatever the delta.
    if (glide_) {
        double dir = glideTarget_ < _cloudFloatX ? -1 : 1;
        setCloudX(_cloudFloatX + dir * glideStep_);
        if (std::abs(_cloudFloatX - glideTarget_) < 2) glide_ = false;
        return;
    }
    switch (_state) {
    case CLOUD_MOVING: updateMoving(delta); break;
    case CLOUD_STORMING: {
        double next = std::fmod(_frame + ANIM_CLOUD_FPS * delta, ANIM_CLOUD_LENGTH);
        // Counts changes of picture, not time, so a long frame that skips several pictures still
        // adds one.
        if (std::floor(next) != std::floor(_frame)) ++_duration;
        _frame = next;
        if (picture_) picture_->gotoAndStop(static_cast<int>(std::floor(_frame)));
        if (_duration >= CLOUD_STORMING_TOTAL_FRAMES) {
            _frame = 0;
            if (picture_) picture_->gotoAndStop(0);
            enterState(CLOUD_SHOCKING);
        }
        break;
    }
    case CLOUD_SHOCKING: {
        LevelStage* scene = GameGlobal::gameScene;
        // Waits for the scene to end the monkey's shock, not for the bolt's timer. With no scene
        // the state is left at once.
        if (!scene || !scene->monkeyShockedEnabled()) {
            if (scene) scene->finishMonkeyShocked();
            if (picture_) picture_->gotoAndStop(1);
            enterState(CLOUD_BALL_REMOVING);
        }
        break;
    }
    // The shots were already taken on entering this state, so it lasts a single update.
    case CLOUD_BALL_REMOVING: enterState(CLOUD_MOVING); break;
    default: break;
    }
}

void Cloud::updateMoving(double delta) {
    // The acceleration counts here and again in the step below, so the speed changes with about
    // its square. At speed 50 and a delta of 0.02 a factor of 1 moves the cloud 1 unit, and a
    // steady 0.5 moves it 0.25.
    double s = delta * _acceleration;
    if (_waitToMove > 0) --_waitToMove;
    if ((_cloudIsMoving || _moveCloudUntilOnScreen) && _waitToMove == 0) {
        if (_accelerationDir > 0 && _acceleration < 1)
            _acceleration = std::min(_acceleration + ACCELERATION_DELTA_AMOUNT, 1.0);
        else if (_accelerationDir < 0 && _acceleration > ACCELERATION_MIN_AMOUNT)
            _acceleration = std::max(_acceleration - ACCELERATION_DELTA_AMOUNT, ACCELERATION_MIN_AMOUNT);
        if (_moveCloudUntilOnScreen) {
            _acceleration = 1;
            if ((_moveDir == FLOAT_RIGHT && _cloudFloatX < kProductionWidth) ||
                (_moveDir == FLOAT_LEFT && _cloudFloatX > 0)) {
                _moveCloudUntilOnScreen = false;
                _acceleration = 0.01;
                _cloudIsMoving = false;
            }
        }
        double speed = _moveAmountPerUpdate;
        setCloudX(_cloudFloatX + speed * _moveDir * _acceleration * s);
        if (std::abs(_cloudFloatX - _moveTargetX) <= speed * s) _cloudIsMoving = false;
        // Slowing starts within half the speed of the target, 25 units at speed 50, and takes
        // effect from the next update.
        if (std::abs(_cloudFloatX - _moveTargetX) <= speed / 2) _accelerationDir = -1;
        double w = width();
        if (_moveDir == FLOAT_LEFT && _cloudFloatX < -w) {
            // The cloud is put at the opposite edge first, because goOffScreen takes the new x as
            // its target.
            setCloudX(kProductionWidth);
            goOffScreen();
        } else if (_moveDir == FLOAT_RIGHT && _cloudFloatX > kProductionWidth) {
            setCloudX(-w);
            goOffScreen();
        }
        updateCovered();
    }
    if (_checkHitNextFrame) {
        _checkHitNextFrame = false;
        checkHit();
    }
}

void Cloud::goOffScreen() {
    // With the target where the cloud already stands, the next moving step ends the drift and the
    // cloud waits there for launches.
    _moveTargetX = _cloudFloatX;
    _cloudOffScreen = true;
    _cloudIsMoving = true;
    _offScreenShotsCount = _offScreenShotsToWait;
}

void Cloud::updateCovered() {
    _coveredBalls.clear();
    if (!_rack) return;
    // Takes the slide out of the cloud's y, since the rack looks up rows without it.
    double yr = y() - _rack->slidePosition() + 25.5;
    int row = _rack->getRackYFromBallY(yr);
    // Finds the first column under the cloud, allowing for the half-cell shift of odd rows. At x
    // 110 an even row gives 109.75 / 51, so column 2, and an odd row gives 84.25 / 51, so column
    // 1.
    double xr = _cloudFloatX + ((row & 1) ? 25.5 : 51) - 51.25;
    for (int k = 0; k < CLOUD_COVER_BALL_CNT; ++k) {
        int col = static_cast<int>(std::floor(xr / 51)) + k;
        // Columns left of the rack are skipped while the cloud hangs over that edge; beyond the
        // right edge getBallAt reports an empty cell.
        if (col < 0) continue;
        if (Ball* b = _rack->getBallAt(col, row)) _coveredBalls.push_back(special::refOf(b));
    }
}

// References that went blank since the last refresh are left out, so the result may be shorter
// than the stored list.
std::vector<Ball*> Cloud::coveredBalls() const {
    std::vector<Ball*> out;
    for (auto& r : _coveredBalls)
        if (Ball* b = r.get()) out.push_back(b);
    return out;
}

void Cloud::checkHit() {
    _rack = GameGlobal::ballRack;
    if (!_rack || _state != CLOUD_MOVING) return;
    GameWorldLevel* world = GameGlobal::world;
    for (Ball* bumped : _rack->getBumpedNeighborList()) {
        for (Ball* covered : coveredBalls()) {
            if (!BallRack::ballAtSameRackXY(bumped, covered)) continue;
            int count = special::launchCount();
            // At most one strike per launch, and none when no shots are left to lose.
            if (!world || count == _lastLaunchCount || world->bubbleCounter() <= 0) continue;
            _lastLaunchCount = count;
            enterState(CLOUD_STORMING);
            return;
        }
    }
}

// Sets the state before its entry work, so anything called from here already sees the new one.
void Cloud::enterState(int state) {
    _state = state;
    LevelStage* scene = GameGlobal::gameScene;
    switch (state) {
    case CLOUD_MOVING:
        if (_rack) _rack->setCloudShocking(false);
        break;
    case CLOUD_STORMING:
        _duration = 0;
        special::playSound("sfx_lightningZap");
        // Stays raised through the storm, the bolt and the loss of shots; canFire takes it into
        // account until the cloud is moving again.
        if (_rack) _rack->setCloudShocking(true);
        break;
    case CLOUD_SHOCKING: {
        if (flash_ && scene) special::addBoltFlash(flash_, *scene->layer(StageLayer::Scene));
        double cx = x() + width() / 2, cy = y() + height() / 2;
        if (!boltHolder_) boltHolder_ = std::make_shared<platform::Sprite>();
        boltHolder_->setX(static_cast<float>(cx));
        boltHolder_->setY(static_cast<float>(cy));
        double dx = 320 - cx, dy = GameWorldLevel::MONKEY_Y() - cy;
        // acos loses the sign of dy, so the angle holds for a monkey below the cloud. Straight
        // above it dx is 0, the angle is pi / 2 and the bolt is turned by pi.
        double a = std::acos(dx / std::hypot(dx, dy));
        boltHolder_->setRotation(static_cast<float>(a + std::numbers::pi / 2));
        boltHolder_->setVisible(true);
        if (bolt_) {
            bolt_->setX(-51);
            bolt_->setY(-521);
            bolt_->setVisible(true);
            boltHolder_->addChild(bolt_);
        }
        if (scene) scene->layer(StageLayer::Scene)->addChild(boltHolder_);
        special::sendShake(0.5, 30, 1.0 / 30);
        flicker_ = 0;
        // A timer from an earlier strike is stopped first, so its end cannot hide the new bolt
        // early.
        special::cancel(boltTween_);
        boltTween_ = special::timer(
            _lightningHitDuration, [this] { onBoltUpdate(); }, [this] { onBoltEnd(); });
        if (GameGlobal::world && scene) {
            scene->initMonkeyShocked();
            scene->moveMonkeyOnScreen(false);
        }
        break;
    }
    case CLOUD_BALL_REMOVING: {
        GameWorldLevel* world = GameGlobal::world;
        // With no shot left there is nothing to take: the penalty ends here and firing reopens.
        if (scene && world && world->bubbleCounter() > 0) scene->removeLaunchBalls(subBallCount_);
        break;
    }
    default: break;
    }
}

void Cloud::onBoltUpdate() { special::flickerBolt(flicker_, _nextFrameToggle, bolt_.get(), flash_.get()); }

void Cloud::onBoltEnd() {
    boltTween_.reset();
    // If play ended while the bolt was showing, the cloud removes itself and does not give the
    // pointer back to the player.
    if (!GameGlobal::world || GameGlobal::currentGameMode != GameMode::GM_PLAY) {
        remove();
        return;
    }
    if (boltHolder_) boltHolder_->setVisible(false);
    if (flash_) flash_->setVisible(false);
    special::sendGame(GameEvent::MOUSE_FOLLOWER_STATE, true);
}

void Cloud::undoMove(double oldX) {
    glideTarget_ = oldX;
    // Covers the distance in 15 equal updates: 90 units make steps of 6. The glide ends within 2
    // units of the target, without snapping to it.
    glideStep_ = std::abs(_cloudFloatX - oldX) / 15;
    if (glideStep_ > 300) {
        setCloudX(oldX + 108);
        glideStep_ = 21.6;
    }
    glide_ = true;
}

void Cloud::remove() {
    if (flash_) flash_->removeFromParent();
    if (boltHolder_) boltHolder_->removeFromParent();
    if (removed_) return;
    // Set before the scene is told, so a nested call stops at the check above and update does
    // nothing from here on.
    removed_ = true;
    if (GameGlobal::gameScene) GameGlobal::gameScene->removeCloud(this);
}

void Cloud::cleanUp() {
    // Events and the timer are cut off first, so neither can call into the cloud while it is being
    // taken down.
    unlisten();
    special::cancel(boltTween_);
    _rack = nullptr;
    remove();
    GameObject::cleanUp();
}

} // namespace pondaro
