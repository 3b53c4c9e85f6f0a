/*
 * Grows a vine out of a racked root bubble: a claimed head bubble leads, and each completed growth
 * turns it into a VineBall segment and passes the lead to a neighbour. Turn ends on the level bus
 * drive grow, which animates the tip overlay in timed steps that end in finishGrowOut. The root
 * finds its bubbles through BallRefs, and they point back through _vineRootBall, which also marks
 * them as taken. A launch stores a snapshot from which restoreState rebuilds the vine, and removal
 * or a broken chain withers it.
 */
#include "game/objects/VineRootBall.h"

#include <algorithm>
#include <cmath>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/SpecialSupport.h"
#include "game/objects/VineBall.h"
#include "game/objects/VineHead.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"

namespace pondaro {

namespace {
BallRack* rack() { return GameGlobal::ballRack; }
} // namespace

VineRootBall::VineRootBall() : Ball("vineroot_ball") { anim = special::animation("BallAnimation", "ball_vineroot"); }

// The listeners capture this, so they must be off the bus before the object goes.
VineRootBall::~VineRootBall() { unlisten(); }

void VineRootBall::initialize() {
    Ball::initialize();
    _bGrowRight = false;
    _lastDirection = -1;
    _children.clear();
    _vineHeadOverlay.reset();
    _vineHead.reset();
    _vineHeadNext.reset();
    _headFrameCurrent = 0;
    _headFrameTarget = 0;
    _undoState = nullptr;
    // No launch count equals -1, so the first turn end counts even at zero launches.
    _lastLaunchCount = -1;
    _expandThisTurn = false;
    steps_.clear();
    if (!rack() || !rack()->rackDropped()) listen();
}

void VineRootBall::listen() {
    LevelStage* scene = GameGlobal::gameScene;
    // Tokens in the list mean the root already listens; a second round would run each handler
    // twice per event.
    if (!scene || !tokens_.empty()) return;
    listenTarget_ = &scene->bus();
    tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this](platform::Event& e) {
        if (auto* g = dynamic_cast<GameEvent*>(&e)) onTurnComplete(*g);
    }));
    // The undo of a shot puts the vine back as it was when the shot left.
    tokens_.push_back(scene->bus().addEventListener(BallEvent::LAUNCHED,
                                                    [this](platform::Event&) { _undoState = buildUndoState(); }));
    // Kept apart from tokens_ because onRackInitialized takes off this one listener alone after
    // its first use.
    initToken_ =
        scene->bus().addEventListener(GameEvent::RACK_INITIALIZED, [this](platform::Event&) { onRackInitialized(); });
}

void VineRootBall::unlisten() {
    // The stored bus may have gone with its level, so the pointer is compared with the current bus
    // before it is used; otherwise the tokens are just dropped.
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus()) {
        for (auto& t : tokens_) listenTarget_->removeEventListener(t);
        if (initToken_) listenTarget_->removeEventListener(initToken_);
    }
    tokens_.clear();
    initToken_ = {};
    listenTarget_ = nullptr;
}

std::vector<Ball*> VineRootBall::segments() const {
    std::vector<Ball*> out;
    // References that no longer give a ball are skipped, so the list can be shorter than
    // _children. The order stays oldest first, with the newest segment at the back.
    for (auto& r : _children)
        if (Ball* b = r.get()) out.push_back(b);
    return out;
}

std::vector<int> VineRootBall::directionOrder(int order) {
    // Unpacks three directions of four bits each, lowest first: 0x204 gives 4, 0, 2.
    return {order & 0xF, (order >> 4) & 0xF, (order >> 8) & 0xF};
}

void VineRootBall::onRackInitialized() {
    if (listenTarget_ && initToken_) listenTarget_->removeEventListener(initToken_);
    initToken_ = {};
    // Only a root between the two column limits takes a random draw, so moving a limit also shifts
    // every later draw from the board stream.
    if (_rackX <= GROW_RIGHT_RACK_X)
        _bGrowRight = true;
    else if (_rackX >= GROW_LEFT_RACK_X)
        _bGrowRight = false;
    else
        _bGrowRight = special::random() < 0.5;
    if (!setStartingHead()) {
        // The other side for good, even when it has no head either.
        _bGrowRight = !_bGrowRight;
        setStartingHead();
    }
}

