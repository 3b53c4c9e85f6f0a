/*
 * Runs a ball three cells wide that moves one column along its row at each turn end and turns back
 * when blocked. The centre ball does the work; its sides are two hidden balls of the same type,
 * marked as zombies, that fill the neighbouring cells. rackInitialized creates them once the
 * centre is racked, onTurnComplete moves all three together, and losing either side makes the
 * centre remove itself along with what is left.
 */
#include "game/objects/RowRammerBall.h"

#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/display/Animation.h"

namespace pondaro {

RowRammerBall::RowRammerBall() : Ball("fruit") {
    if (auto art = special::animation("BallAnimation", "ball_row_rammer")) {
        art->gotoAndStop(0);
        setBitmap(art);
    }
}

// The listeners capture this object, so they must not outlive it.
RowRammerBall::~RowRammerBall() { unlisten(); }

void RowRammerBall::initialize() {
    Ball::initialize();
    _isZombie = false;
    _zombieRackBall_l.reset();
    _zombieRackBall_r.reset();
    leftX_ = leftY_ = rightX_ = rightY_ = -1;
    _moveDir = 1;
    _removed = false;
    setVisible(true);
    listen();
}

void RowRammerBall::listen() {
    LevelStage* scene = GameGlobal::gameScene;
    // Existing tokens mean the ball already listens; a repeated initialize must not register it
    // twice.
    if (!scene || !tokens_.empty()) return;
    listenTarget_ = &scene->bus();
    tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this](platform::Event& e) {
        if (auto* g = dynamic_cast<GameEvent*>(&e)) onTurnComplete(*g);
    }));
    tokens_.push_back(scene->bus().addEventListener(GameEvent::LEVEL_WON, [this](platform::Event&) { remove(); }));
}

void RowRammerBall::unlisten() {
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
        for (auto& t : tokens_) listenTarget_->removeEventListener(t);
    tokens_.clear();
    listenTarget_ = nullptr;
}

// initialize clears the flag and makes the ball visible, so this has to be called after it.
void RowRammerBall::makeZombie() {
    _isZombie = true;
    setVisible(false);
}

std::string RowRammerBall::chooseReaction(const std::string& ballType) {
    if (ballType == Ball::TYPE_RAINBOW) return REACT_NOTHING;
    return Ball::chooseReaction(ballType);
}

// Negative coordinates are ignored, so the last known cell is kept when a side is no longer in the
// rack.
void RowRammerBall::recordSideCells() {
    if (Ball* l = _zombieRackBall_l.get()) {
        if (l->_rackX >= 0) leftX_ = l->_rackX;
        if (l->_rackY >= 0) leftY_ = l->_rackY;
    }
    if (Ball* r = _zombieRackBall_r.get()) {
        if (r->_rackX >= 0) rightX_ = r->_rackX;
        if (r->_rackY >= 0) rightY_ = r->_rackY;
    }
}

void RowRammerBall::rackInitialized() {
    BallRack* rack = GameGlobal::ballRack;
    BallFactory* factory = GameGlobal::ballFactory;
    if (_isZombie || !rack || !factory || !isRacked()) return;
    for (int side : {-1, 1}) {
        int col = _rackX + side;
        // A rammer in column 0 gets no left side, so sideCellsIntact fails and it leaves at its
        // first turn end.
        if (col < 0 || col >= rack->width()) continue;
        // The rammer is three cells wide: a bubble the level put beside it gives way to its side
        // (otherwise the side stays outside the rack and the rammer leaves after its first turn).
        if (Ball* occupant = rack->getBallAt(col, _rackY); occupant && occupant->name() != Ball::TYPE_ROW_RAMMER) {
            rack->detachBallFromRack(col, _rackY, false, false, true);
            occupant->remove();
        }
        std::shared_ptr<Ball> cell = factory->createBall(Ball::TYPE_ROW_RAMMER);
        cell->makeZombie();
        rack->attachBallToRack(cell.get(), nx + 51 * side, ny, col, _rackY);
        (side < 0 ? _zombieRackBall_l : _zombieRackBall_r) = BallRef(cell);
    }
    recordSideCells();
}

// Both sides must be racked, and the recorded cells must be occupied, though the occupant isn't
// compared with the side itself.
bool RowRammerBall::sideCellsIntact() const {
    BallRack* rack = GameGlobal::ballRack;
    Ball* l = _zombieRackBall_l.get();
    Ball* r = _zombieRackBall_r.get();
    if (!l || !r || !l->isRacked() || !r->isRacked() || !rack) return false;
    return rack->getBallAt(leftX_, leftY_) && rack->getBallAt(rightX_, rightY_);
}

void RowRammerBall::onTurnComplete(GameEvent&) {
    if (_isZombie) {
        // A side never acts on its own; it stops listening at the first turn end, which also ends
        // its LEVEL_WON listener.
        unlisten();
        return;
    }
    BallRack* rack = GameGlobal::ballRack;
    if (!isOnscreen() || !GameGlobal::world || !rack) return;
    special::playSound("sfx_coconutizer");
    rack->validateBallRackXY();
    int c = _rackX, row = _rackY, d = _moveDir;
    auto blocked = [&](int col) { return col < 0 || col >= rack->width() || rack->getBallAt(col, row) != nullptr; };
    // The near cell holds the rammer's own side, so the test looks two columns ahead. With width
    // 10, centre 8 and direction 1, column 10 is outside; the direction flips and column 6 is
    // tested.
    if (blocked(c + 2 * d)) d = -d;
    // Stored even if the other way is blocked too, so a stuck rammer tries the opposite side first
    // next turn.
    _moveDir = d;
    if (!blocked(c + 2 * d)) {
        // Leading side cell first, then the rammer, then the trailing one.
        rack->moveBallInRack(row, c + d, row, c + 2 * d, false, 0);
        // Each move fills the cell the previous one vacated: in the example 7 goes to 6, then 8 to
        // 7, then 9 to 8.
        rack->moveBallInRack(row, c, row, c + d, false, 0);
        rack->moveBallInRack(row, c - d, row, c, false, 0);
        // Balls that hung from the old cells may have lost their hold, which can be judged only
        // after all three moves.
        rack->releaseIsolatedBalls(true);
        rack->validateBallRackXY();
        recordSideCells();
    }
    // Checked even when nothing moved, since a side may have been lost during the turn.
    if (!sideCellsIntact()) remove();
}

void RowRammerBall::remove() {
    if (_removed) return;
    // Set before any teardown so that a nested or repeated call returns at once.
    _removed = true;
    unlisten();
    BallRack* rack = GameGlobal::ballRack;
    // A zombie skips this part, so removing one side leaves the others in place until the centre
    // notices at its turn end.
    if (!_isZombie && rack) {
        for (Ball* side : {_zombieRackBall_l.get(), _zombieRackBall_r.get()}) {
            if (!side) continue;
            // Detach only if the cell still holds this very side; another ball may have taken it.
            if (side->isRacked() && rack->getBallAt(side->_rackX, side->_rackY) == side)
                rack->detachBallFromRack(side->_rackX, side->_rackY, false, false, true);
            side->remove();
        }
    }
    _zombieRackBall_l.reset();
    _zombieRackBall_r.reset();
    if (rack && isRacked() && rack->getBallAt(_rackX, _rackY) == this)
        rack->detachBallFromRack(_rackX, _rackY, true, true, true);
    Ball::remove();
}

// Only the listeners are dropped here; freeing the side cells is the work of remove.
void RowRammerBall::cleanUp() {
    unlisten();
    Ball::cleanUp();
}

} // namespace pondaro
