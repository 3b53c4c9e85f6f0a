/*
 * Derives a target y for the rack's display group from the occupied rows, then brings the group
 * there by a jump or a tween; a peek moves it to y 0 and back in small timed steps.
 * calculateActiveRows has to run after rows change, because the visible-row and target
 * calculations read its stored count. Tweened slide and peek share _boardSliding, so neither
 * starts while the other runs, and both finish in boardSlideComplete.
 */
#include "game/objects/RackSlide.h"

#include <algorithm>
#include <cmath>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "pellix/Pellix.h"

namespace pondaro {

namespace {
using G = RackGeometry;
}

RackSlide::RackSlide(BallRack& rack) : rack_(rack) {}
// Ending the token makes pending tween callbacks return early instead of touching a destroyed
// object.
RackSlide::~RackSlide() { alive_.end(); }

// Rows holding nothing but sparkly placeholders don't count, and gaps are skipped, so the result
// can be smaller than the lowest occupied row plus one.
void RackSlide::calculateActiveRows() {
    const RackGrid& grid = rack_.grid();
    int active = 0;
    for (int r = 0; r < std::min(grid.length(), grid.rows()); ++r) {
        bool any = false;
        for (Ball* b : grid.cells()[static_cast<size_t>(r)])
            if (b && b->name() != Ball::TYPE_SPARKLY) any = true;
        if (any) ++active;
    }
    _activeRows = active;
}

// On a tall screen 9 active rows show 9, while 10 or more show 8 plus the whole cells that fit in
// the extra height.
int RackSlide::visibleRows() const {
    auto* root = pellix::Pellix::current();
    bool tall = root && root->tallFactor != 1;
    if (!tall || _activeRows <= MAX_VISIBLE_ROWS) return MAX_VISIBLE_ROWS;
    if (_activeRows == 9) return 9;
    return MAX_VISIBLE_ROWS + static_cast<int>(std::floor(root->extraHeight / G::CELL));
}

double RackSlide::getDesiredSlidePosition() const {
    auto* root = pellix::Pellix::current();
    bool tall = root && root->tallFactor != 1;
    int visible = visibleRows();
    double allowance = 0;
    if (tall && _activeRows > visible)
        allowance = _activeRows == visible + 1 ? root->extraHeight / 2 : root->extraHeight;
    RackGrid& grid = rack_.grid();
    int lowest = grid.lowestOccupiedRow();
    double desired;
    if (lowest >= 0) {
        // With 8 visible rows and the lowest ball in row 5, the second term is two pitches down
        // and the allowance of 0 wins, so the rack stays put. With the lowest in row 9 it is two
        // pitches up, and 31 is added.
        desired = std::trunc(std::min(allowance, (visible - lowest - 1) * G::rowPitch()));
        if (lowest >= visible) desired += 31;
        // The line below the last row comes up with the lowest ball.
        double below = G::FIRST_Y + (lowest + 1) * G::rowPitch();
        // Despite being const, this method writes to the grid: lastRowY can only shrink here, and
        // yCollisionLine reads it.
        if (below < grid.lastRowY()) grid.setLastRowY(below);
    } else {
        desired = std::trunc(allowance);
    }
    return desired;
}

double RackSlide::slidePosition() const {
    GameObject* group = rack_.grid().rackGroup();
    return group ? group->y() : 0;
}

// The global copy is updated even when there is no display group.
void RackSlide::setSlidePosition(double value) {
    if (GameObject* group = rack_.grid().rackGroup()) group->setY(static_cast<float>(value));
    GameGlobal::rackCurrentY = value;
}

double RackSlide::yCollisionLine() const { return rack_.grid().lastRowY() - slidePosition(); }

// Returns the time the caller should allow, 0 if no tween starts. waitDuration is only added to
// that result; it doesn't delay the tween.
double RackSlide::boardSlide(bool slideIn, double waitDuration) {
    if (_boardSliding || rack_.isEditorMode()) return 0;
    double desired = getDesiredSlidePosition();
    double current = slidePosition();
    if (desired == current) {
        boardSlideComplete();
        return 0;
    }
    if (!slideIn) {
        setSlidePosition(desired);
        return 0;
    }
    _boardSliding = true;
    if (GameObject* group = rack_.grid().rackGroup()) group->dynamic = true;
    _slideDesiredY = desired;
    // Time grows with distance: three row pitches give 0.6.
    double duration = std::abs(desired - current) / G::rowPitch() * 0.2;
    auto alive = alive_.watch();
    GameObject::runProgressTween(
        duration,
        [this, alive, current, desired](double t) {
            if (alive) setSlidePosition(current + (desired - current) * t);
        },
        [this, alive] {
            if (alive) boardSlideComplete();
        });
    return waitDuration + duration;
}

void RackSlide::boardSlideComplete() {
    _boardSliding = false;
    if (GameObject* group = rack_.grid().rackGroup()) group->dynamic = false;
    if (_monkeySlide) {
        // Cleared before the event goes out, so a slide started by a listener isn't announced
        // again.
        _monkeySlide = false;
        special::sendGame(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE);
    }
    if (GameGlobal::gameScene) GameGlobal::gameScene->redrawGuide();
}

// Refuses while the rack is moving or already at 0; otherwise the current y is kept as the place
// to return to.
bool RackSlide::boardPeak() {
    if (_boardSliding || slidePosition() == 0) return false;
    _boardSliding = true;
    if (GameObject* group = rack_.grid().rackGroup()) group->dynamic = true;
    double origin = slidePosition();
    _slideDesiredY = 0;
    peekStep(0, false, origin);
    return true;
}

// Each call schedules one step, which covers about a quarter of the remaining distance and then
// schedules the next. On reaching the target the first leg starts the return leg, and the second
// ends the slide.
void RackSlide::peekStep(double target, bool back, double origin) {
    auto alive = alive_.watch();
    GameObject::runProgressTween(0.1, nullptr, [this, alive, target, back, origin] {
        if (!alive) return;
        double pos = slidePosition();
        // Truncation treats a remainder under one unit as arrival, so a fractional target can't
        // keep the steps going.
        int diff = static_cast<int>(std::trunc(target - pos));
        bool reached = diff == 0;
        if (!reached) {
            int move = diff >> 2;
            // Only positive distances need this minimum: 3 >> 2 is 0, but -3 >> 2 is already -1.
            if (move == 0 && diff > 0) move = 1;
            setSlidePosition(pos + move);
        }
        special::sendBall(BallEvent::RACK_CHANGED, nullptr);
        if (GameGlobal::gameScene) GameGlobal::gameScene->redrawGuide();
        if (!reached) {
            peekStep(target, back, origin);
        } else if (!back) {
            _slideDesiredY = origin;
            peekStep(origin, true, origin);
        } else {
            boardSlideComplete();
        }
    });
}

} // namespace pondaro
