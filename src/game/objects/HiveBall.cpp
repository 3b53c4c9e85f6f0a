/*
 * Runs a hive whose bees swarm out once a life counter, started by a hit, has run down.
 * onCollide() starts the counter and onLifeUpdate() picks honey or the monkey as the target. From
 * then on startSwarm() and onLegEnd() alternate: the first sets up a timed leg for the current
 * _beeState, the second counts it off and chooses the next state until the bees are home. The two
 * bee nodes are siblings of the balls in the rack group, not children of the hive, so their
 * position has to be copied from it.
 */
#include "game/objects/HiveBall.h"

#include <cmath>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GMPlay.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "platform/MainLoop.h"
#include "platform/display/Sprite.h"

namespace pondaro {

namespace {
// The largest 32-bit int as a repeat count: in practice these sounds run until closeSound() ends
// them.
constexpr int kLoop = 2147483647;
const char* kCries[4] = {"sfx_chimp_01", "sfx_chimp_02", "sfx_chimp_03", "sfx_chimp_04"};
BallRack* rack() { return GameGlobal::ballRack; }

std::shared_ptr<platform::Sprite> makeBeeNode() {
    auto node = std::make_shared<platform::Sprite>();
    if (auto bees = special::animation("BallAnimation", "BeeAnimation")) {
        // Centred horizontally, top edge on the node.
        bees->setX(-bees->width() / 2);
        bees->setY(0);
        node->addChild(bees);
    }
    // Without the animation the node is still returned, only empty, so callers need no null check.
    return node;
}
} // namespace

HiveBall::HiveBall() : Ball("hive_ball") { anim = special::animation("BallAnimation", "ball_hive"); }

HiveBall::~HiveBall() {
    // The event and frame callbacks capture this, so they must be gone before the object is.
    unlisten();
    stopCryWatcher();
}

void HiveBall::initialize() {
    Ball::initialize();
    // Must be empty here: the ADDED_TO_STAGE handler makes new bees only when there is no bee
    // node.
    _beeObject.reset();
    _beeSwarmObject.reset();
    rotAllowed = true;
    _beeDistrabing = false;
    _beeAttacking = false;
    _hiveDropped = false;
    _tweenObject.reset();
    _beeState = BEE_STATE_ON_HIVE;
    _beeStateRepeatNum = 0;
    _cancelAttack = false;
    _beeSwarmHitCounter = special::settingInt("beeSwarmHitCounter", BEE_SWARM_HIT_COUNTER);
    _beeSwarmMonkeyHitsPerAttack = special::settingInt("beeSwarmMonkeyHitsPerAttack", BEE_SWARM_MONKEY_HITS_PER_ATTACK);
    _beeSwarmMonkeyHitDuration = special::settingNumber("beeSwarmMonkeyHitDuration", BEE_SWARM_MONKEY_HIT_DURATION);
    // Whole seconds: "2.5" reads 2.
    _beeSwarmFlyingToMonkeyDuration = special::settingInt("beeSwarmFlyingToMonkeyDuration", 2);
    _beeSwarmFlyingOffScreenDuration = special::settingInt("beeSwarmFlyingOffScreenDuration", 1);
    _beeSwarmFlyingToHiveDuration = special::settingInt("beeSwarmFlyingToHiveDuration", 1);
    _textX = TEXT_X;
    _textY = TEXT_Y;
    _textScale = TEXT_SCALE;
    listen();
}

void HiveBall::listen() {
    // Old tokens go first, so initializing the same ball again does not register its handlers
    // twice.
    unlisten();
    tokens_.push_back(addEventListener(platform::DisplayObject::ADDED_TO_STAGE, [this](platform::Event&) {
        if (!_beeObject) makeBees();
    }));
    LevelStage* scene = GameGlobal::gameScene;
    if (!scene) return;
    listenTarget_ = &scene->bus();
    tokens_.push_back(scene->bus().addEventListener(BallEvent::BEE_ATTACK_OVER, [this](platform::Event&) {
        // Makes the current leg the last of its state: onLegEnd() counts 1 down to 0 and moves on,
        // however many hits were left.
        _beeStateRepeatNum = 1;
        special::sendGame(GameEvent::MOUSE_FOLLOWER_STATE, true);
    }));
}

void HiveBall::unlisten() {
    for (auto& t : tokens_) {
        // Tokens of the hive itself are told apart by their owner. The others are removed only if
        // the remembered bus is still the level's current one; otherwise the pointer may refer to
        // a bus that is gone, so it is compared but not used.
        if (t.owner == this)
            removeEventListener(t);
        else if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
            listenTarget_->removeEventListener(t);
    }
    tokens_.clear();
    listenTarget_ = nullptr;
}

void HiveBall::makeBees() {
    _beeObject = makeBeeNode();
    _beeSwarmObject = makeBeeNode();
    // The second node is shown only during a swarm; startSwarm() reveals it and the end of the
    // last leg hides it again.
    _beeSwarmObject->setVisible(false);
    if (rack() && rack()->rackGroup()) {
        rack()->rackGroup()->addChild(_beeObject);
        rack()->rackGroup()->addChild(_beeSwarmObject);
    }
    placeBees();
}

void HiveBall::placeBees() {
    if (!_beeObject) return;
    _beeObject->setX(x());
    _beeObject->setY(y());
    // Being the last child draws the bees above the balls of the rack group.
    if (auto* parent = _beeObject->parent()) parent->setChildIndex(_beeObject.get(), parent->numChildren() - 1);
}

void HiveBall::setPosition2D(double px, double py) {
    Ball::setPosition2D(px, py);
    placeBees();
}

void HiveBall::setPosition(double px, double py, double pz) {
    Ball::setPosition(px, py, pz);
    placeBees();
}

void HiveBall::update(double delta) {
    Ball::update(delta);
    // During a swarm the legs steer the bees, so following the hive each frame would pull them
    // back.
    if (_beeState == BEE_STATE_ON_HIVE) placeBees();
}

void HiveBall::setBeeVisibleState(bool visible) {
    if (_beeObject) _beeObject->setVisible(visible);
    if (_beeSwarmObject) _beeSwarmObject->setVisible(visible);
}

void HiveBall::onCollide(Ball*) {
    // A hit counts only while the bees are home and no attack is running or still being counted in
    // launches.
    if (_beeState != BEE_STATE_ON_HIVE || GameGlobal::beesAttacking || GameGlobal::beesAttackingLaunchCount != 0)
        return;
    if (!_beeDistrabing) {
        _beeDistrabing = true;
        LevelServices::get().playSoundRepeat("sfx_beehive_distrurbed", kLoop);
    }
    // A counter that is already running is left alone, so further hits do not restart it.
    if (_numLives != 0) return;
    special::sendBall(BallEvent::BEE_HIVE_HIT, nullptr);
    startLifeCounter(_beeSwarmHitCounter);
}

void HiveBall::onLifeUpdate(GameEvent& event) {
    Ball::onLifeUpdate(event);
    // Ball has handled the event first, so this reads the updated count. Only a count of 0 with
    // the bees still at home releases them.
    if (_numLives != 0 || !_beeObject || _beeState != BEE_STATE_ON_HIVE) return;
    _beeStateRepeatNum = 1;
    // Each release towards honey uses up one of the honey targets; once none are left, the bees go
    // for the monkey.
    if (GameGlobal::beesTargetHoneyCounter > 0) {
        _beeState = BEE_STATE_FLYING_TO_HONEY;
        GameGlobal::beesTargetHoneyCounter -= 1;
    } else {
        _beeState = BEE_STATE_FLYING_TO_MONKEY;
    }
    startSwarm();
    stopDisturbed();
}

// Honey has no settings of its own: its flight and its stay use the monkey's durations.
double HiveBall::legDuration() const {
    if (_beeState == BEE_STATE_FLYING_TO_MONKEY || _beeState == BEE_STATE_FLYING_TO_HONEY)
        return _beeSwarmFlyingToMonkeyDuration;
    if (_beeState == BEE_STATE_ON_MONKEY || _beeState == BEE_STATE_ON_HONEY) return _beeSwarmMonkeyHitDuration;
    if (_beeState == BEE_STATE_FLYING_OFF_SCREEN) return _beeSwarmFlyingOffScreenDuration;
    return _beeSwarmFlyingToHiveDuration;
}

void HiveBall::startSwarm() {
    if (!_beeObject) return;
    // Starting from where the bees are now joins each leg to the end of the previous one.
    _startPos = {_beeObject->x(), _beeObject->y()};
    double y0 = _startPos.y;
    double slide = rack() ? rack()->slidePosition() : 0;
    // The bees move in rack coordinates, so the slide is taken off the monkey's y: a slide of 100
    // puts the target 100 higher within the rack group.
    Vector2 monkey{320, GameWorldLevel::MONKEY_Y() - slide};
    _endPos = {monkey.x, monkey.y + 40};
    _beeAttacking = true;
    const Vector2 honey{HONEY_TARGET_X + 10, HONEY_TARGET_Y + 60};
    if (_beeState == BEE_STATE_FLYING_TO_MONKEY) {
        _corner1Pos = {-400, y0 - 50};
        _corner2Pos = {400, 50};
        LevelServices::get().playSoundRepeat("sfx_beehive_swarming", kLoop);
        special::sendBall(BallEvent::BEES_LEAVING_HIVE, this);
    } else if (_beeState == BEE_STATE_FLYING_TO_HONEY) {
        _corner1Pos = {-400, y0 - 50};
        _corner2Pos = {400, 50};
        _endPos = honey;
        special::sendBall(BallEvent::BEES_LEAVING_HIVE, this);
    } else if (_beeState == BEE_STATE_ON_MONKEY) {
        // All four points coincide, so this leg is a pause on the monkey that lasts one hit.
        _corner1Pos = _corner2Pos = _endPos = _startPos;
        GameGlobal::beesAttacking = true;
        special::sendBall(BallEvent::BEES_ATTACKING, this);
        playCry();
        startCryWatcher();
    } else if (_beeState == BEE_STATE_ON_HONEY) {
        // Start and end are both at the honey, so each leg is a loop. The draws shift the corners
        // by up to 15 either way: a draw of 0 puts the first at x 515, a draw of 0.5 at 530.
        double a = special::random(), b = special::random();
        _corner1Pos = {530 + (a - 0.5) * 30, 880};
        _corner2Pos = {490 - (b - 0.5) * 30, 880};
        _endPos = honey;
        special::sendBall(BallEvent::BEES_ON_HONEY, this);
        if (GameGlobal::world) GameGlobal::world->updateBasketHoneyOverlay();
    } else if (_beeState == BEE_STATE_FLYING_OFF_SCREEN) {
        _corner1Pos = {200, y0};
        _corner2Pos = {150, y0 - 120};
        _endPos = {500, -200};
    } else if (_beeState == BEE_STATE_FLYING_TO_HIVE) {
        _corner1Pos = {150, -150};
        _corner2Pos = {110, -50};
        // The hive's position is read as this leg starts, so the bees return to where it is now,
        // not to where they left it.
        _endPos = {x(), y()};
        LevelServices::get().closeSound("sfx_beehive_swarming");
    }
    // The previous timer must go first, or two legs would move the same nodes.
    special::cancel(_tweenObject);
    _tweenObject = special::timer(
        legDuration(), [this] { onLegUpdate(); }, [this] { onLegEnd(); });
    if (_beeSwarmObject) _beeSwarmObject->setVisible(true);
    if (!_tweenObject) onLegEnd();
}

void HiveBall::onLegUpdate() {
    if (!_tweenObject) return;
    double e = GameUtil::getEaseInOut(_tweenObject->t);
    Vector2 p = GameUtil::getBezierPointExV2(_startPos, _corner1Pos, _corner2Pos, _endPos, e);
    // Same ends with the corners swapped, so the two nodes take different curves and meet again at
    // the end of the leg.
    Vector2 q = GameUtil::getBezierPointExV2(_startPos, _corner2Pos, _corner1Pos, _endPos, e);
    if (_beeObject) {
        _beeObject->setX(static_cast<float>(p.x));
        _beeObject->setY(static_cast<float>(p.y));
    }
    if (_beeSwarmObject) {
        _beeSwarmObject->setX(static_cast<float>(q.x));
        _beeSwarmObject->setY(static_cast<float>(q.y));
    }
}

void HiveBall::onLegEnd() {
    _tweenObject.reset();
    // Counts legs, not states. With 3 hits per attack the count goes 3, 2, 1, each starting
    // another leg on the monkey, and at 0 the bees fly off screen.
    _beeStateRepeatNum -= 1;
    if (_beeStateRepeatNum <= 0) {
        if (_beeState == BEE_STATE_FLYING_TO_MONKEY) {
            // A cancelled attack takes effect on arrival: the bees finish the flight, then leave
            // without a hit.
            if (_cancelAttack) {
                _cancelAttack = false;
                _beeState = BEE_STATE_FLYING_OFF_SCREEN;
                _beeStateRepeatNum = 1;
            } else {
                _beeState = BEE_STATE_ON_MONKEY;
                _beeStateRepeatNum = _beeSwarmMonkeyHitsPerAttack;
            }
        } else if (_beeState == BEE_STATE_FLYING_TO_HONEY) {
            _beeState = BEE_STATE_ON_HONEY;
            _beeStateRepeatNum = 3;
        } else if (_beeState == BEE_STATE_ON_MONKEY || _beeState == BEE_STATE_ON_HONEY) {
            _beeState = BEE_STATE_FLYING_OFF_SCREEN;
            _beeStateRepeatNum = 1;
        } else if (_beeState == BEE_STATE_FLYING_OFF_SCREEN) {
            // The attack is over once the bees are off screen, so the flight home no longer blocks
            // hits on other hives through the shared flag.
            GameGlobal::beesAttacking = false;
            _beeAttacking = false;
            stopCryWatcher();
            _beeState = BEE_STATE_FLYING_TO_HIVE;
            _beeStateRepeatNum = 1;
        } else if (_beeState == BEE_STATE_FLYING_TO_HIVE) {
            _beeState = BEE_STATE_ON_HIVE;
            _beeStateRepeatNum = 0;
        }
    }
    // A dropped hive starts no further leg, so the swarm stops at the end of the current one.
    if (_beeStateRepeatNum > 0 && !_hiveDropped) {
        startSwarm();
    } else if (!_hiveDropped) {
        if (_beeSwarmObject) _beeSwarmObject->setVisible(false);
    }
}

void HiveBall::cancelAttack() {
    // Ignored in the other states, so a cancel that comes once the bees are on the monkey does not
    // cut the hits short.
    if (_beeState == BEE_STATE_FLYING_TO_MONKEY) _cancelAttack = true;
}

void HiveBall::playCry() {
    // A draw of 0.95 gives 9.5, which leaves 1.5 after division by 4 and so picks index 1. With
    // even draws the first two cries come up three times in ten each, the last two twice.
    int i = static_cast<int>(std::fmod(special::random() * 10, 4));
    currentCry_ = kCries[std::clamp(i, 0, 3)];
    special::playSound(currentCry_);
}

void HiveBall::startCryWatcher() {
    // Each hit on the monkey calls this, but one listener is enough; 0 means there is none.
    if (cryWatcher_) return;
    cryWatcher_ = platform::MainLoop::instance().addFrameListener([this](int64_t) {
        // Checked every frame, so a new cry follows as soon as the last has ended.
        if (!LevelServices::get().isSoundPlaying(currentCry_)) playCry();
    });
}

void HiveBall::stopCryWatcher() {
    if (cryWatcher_) platform::MainLoop::instance().removeFrameListener(cryWatcher_);
    cryWatcher_ = 0;
}

void HiveBall::stopDisturbed() {
    // Closes the sound only if this hive set it going, since it is closed by name.
    if (!_beeDistrabing) return;
    _beeDistrabing = false;
    LevelServices::get().closeSound("sfx_beehive_distrurbed");
}

void HiveBall::endBeeAttackHere() {
    // Acts only when these bees are the ones swarming, so losing an idle hive does not end another
    // hive's attack.
    if (_beeAttacking && GameGlobal::GamePlay) GameGlobal::GamePlay->endBeeAttack();
}

Ball* HiveBall::dropBall() {
    Ball* fallen = Ball::dropBall();
    endBeeAttackHere();
    setText("");
    stopDisturbed();
    // Read by onLegEnd() and cleared again by initialize().
    _hiveDropped = true;
    return fallen;
}

// A projected hive is given up in the same way as a dropped one, with the base movement started
// first.
void HiveBall::projectBall(double xPos, double yPos, const Vector2& dir) {
    Ball::projectBall(xPos, yPos, dir);
    endBeeAttackHere();
    setText("");
    stopDisturbed();
    _hiveDropped = true;
}

void HiveBall::remove() {
    endBeeAttackHere();
    _beeState = BEE_STATE_ON_HIVE;
    // Cancelled before the nodes are released, so that no leg callback runs on for a hive that has
    // been taken away.
    special::cancel(_tweenObject);
    for (auto* node : {&_beeObject, &_beeSwarmObject}) {
        if (!*node) continue;
        (*node)->removeFromParent();
        if (auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(node->get()))
            for (auto& child : holder->children())
                if (auto* a = dynamic_cast<pellix::Animation*>(child.get())) a->remove();
        node->reset();
    }
    special::sendGame(GameEvent::MOUSE_FOLLOWER_STATE, true);
    // The hive lets go of its listeners, cry watcher and sounds before Ball::remove() runs as the
    // last step.
    unlisten();
    stopCryWatcher();
    stopDisturbed();
    LevelServices::get().closeSound("sfx_beehive_swarming");
    Ball::remove();
}

} // namespace pondaro