// Tries the neighbours of source in a weighted random order and returns the first that can be
// infested, or null. It does not claim the ball; the caller does.
Ball* VineRootBall::chooseNewHead(Ball* source) {
    if (!source) return nullptr;
    double r = special::random();
    int order;
    // After a step up the vine turns sideways first in 80 percent of the picks and otherwise tries
    // up again; going back down comes last. The next branch mirrors this.
    if (_lastDirection == DIR_UP) {
        order = r < 0.8 ? HORIZ_UP_DOWN : UP_HORIZ_DOWN;
    } else if (_lastDirection == DIR_DOWN) {
        order = r < 0.8 ? HORIZ_DOWN_UP : DOWN_HORIZ_UP;
    } else {
        // After a sideways step or at the start a second number is drawn: 40 percent try up first,
        // 40 percent down first, 20 percent sideways first. With r = 0.5 and s = 0.7 the order is
        // DOWN_HORIZ_UP.
        double s = special::random();
        if (r < 0.4)
            order = s < 0.66 ? UP_DOWN_HORIZ : UP_HORIZ_DOWN;
        else if (r < 0.8)
            order = s < 0.66 ? DOWN_UP_HORIZ : DOWN_HORIZ_UP;
        else
            order = s < 0.5 ? HORIZ_UP_DOWN : HORIZ_DOWN_UP;
    }
    for (int d : directionOrder(order)) {
        // Each direction has two links, left at d and right at d + 1, which keeps the vine on its
        // chosen side.
        Ball* n = source->link(d + (_bGrowRight ? 1 : 0));
        // A head must be a settled standard or coin bubble below row 0 that no vine has claimed.
        if (!n || (n->name() != TYPE_STANDARD && n->name() != TYPE_CONTAINED_COIN) || n->_vineRootBall ||
            n->_rackY == 0 || !n->isRacked() || n->state() != BALL_STATE_RACKED)
            continue;
        // Stored without the side offset, and only on success, so a failed search does not change
        // the weights of the next one.
        _lastDirection = d;
        return n;
    }
    return nullptr;
}

bool VineRootBall::setStartingHead() {
    auto segs = segments();
    // Growth resumes from the newest segment, or from the root when there is none.
    Ball* source = segs.empty() ? static_cast<Ball*>(this) : segs.back();
    Ball* head = chooseNewHead(source);
    if (!head) return false;
    head->_vineRootBall = this;
    // Must be set before placeOverlay, which does not move the tip while there is no head.
    _vineHead = special::refOf(head);
    _vineHeadNext.reset();
    placeOverlay(source, head);
    // Starting at -1 makes the first growInStep show frame 0.
    _headFrameCurrent = -1;
    _headFrameTarget = HEAD_ANIM_HOLD_FRAME;
    growInStep();
    return true;
}

void VineRootBall::later(double seconds, std::function<void()> fn) {
    steps_.erase(std::remove(steps_.begin(), steps_.end(), nullptr), steps_.end());
    // Without the level's tweens (tools) the step runs at once.
    if (!GameGlobal::tweenManager) {
        // Steps nest here, so a whole growth, finishGrowOut included, can be over before the first
        // step returns. Callers therefore set their state before they call later.
        fn();
        return;
    }
    auto slot = std::make_shared<std::shared_ptr<GameTween>>();
    *slot = special::timer(seconds, nullptr, [slot, fn = std::move(fn)] {
        // The closure holds the slot and the slot holds the tween; the reset breaks that ring once
        // the step has fired.
        slot->reset();
        fn();
    });
    steps_.push_back(*slot);
}

void VineRootBall::growInStep() {
    // A head lost in mid-animation ends the chain here, as no further step is queued.
    if (!_vineHead.get() || _headFrameCurrent >= _headFrameTarget) return;
    ++_headFrameCurrent;
    if (_vineHeadOverlay) {
        _vineHeadOverlay->setState(_headFrameCurrent);
        _vineHeadOverlay->setVisible(true);
    }
    if (_headFrameCurrent < _headFrameTarget) later(HEAD_ANIM_SPEED, [this] { growInStep(); });
}

// Carries the tip from its present frame to the target; the step that reaches the target also
// turns the head into a segment.
void VineRootBall::growOutStep() {
    if (!_vineHead.get() || _headFrameCurrent >= _headFrameTarget) return;
    ++_headFrameCurrent;
    if (_vineHeadOverlay) _vineHeadOverlay->setState(_headFrameCurrent);
    if (_headFrameCurrent < _headFrameTarget)
        later(HEAD_ANIM_SPEED, [this] { growOutStep(); });
    else
        finishGrowOut();
}

void VineRootBall::finishGrowOut() {
    Ball* head = _vineHead.get();
    Ball* next = _vineHeadNext.get();
    if (!head) return;
    // Read before placeOverlay turns the tip towards next, because the segment keeps the angle of
    // the head it replaces.
    double rotation = _vineHeadOverlay ? _vineHeadOverlay->rotation() : 0;
    placeOverlay(head, next);
    if (_vineHeadOverlay) _vineHeadOverlay->setVisible(false);
    _headFrameCurrent = -1;
    _headFrameTarget = HEAD_ANIM_HOLD_FRAME;

    // Copied before the type change, so that the segment can give the bubble back on undo.
    std::string type = head->name(), color = head->color;
    head->_vineRootBall = nullptr;
    Ball* changed = rack() ? rack()->changeBallType(head, TYPE_VINE, false) : nullptr;
    auto* segment = dynamic_cast<VineBall*>(changed);
    if (!segment) return;
    segment->setRotation(static_cast<float>(rotation));
    segment->_vineRootBall = this;
    segment->_infestedType = type;
    segment->_infestedColor = color;
    _children.push_back(special::refOf(segment));

    // next was picked before the animation and may have been shot away or claimed since. The vine
    // then has no head until a later grow looks for a new start.
    if (next && next->isRacked() && !next->_vineRootBall) {
        next->_vineRootBall = this;
        _vineHead = special::refOf(next);
        _vineHeadNext.reset();
        later(HEAD_ANIM_SPEED, [this] { growInStep(); });
    } else {
        _vineHead.reset();
        _vineHeadNext.reset();
    }
}

void VineRootBall::grow() {
    Ball* head = _vineHead.get();
    if (head && head->isRacked() && head->state() == BALL_STATE_RACKED) {
        Ball* next = chooseNewHead(head);
        // A head with no free neighbour stays at rest, and the next growth tries again.
        if (!next) return;
        _vineHeadNext = special::refOf(next);
        _headFrameTarget = HEAD_ANIM_END_FRAME;
        // The next head and the target frame must be set by now, since without tweens this call
        // runs through to finishGrowOut.
        growOutStep();
        special::playSound("vine_grow");
    } else if (head) {
        setStartingHead();
    } else {
        setStartingHead();
        special::playSound("vine_grow");
    }
}

void VineRootBall::onTurnComplete(GameEvent&) {
    if (!isRacked() || !isOnscreen()) return;
    // A rack bomb about to go off puts the turn off without touching _expandThisTurn, so a due
    // growth is delayed, not lost.
    if (BallRack* r = rack())
        for (Ball* bomb : r->getBallsOfType(TYPE_RACK_BOMB))
            if (bomb->bombAboutToDetonate()) return;
    int count = special::launchCount();
    // Further turn ends of a launch that already grew the vine are ignored. With launches 1, 2, 3
    // and 4 the vine arms at 1, grows at 2, arms at 3 and grows at 4.
    if (count == _lastLaunchCount) return;
    if (_expandThisTurn) {
        grow();
        _lastLaunchCount = count;
        _expandThisTurn = false;
    } else {
        _expandThisTurn = true;
    }
}

void VineRootBall::placeOverlay(Ball* source, Ball* target) {
    if (!_vineHeadOverlay) {
        _vineHeadOverlay = std::make_shared<VineHead>();
        _vineHeadOverlay->dynamic = true;
        // As a child of the rack group the tip shares the coordinates of the racked balls.
        if (rack() && rack()->rackGroup()) rack()->rackGroup()->addChild(_vineHeadOverlay);
    }
    if (!_vineHead.get() || !source || !target) return;
    _vineHeadOverlay->setPosition2D(target->x(), target->y());
    // The art points right at angle 0: a target in the same row needs 0 or a half turn, and one in
    // the row above or below the diagonal of the vine's side, negative for above.
    int dr = target->_rackY - source->_rackY;
    double angle;
    if (dr < 0)
        angle = _bGrowRight ? -VINE_DIAGONAL_RIGHT_ANGLE : -VINE_DIAGONAL_LEFT_ANGLE;
    else if (dr > 0)
        angle = _bGrowRight ? VINE_DIAGONAL_RIGHT_ANGLE : VINE_DIAGONAL_LEFT_ANGLE;
    else
        angle = _bGrowRight ? 0 : VINE_180_ANGLE;
    _vineHeadOverlay->setRotation(static_cast<float>(angle));
}

void VineRootBall::update(double delta) {
    Ball::update(delta);
    // The tip is a separate object, so it has to follow its head when that moves.
    if (Ball* head = _vineHead.get(); head && _vineHeadOverlay) _vineHeadOverlay->setPosition2D(head->x(), head->y());
}

std::string VineRootBall::chooseReaction(const std::string& ballType) {
    if (ballType == TYPE_STANDARD || ballType == TYPE_COCONUT || ballType == TYPE_STEEL || ballType == TYPE_PAINT)
        return REACT_NOTHING;
    // Fire drops the root but has the special reaction on a segment; a rainbow pops the root but
    // does nothing to a segment.
    if (ballType == TYPE_FIRE) return REACT_DROP;
    if (ballType == TYPE_LIGHTNING || ballType == TYPE_RAINBOW) return REACT_POP;
    return Ball::chooseReaction(ballType);
}

void VineRootBall::forgetHead() {
    // Without this the bubble would still count as taken, and chooseNewHead would pass it over for
    // every vine.
    if (Ball* head = _vineHead.get()) head->_vineRootBall = nullptr;
    _vineHead.reset();
    _vineHeadNext.reset();
}

void VineRootBall::wither() {
    auto segs = segments();
    // The local list keeps the segments; with _children empty, a further wither finds nothing to
    // queue.
    _children.clear();
    if (!segs.empty()) {
        special::playSound("vine_wither");
        double t = 0;
        double slide = rack() ? rack()->slidePosition() : 0;
        auto queue = [&](Ball* seg) {
            seg->_vineRootBall = nullptr;
            if (GameGlobal::effectManager)
                GameGlobal::effectManager->queueBallEffect(seg, EffectManager::QUEUED_BALL_EFFECT_VINE_WITHER, t,
                                                           seg->x(), seg->y() + slide, seg->_rackX, seg->_rackY);
        };
        // From both ends towards the middle, a pair at a time.
        size_t lo = 0, hi = segs.size();
        // Five segments go as 0 and 4 at time 0, 1 and 3 one WITHER_SPEED later, and 2 alone after
        // two.
        while (lo < hi) {
            queue(segs[lo++]);
            if (lo < hi) queue(segs[--hi]);
            t += WITHER_SPEED;
        }
    }
    forgetHead();
    if (_vineHeadOverlay) _vineHeadOverlay->setVisible(false);
}

void VineRootBall::witherVinesWithBrokenLinks() {
    auto segs = segments();
    if (segs.empty()) return;
    Ball* prev = this;
    // Walks from the root to the newest segment, and the first gap withers the whole vine. A lost
    // segment is absent from segs: when 2 is gone, 3 is compared with 1 and has no link to it.
    for (size_t i = 0; i < segs.size(); ++i) {
        Ball* seg = segs[i];
        bool linked = false;
        for (int k = 0; k < NUM_LINKS; ++k) linked |= seg->link(k) == prev;
        // The newest segment is held only to the row distance; the others must also have the
        // previous one among their links.
        if (std::abs(seg->_rackY - prev->_rackY) > 1 || (i + 1 < segs.size() && !linked)) {
            wither();
            return;
        }
        prev = seg;
    }
}

nlohmann::json VineRootBall::buildUndoState() const {
    nlohmann::json record = {{"bGrowRight", _bGrowRight}, {"lastDirection", _lastDirection}};
    Ball* head = _vineHead.get();
    // -1 stands for no head, and restoreState reads it that way.
    record["headX"] = head ? head->_rackX : -1;
    record["headY"] = head ? head->_rackY : -1;
    if (head) {
        record["headType"] = head->name();
        record["headColor"] = head->color;
    }
    nlohmann::json children = nlohmann::json::array();
    for (Ball* b : segments()) {
        auto* seg = dynamic_cast<VineBall*>(b);
        // The type and colour are those of the bubble under the vine, not of the segment itself.
        children.push_back({{"rackX", b->_rackX},
                            {"rackY", b->_rackY},
                            {"type", seg ? seg->_infestedType : std::string(TYPE_STANDARD)},
                            {"color", seg ? seg->_infestedColor : std::string(COLOR_NONE)},
                            {"rotation", b->rotation()}});
    }
    record["children"] = children;
    return record;
}

// Makes the cell hold a segment of this vine: a vine ball there is reused, another ball is
// changed, and an empty cell gets a new one. Returns null when none of these gives a VineBall.
Ball* VineRootBall::vineBallAt(int cx, int cy, const std::string& type, const std::string& color, double rotation) {
    BallRack* r = rack();
    if (!r) return nullptr;
    Ball* there = r->getBallAt(cx, cy);
    Ball* segment = nullptr;
    if (there && there->name() == TYPE_VINE) {
        segment = there;
    } else if (there) {
        segment = r->changeBallType(there, TYPE_VINE, false);
    } else if (GameGlobal::ballFactory) {
        std::shared_ptr<Ball> made = GameGlobal::ballFactory->createBall(TYPE_VINE);
        Vector2 centre = r->getXYFromRackXY(cx, cy);
        r->attachBallToRack(made.get(), centre.x, centre.y, cx, cy);
        // The rack call takes only a raw pointer, so the shared one is handed to the scene before
        // made goes out of scope.
        if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(made);
        segment = made.get();
    }
    auto* vine = dynamic_cast<VineBall*>(segment);
    if (!vine) return nullptr;
    vine->_vineRootBall = this;
    vine->_infestedType = type;
    vine->_infestedColor = color;
    vine->setRotation(static_cast<float>(rotation));
    return vine;
}

void VineRootBall::restoreState() {
    // Without a launch since initialize there is no snapshot, and the vine stays as it is.
    if (!_undoState.is_object()) return;
    BallRack* r = rack();
    if (!r) return;
    const nlohmann::json record = _undoState;
    _bGrowRight = record.value("bGrowRight", _bGrowRight);
    _lastDirection = record.value("lastDirection", -1);
    const nlohmann::json children = record.value("children", nlohmann::json::array());
    auto listed = [&](const Ball* b) {
        for (const auto& c : children)
            if (c.value("rackX", -2) == b->_rackX && c.value("rackY", -2) == b->_rackY) return true;
        return false;
    };
    int headX = record.value("headX", -1), headY = record.value("headY", -1);

    // Segments that came after the snapshot turn back into their bubbles.
    auto segs = segments();
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
        auto* seg = dynamic_cast<VineBall*>(*it);
        // Segments on a recorded cell stay, and vineBallAt takes them over below.
        if (!seg || !seg->isRacked() || listed(seg)) continue;
        // After one growth this can be the cell of the recorded head; with its old type and colour
        // back, the head check below keeps the ball.
        Ball* back = r->changeBallType(seg, seg->_infestedType, false, seg->_infestedColor);
        if (back) {
            back->color = seg->_infestedColor;
            back->_vineRootBall = nullptr;
        }
    }
    // A head on another cell than the recorded one is released, or it would stay marked as taken.
    if (Ball* head = _vineHead.get(); head && (head->_rackX != headX || head->_rackY != headY))
        head->_vineRootBall = nullptr;
    _children.clear();
    _vineHead.reset();
    _vineHeadNext.reset();

    // The snapshot's segments, oldest first, on their cells.
    for (const auto& c : children) {
        Ball* seg = vineBallAt(c.value("rackX", -1), c.value("rackY", -1), c.value("type", std::string(TYPE_STANDARD)),
                               c.value("color", std::string(COLOR_NONE)), c.value("rotation", 0.0));
        // The order matters, since the back of segments() is taken as the newest segment.
        if (seg) _children.push_back(special::refOf(seg));
    }

    // The head in its recorded type and colour.
    if (headX >= 0 && headY >= 0) {
        std::string type = record.value("headType", std::string(TYPE_STANDARD));
        std::string color = record.value("headColor", std::string(COLOR_NONE));
        Ball* head = r->getBallAt(headX, headY);
        // A ball of the recorded type and colour stays unless another vine has claimed it;
        // otherwise the cell is cleared and filled anew.
        if (!head || head->name() != type || head->color != color ||
            (head->_vineRootBall && head->_vineRootBall != this)) {
            if (head) r->detachBallFromRack(headX, headY, false, false);
            head = nullptr;
            if (GameGlobal::ballFactory) {
                std::shared_ptr<Ball> made = GameGlobal::ballFactory->createBall(type, color);
                Vector2 centre = r->getXYFromRackXY(headX, headY);
                r->attachBallToRack(made.get(), centre.x, centre.y, headX, headY);
                if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(made);
                head = made.get();
            }
        }
        if (head) {
            head->_vineRootBall = this;
            _vineHead = special::refOf(head);
            auto now = segments();
            // The segments are back by now, so the last one is the cell the head grew from and
            // gives the tip its angle.
            placeOverlay(now.empty() ? static_cast<Ball*>(this) : now.back(), head);
            // With both counters equal, a growth step still waiting returns without doing
            // anything.
            _headFrameCurrent = _headFrameTarget = HEAD_ANIM_HOLD_FRAME;
            if (_vineHeadOverlay) {
                _vineHeadOverlay->setState(HEAD_ANIM_HOLD_FRAME);
                _vineHeadOverlay->setVisible(true);
            }
        }
    } else if (_vineHeadOverlay) {
        _vineHeadOverlay->setVisible(false);
    }
    // Taken again from the restored vine, so another restore before the next launch leads back to
    // this state.
    _undoState = buildUndoState();
}

void VineRootBall::remove() {
    Ball::remove();
    unlisten();
    // Waiting steps capture this and would go on growing a removed vine.
    for (auto& s : steps_) special::cancel(s);
    steps_.clear();
    // While the rack cleans up, no wither sound or effect is started.
    if (!rack() || !rack()->doingCleanup()) wither();
    if (_vineHeadOverlay) {
        // Frees the clip first, then takes the overlay itself out of the rack group.
        _vineHeadOverlay->remove();
        _vineHeadOverlay->removeFromParent();
    }
    _vineHeadOverlay.reset();
    _vineHead.reset();
    _vineHeadNext.reset();
}

void VineRootBall::dispose() {
    _undoState = nullptr;
    // segments() returns its own list, so the loop does not depend on _children staying unchanged.
    for (Ball* seg : segments()) seg->dispose();
    _children.clear();
    Ball::dispose();
}

} // namespace pondaro
