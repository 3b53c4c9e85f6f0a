/*
 * Keeps a small flock of birds among the pins and runs their flights, chases and attacks. The
 * static functions add and remove birds in a roster and share one table of locations, where an
 * occupied entry points at its bird. Level events lead a bird to chaseBall, which predicts where
 * the ball will come down and flies there; an idle timer moves resting birds between regions.
 * Flights are tweens whose callbacks hold a plain pointer to the bird, so they must be cancelled
 * before it dies. A departing bird is first detached, then kept alive in leaving() until its last
 * flight ends.
 */
#include "game/objects/Hummingbird.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/components/AnimationComponent.h"
#include "game/components/GameUtil.h"
#include "game/components/HummingbirdFlyComponent.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/events/GameEvent.h"
#include "game/managers/EffectManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/SpecialSupport.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/display/Animation.h"
#include "platform/Random.h"
#include "platform/display/Sprite.h"

namespace pondaro {

namespace {
// The random choices here draw from one seeded stream, so an added or removed call shifts the
// results of later ones. The callers count on a value from 0 to below 1.
double u() { return GameUtil::getSeededRandom(platform::Random::BIRDS); }

// An unknown kind gets 200, the speed of the plain bird.
double flightSpeedOf(const std::string& kind) {
    static const std::map<std::string, double> speeds = {
        {"hummingbird", 200}, {"hummingbird_2x", 800}, {"hummingbird_splitter", 500}};
    auto it = speeds.find(kind);
    return it == speeds.end() ? 200 : it->second;
}

// Offset added to a ball's y before it is compared with a bird, because the rack slides and the
// birds' layer does not follow it. Without a rack the offset is 0.
double slide() { return GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0; }

// Number of table entries in each region. They must match the table, 28 in total, because
// findFreeLocation stops scanning a region after this many entries.
const int kRegionLocs[Hummingbird::NUM_REGIONS] = {6, 5, 5, 2, 5, 5};
} // namespace

// Entries are grouped by region, with x and y relative to the bird layer. The six home locations
// of region 0 must stay first: random draws pick indexes 0 to 5 and the region scan starts at 6.
// The table is mutable and shared by the whole flock, and its bird pointers own nothing.
std::vector<Hummingbird::Location>& Hummingbird::locations() {
    // The y values carry YERR (-50) already.
    static std::vector<Location> table = {
        {0, -148, 154, nullptr}, {0, -44, 191, nullptr},  {0, -124, 256, nullptr}, {0, 59, 140, nullptr},
        {0, 114, 192, nullptr},  {0, 37, 258, nullptr},   {1, -281, 144, nullptr}, {1, -151, 104, nullptr},
        {1, -216, 182, nullptr}, {1, -263, 241, nullptr}, {1, -143, 206, nullptr}, {2, -260, 309, nullptr},
        {2, -194, 256, nullptr}, {2, -139, 307, nullptr}, {2, -71, 313, nullptr},  {2, -61, 236, nullptr},
        {3, -77, 158, nullptr},  {3, 69, 96, nullptr},    {4, 56, 197, nullptr},   {4, 103, 244, nullptr},
        {4, 69, 307, nullptr},   {4, 177, 293, nullptr},  {4, 260, 288, nullptr},  {5, 195, 118, nullptr},
        {5, 127, 147, nullptr},  {5, 172, 207, nullptr},  {5, 255, 211, nullptr},  {5, 271, 136, nullptr},
    };
    return table;
}

// A region out of range has 0 locations, which makes the scan in findFreeLocation end at once with
// -1.
int Hummingbird::regionLocs(int region) { return region >= 0 && region < NUM_REGIONS ? kRegionLocs[region] : 0; }

double Hummingbird::layerX() { return 320; }
double Hummingbird::layerY() { return GameWorldLevel::WORLD_HEIGHT() / 2.0; }

// One record serves the whole flock, so the next hit overwrites it. Read the result of
// collisionTest before testing another bird.
PinRack::CollisionRecord& Hummingbird::sharedRecord() {
    static PinRack::CollisionRecord record;
    return record;
}

Hummingbird::Hummingbird(const std::string& kind) : GameObject(kind) {
    _location = -1;
    // Squared once here so that the contact test needs no square root: 55.5 * 55.5 = 3080.25.
    _collisionRadiusPlusBallRadiusSquared = (HUMMINGBIRD_RADIUS + 25.5) * (HUMMINGBIRD_RADIUS + 25.5);
    _animComp = std::make_shared<AnimationComponent>();
    _hummingbirdFlyComp = std::make_shared<HummingbirdFlyComponent>();
    addChild(_animComp);
    addChild(_hummingbirdFlyComp);
    _hummingbirdFlyComp->crosslink();
    _flightSpeed = flightSpeedOf(kind);
    rearmIdleTimer();
    // The callback holds a plain this pointer, so detach must remove the listener before the bird
    // is destroyed.
    frameListener_ = platform::MainLoop::instance().addFrameListener([this](int64_t) { onUpdate(); });
    listen();
}

// Listeners, timer and tweens all call back into this object, so they have to be stopped before
// its fields go.
Hummingbird::~Hummingbird() {
    detach();
    special::cancel(_movementTween);
    special::cancel(_seekingRackedBallTween);
}

// Without a level bus the bird hears no events, though its frame listener and idle timer still
// run.
void Hummingbird::listen() {
    listenTarget_ = GameGlobal::levelBus();
    if (!listenTarget_) return;
    // Unpacks the ball from a BallEvent and ignores other event classes. The ball can be null, so
    // the handlers check it.
    auto on = [this](const std::string& type, std::function<void(Ball*)> fn) {
        tokens_.push_back(listenTarget_->addEventListener(type, [fn = std::move(fn)](platform::Event& e) {
            if (auto* be = dynamic_cast<BallEvent*>(&e)) fn(be->ball);
        }));
    };
    on(BallEvent::START_DROPPING, [this](Ball* ball) {
        // Comes first because it may detach this bird, and a detached bird must not start a chase.
        integrityCheck();
        if (detached_ || !ball) return;
        bool bonus = GameGlobal::world && GameGlobal::world->isBonusRound();
        chaseBall(ball, bonus ? INTERCEPT_Y_BONUS_BALL : INTERCEPT_Y_START_DROP);
    });
    on(BallEvent::BALL_IN_BASKET, [this](Ball* ball) {
        if (!ball) return;
        // The count is cleared for the whole flock at once, so each bird only drops its own
        // reference and does not go through releaseTarget.
        ball->numInterceptors = 0;
        if (_intercepting.get() == ball) _intercepting.reset();
    });
    on(BallEvent::HIT_BASKET_RIM, [this](Ball* ball) {
        // Negative speed is upwards, so only a ball rising faster than 100 is worth a new chase.
        // At -150 the bird goes on, at -50 it does not.
        if (!ball || !(ball->yspd < BOUNCE_SPEED_THRESHOLD_TO_CHASE)) return;
        // The old claim must go first: chaseBall does nothing for a bird that already holds this
        // same ball.
        if (_intercepting.get() == ball) releaseTarget();
        chaseBall(ball, INTERCEPT_Y_HIT_BASKET);
    });
    on(BallEvent::WALL_HIT, [this](Ball* ball) {
        if (!ball || ball->physicsMode() != Ball::PHYSICS_DROPPING || _intercepting.get() != ball) return;
        // The wall has changed the ball's course, so the bird that was after it lets go and
        // computes a fresh meeting point.
        releaseTarget();
        chaseBall(ball, INTERCEPT_Y_HIT_WALL);
    });
    on(BallEvent::BONUS_BALL_LAUNCHED, [this](Ball* ball) {
        if (ball) chaseBall(ball, INTERCEPT_Y_BONUS_BALL);
    });
    on(BallEvent::EXPLODE, [this](Ball* ball) {
        if (ball && _intercepting.get() == ball) giveUp();
    });
    tokens_.push_back(
        listenTarget_->addEventListener(BallHitHummingbirdEvent::BALL_HIT_HUMMINGBIRD, [this](platform::Event& e) {
            if (auto* he = dynamic_cast<BallHitHummingbirdEvent*>(&e); he && he->ball) onBallHitHummingbird(he->ball);
        }));
    tokens_.push_back(listenTarget_->addEventListener(GameEvent::GAME_OVER, [this](platform::Event&) {
        // The target is dropped before the bird leaves, so that the ball's interceptor count does
        // not keep a bird that has gone.
        giveUp();
        flyAwayFromCenter();
    }));
}

// Cuts the bird off from frames, timer and events, and may be called repeatedly, since the cleared
// ids and tokens leave later calls nothing to remove. It leaves running tweens alone: disappear
// relies on that, as it flies the bird out after detaching it.
void Hummingbird::detach() {
    if (frameListener_) platform::MainLoop::instance().removeFrameListener(frameListener_);
    frameListener_ = 0;
    if (_idleTimer) platform::MainLoop::instance().clearTimer(_idleTimer);
    _idleTimer = 0;
    // The stored pointer is used only while it is still the current level bus; an earlier bus may
    // no longer exist.
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
        for (auto& t : tokens_) listenTarget_->removeEventListener(t);
    tokens_.clear();
    listenTarget_ = nullptr;
    detached_ = true;
}

// Stops the tweens and takes the bird off the stage. Listeners and the idle timer are not handled
// here: birds that come from disappear or resetLevel have been detached already. The caller should
// hold a shared_ptr throughout, because removeFromParent can give up the layer's reference.
void Hummingbird::dispose() {
    special::cancel(_movementTween);
    special::cancel(_seekingRackedBallTween);
    if (_animComp) _animComp->dispose();
    if (_hummingbirdFlyComp) _hummingbirdFlyComp->dispose();
    // The shared record may still point at this bird, so it is blanked before the bird goes.
    sharedRecord() = PinRack::CollisionRecord{};
    removeFromParent();
    GameObject::dispose();
}

void Hummingbird::onUpdate() {
    if (_hummingbirdFlyComp) _hummingbirdFlyComp->update(GameGlobal::deltaTime);
}

// Birds on their way out: kept here, not by their own flight (a flight the level drops unfinished
// would keep its bird for ever).
std::vector<std::shared_ptr<Hummingbird>>& Hummingbird::leaving() {
    static std::vector<std::shared_ptr<Hummingbird>> birds;
    return birds;
}

void Hummingbird::resetLevel() {
    // Frees the whole table, including places held by birds that are still flying out.
    for (auto& loc : locations()) loc.h = nullptr;
    // The list is moved to a local so that the loop does not depend on the shared one. The
    // explicit clear guarantees an empty list, which a move alone does not promise.
    auto birds = std::move(leaving());
    leaving().clear();
    for (auto& b : birds) {
        // Cancelling first keeps the end callback of the exit flight from disposing of the bird a
        // second time.
        b->cancelFlight();
        b->dispose();
    }
}

// Makes the bird and puts it on its layer, if there is one, but gives it no roster and no
// location. Until those are set, as appear does, it neither chases nor moves when idle.
std::shared_ptr<Hummingbird> Hummingbird::createHummingbird(const std::string& kind) {
    auto bird = std::make_shared<Hummingbird>(kind);
    if (GameGlobal::gameScene && GameGlobal::gameScene->layer(StageLayer::Hummingbirds))
        GameGlobal::gameScene->layer(StageLayer::Hummingbirds)->addChild(bird);
    bird->_animComp->setState("idle_backwards");
    return bird;
}

// Region 0 is chosen by random draws and kept balanced between left and right; the other regions
// give their first free entry in table order. The result is not reserved, so the caller has to
// claim it.
int Hummingbird::findFreeLocation(Roster& list, int region) {
    auto& table = locations();
    if (region == 0) {
        int left = 0, right = 0;
        for (auto& bird : list) {
            int loc = bird->_location;
            // Home indexes 0 to 2 lie left of the centre and 3 to 5 right. A bird placed elsewhere
            // counts by its present x.
            bool isLeft = loc >= 0 && loc <= 2 ? true : loc >= 3 && loc <= 5 ? false : bird->x() < 0;
            (isLeft ? left : right)++;
        }
        // A draw is accepted when the place is free and its side has fewer than two birds. With
        // two on the left and none on the right, only indexes 3 to 5 can pass. The limit of 101
        // draws keeps the loop finite when nothing fits, and -1 is then returned.
        for (int draw = 0; draw < 101; ++draw) {
            int index = static_cast<int>(u() * NUM_HUMMINGBIRD_IDLE_LOCATIONS);
            const Location& loc = table[static_cast<size_t>(index)];
            if (!loc.h && (loc.x < 0 ? left : right) < 2) return index;
        }
        return -1;
    }
    // Region 3 has two entries, at 16 and 17: 16 is returned if free, then 17, and once both have
    // been looked at the loop ends with -1.
    int looked = 0;
    for (int i = NUM_HUMMINGBIRD_IDLE_LOCATIONS; i < NUM_LOCATIONS && looked < regionLocs(region); ++i) {
        const Location& loc = table[static_cast<size_t>(i)];
        if (loc.b != region) continue;
        ++looked;
        if (!loc.h) return i;
    }
    return -1;
}

// Returns null, with nothing changed, when the roster is full or no home location was found. The
// limit is the lower of the rack's own number and NUM_HUMMINGBIRDS_MAX.
std::shared_ptr<Hummingbird> Hummingbird::appear(Roster& list, const std::string& kind, bool tweenIn) {
    PinRack* pins = GameGlobal::world ? GameGlobal::world->pinRack() : nullptr;
    size_t allowed = pins ? pins->_numBirds : NUM_HUMMINGBIRDS_MAX;
    if (list.size() >= allowed || list.size() >= static_cast<size_t>(NUM_HUMMINGBIRDS_MAX)) return nullptr;
    int index = findFreeLocation(list, 0);
    if (index < 0) return nullptr;
    special::sendGame(GameEvent::BIRD_DID_APPEAR);
    auto bird = createHummingbird(kind);
    bird->_location = index;
    list.push_back(bird);
    Location& loc = locations()[static_cast<size_t>(index)];
    // Claimed before the bird sets off, so that another bird cannot be given the same place while
    // this one is still in the air.
    loc.h = bird.get();
    // The bird keeps the address of the caller's roster, which must therefore stay in place as
    // long as the bird uses it.
    bird->_rack = &list;
    bool fromLeft = loc.x < 0;
    bird->setPosition2D(fromLeft ? OFF_SCREEN_LEFT : OFF_SCREEN_RIGHT, OFF_SCREEN_Y);
    special::playSound("sfx_hummingbird_enters");
    bird->playAnimation(fromLeft ? "fly_in_right" : "fly_in_left");
    // With tweenIn false the bird waits off screen at its entry point, although its location is
    // already taken.
    if (tweenIn) bird->fly(loc.x, loc.y);
    return bird;
}

// Takes the bird out of the roster at once, but frees its location and disposes of it only when
// the exit flight ends. A bird that is not in the list is detached and otherwise left as it is.
void Hummingbird::disappear(Hummingbird* bird, Roster& list, bool playSound) {
    if (!bird) return;
    bird->detach();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.get() == bird; });
    if (it == list.end()) return;
    // This reference has to be stored before the roster entry is erased, or the bird could be
    // destroyed in the middle of the function.
    leaving().push_back(*it);
    std::weak_ptr<Hummingbird> gone = *it;
    list.erase(it);
    special::sendGame(GameEvent::BIRD_DID_DISAPPEAR);
    bool left = bird->x() < 0;
    bird->_intercepting.reset();
    if (playSound) special::playSound("sfx_hummingbird_exits");
    bird->playOutAnimation(left ? "fly_out_left" : "fly_out_right");
    // The callback captures a weak pointer, so the flight does not own its bird; resetLevel can
    // then let go of birds whose flights never finish. Inside, keep holds the bird until dispose
    // has returned, even after it has left the leaving list.
    bird->fly(left ? OFF_SCREEN_LEFT : OFF_SCREEN_RIGHT, bird->y() - FLY_OUT_UP_AMOUNT, [gone] {
        std::shared_ptr<Hummingbird> keep = gone.lock();
        if (!keep) return;
        std::erase(leaving(), keep);
        // The location stays taken until the bird is out of sight.
        if (keep->_location >= 0 && keep->_location < NUM_LOCATIONS) {
            Location& loc = locations()[static_cast<size_t>(keep->_location)];
            // The entry is cleared only if it still names this bird; it may have been reset or
            // claimed by another in the meantime.
            if (loc.h == keep.get()) loc.h = nullptr;
        }
        keep->_location = -1;
        keep->_rack = nullptr;
        keep->detach();
        keep->dispose();
    });
}

void Hummingbird::disappearOne(Roster& list) {
    if (!list.empty()) disappear(list.front().get(), list);
}

// The loop ends because disappear erases the front bird on each pass, so the roster must not
// contain null entries.
void Hummingbird::disappearAll(Roster& list, bool playSound) {
    while (!list.empty()) disappear(list.front().get(), list, playSound);
}

// Plain birds are preferred. Only if there are none, and the new kind is not itself the 2x one,
// are the 2x birds considered; with no candidate nothing happens.
void Hummingbird::changeRandomTo(Roster& list, const std::string& toName) {
    std::vector<Hummingbird*> candidates;
    for (auto& b : list)
        if (b->name() == "hummingbird") candidates.push_back(b.get());
    if (candidates.empty() && toName != "hummingbird_2x")
        for (auto& b : list)
            if (b->name() == "hummingbird_2x") candidates.push_back(b.get());
    if (candidates.empty()) return;
    // With three candidates a draw of 0.7 gives floor(2.1) = 2, the last one. The min below keeps
    // the index in range even for a draw of exactly 1.
    auto index = static_cast<size_t>(std::floor(u() * static_cast<double>(candidates.size())));
    changeHummingbird(list, candidates[std::min(index, candidates.size() - 1)], toName);
}

void Hummingbird::changeHummingbird(Roster&, Hummingbird* bird, const std::string& newKind) {
    if (!bird) return;
    // The name has to change before the animation is played, since clipFor builds the clip name
    // from it.
    bird->setName(newKind);
    if (GameGlobal::effectManager)
        GameGlobal::effectManager->playEffectAtWorldPosition("flash", bird->x() + layerX(), bird->y() + layerY(), -150);
    bird->playAnimation("idle");
    special::playSound("sfx_hummingbird_upgrade");
}

std::string Hummingbird::printHummingbirdData() {
    std::string out;
    auto& table = locations();
    for (size_t i = 0; i < table.size(); ++i) {
        out += "HUMMINGBIRD_LOCATIONS[" + std::to_string(i) + "].h = ";
        out += table[i].h ? table[i].h->name() : std::string("null");
        out += "\n";
    }
    return out;
}

// More than a query: a hit also switches the bird to its dazzle state and fills the shared record.
// Offsets point from the ball to the bird. With dx 30 and dy 40 the sum is 2500, inside 3080.25,
// so it is a hit; with 40 and 40 it is 3200, a miss.
const PinRack::CollisionRecord* Hummingbird::collisionTest(double ballX, double ballY, double) {
    double dx = (x() + layerX()) - ballX;
    double dy = (y() + layerY()) - ballY - slide();
    if (dx * dx + dy * dy > _collisionRadiusPlusBallRadiusSquared) return nullptr;
    // Birds at the launcher are passed over, so that a ball does not hit one while still at its
    // starting point.
    if (tooCloseToLauncher()) return nullptr;
    if (_animComp) _animComp->setState("dazzle");
    auto& rec = sharedRecord();
    rec.type = "hummingbird";
    rec.dx = dx;
    rec.dy = dy;
    rec.obj = this;
    return &rec;
}

// Tests a square of 40 to each side, not a circle. The launcher's y is a field coordinate, so
// layerY is taken off to compare it with the bird's.
bool Hummingbird::tooCloseToLauncher() const {
    return std::abs(x()) < LAUNCHER_PROXIMITY_LENGTH &&
           std::abs(GameWorldLevel::LAUNCHER_BALL_Y() - layerY() - y()) < LAUNCHER_PROXIMITY_LENGTH;
}

// Flights.

void Hummingbird::cancelFlight() { special::cancel(_movementTween); }

// Replaces the current flight with a curved one from the bird's present place. The onEnd callback
// runs on arrival, not when the flight is cancelled.
void Hummingbird::fly(double tx, double ty, std::function<void()> onEnd) {
    cancelFlight();
    Vector2 start{x(), y()};
    double d = std::hypot(tx - start.x, ty - start.y);
    // At speed 200 a distance of 400 gives 2 + 1 = 3, and 3 / 1.5 is 2 seconds. The upper limit of
    // 5 caps a flight at about 3.3 seconds.
    double duration = GameUtil::clamp(d / _flightSpeed + 1, 0.5, 5) / 1.5;
    // The control point is straight below the goal, as y grows downwards, so the bird rises into
    // place at the end of the curve.
    Vector2 control{tx, ty + BEZIER_OFFSET};
    Vector2 end{tx, ty};
    _startPos = start;
    _midPos = control;
    _endPos = end;
    // The three points are captured by value, so a later change to _startPos or _midPos, as
    // flyToRackedBall makes, cannot bend this flight.
    auto onUpdate = [this, start, control, end] {
        if (!_movementTween) return;
        double e = GameUtil::getEaseInOut(_movementTween->t);
        Vector2 p = GameUtil::getBezierPointV2(start, control, end, e);
        setPosition2D(p.x, p.y);
    };
    auto onComplete = [this, onEnd] {
        // Cleared before onEnd, so that a new flight started there keeps its handle. Nothing may
        // touch the bird after onEnd, because the exit callback can release the last reference to
        // it.
        _movementTween.reset();
        if (onEnd) onEnd();
    };
    _movementTween = special::timer(duration, onUpdate, onComplete);
    // Without the level's tweens (tools) the bird is there at once.
    if (!_movementTween) {
        setPosition2D(tx, ty);
        if (onEnd) onEnd();
    }
}

void Hummingbird::rearmIdleTimer(int64_t delayMs) {
    // A negative delay asks for a random one, from 4000 up to 7000 milliseconds; a draw of 0.5
    // gives 5500.
    if (delayMs < 0) delayMs = static_cast<int64_t>(IDLE_DELAY_TIME + u() * IDLE_DELAY_TIME_RANDOM);
    idleDelayMs_ = delayMs;
    auto& loop = platform::MainLoop::instance();
    // Clearing the old timer keeps the bird to a single interval. As it repeats, onIdleTick can
    // return early without arming it again and will still be called later.
    if (_idleTimer) loop.clearTimer(_idleTimer);
    _idleTimer = loop.setInterval(delayMs, [this] { onIdleTick(); });
}

// Moves the bird's claim in the table together with the bird. It needs a bird that already has a
// location, and does not check that the new one is free, so pass an index from findFreeLocation.
// Asking for the present location does nothing.
void Hummingbird::flyToLocation(int index, const std::string& animationName) {
    if (index < 0 || index >= NUM_LOCATIONS || _location < 0 || _location == index) return;
    auto& table = locations();
    // Only the bird's own claim is given up; an entry that names another bird stays.
    if (table[static_cast<size_t>(_location)].h == this) table[static_cast<size_t>(_location)].h = nullptr;
    Location& to = table[static_cast<size_t>(index)];
    to.h = this;
    _location = index;
    playAnimation(animationName + (to.x < x() ? "_left" : "_right"));
    fly(to.x, to.y);
    rearmIdleTimer();
}

// Leaves the location table alone, so during a chase the bird keeps its claim on the place it came
// from. A goal outside the limits is pulled in: x 300 becomes 270.
void Hummingbird::flyToXY(double tx, double ty, const std::string& animationName) {
    tx = GameUtil::clamp(tx, MAX_SCREEN_LEFT, MAX_SCREEN_RIGHT);
    ty = GameUtil::clamp(ty, 0, GameWorldLevel::WORLD_HEIGHT() / 2.0);
    playAnimation(animationName + (tx < x() ? "_left" : "_right"));
    fly(tx, ty);
    rearmIdleTimer();
}

void Hummingbird::onIdleTick() {
    if (!_rack || _location < 0 || _intercepting.get()) return;
    std::string state = _animComp ? _animComp->state() : std::string();
    // Strips the kind and the underscore from the state: for the kind hummingbird,
    // hummingbird_idle becomes idle. The length check keeps substr within the string.
    std::string bare = state.size() > name().size() ? state.substr(name().size() + 1) : std::string();
    if (bare == "idle") {
        int region = locations()[static_cast<size_t>(_location)].b;
        int step = static_cast<int>(2 + u() * 2);
        // The step is 2 or 3, so from region 1 the bird goes to 4 or 5, and from region 5 to 3 or
        // 4. It never gets its own region or region 0, and home places stay for arriving birds.
        int next = (region + step) % 5 + 1;
        int index = findFreeLocation(*_rack, next);
        if (index >= 0) flyToLocation(index);
    }
    rearmIdleTimer();
}

// Chasing.

std::optional<Vector2> Hummingbird::interceptPoint(const Ball& ball, double height) {
    // Solves c + v * t + 300 * t * t = 0 for the later crossing, where c is the ball's y relative
    // to the wanted height, negative while it is above. A ball at rest 300 above gives a root of
    // 600, so t = 600 / 600 = 1 second.
    double v = ball.yspd;
    double c = (ball.ny + slide()) - (layerY() + height);
    double disc = v * v - 4 * (BALL_GRAVITY / 2) * c;
    if (disc < 0) return std::nullopt;
    double t = (-v + std::sqrt(disc)) / BALL_GRAVITY;
    if (!(t > 0)) t = 0;
    // Less than a tenth of a second leaves the bird no time to get there.
    if (t < 0.1) return std::nullopt;
    double px = ball.nx + ball.xspd * t - 320;
    // Folds the path back once at the side limit, as if the ball bounced off a wall: 300 becomes 2
    // * 270 - 300 = 240.
    if (px > MAX_SCREEN_RIGHT)
        px = 2 * MAX_SCREEN_RIGHT - px;
    else if (px < MAX_SCREEN_LEFT)
        px = 2 * MAX_SCREEN_LEFT - px;
    return Vector2{px, height};
}

// Changes the ball itself. The upward speed is raised to at least 350, so 100 becomes -350 while
// -500 stays, and this is written even when the function then returns false. The time to reach the
// bottom of the world then sets the horizontal speed.
bool Hummingbird::aimBallAtCenter(Ball& ball) {
    double v = std::min(ball.yspd, MIN_AIM_NEG_YSPD);
    ball.yspd = v;
    double c = (ball.ny + slide()) - (layerY() + GameWorldLevel::WORLD_HEIGHT() / 2.0);
    double disc = v * v - 4 * (BALL_GRAVITY / 2) * c;
    if (disc < 0) return false;
    double r1 = (-v + std::sqrt(disc)) / BALL_GRAVITY;
    double r2 = (-v - std::sqrt(disc)) / BALL_GRAVITY;
    double t;
    // The first root is the later crossing, when the ball is on its way down, so it is tried
    // first.
    if (r1 > 0)
        t = r1;
    else if (r2 > 0)
        t = r2;
    else
        return false;
    if (!(t > 0.2)) return false;
    // With 1.74 seconds to fall and nx at 146 the speed is 174 / 1.74 = 100. A ball that would
    // need more than 600 is held to that and lands short of the centre.
    ball.xspd = GameUtil::clamp((320 - ball.nx) / t, -MAX_AIM_X_SPEED, MAX_AIM_X_SPEED);
    return true;
}

// Every bird gets the same event and asks this for itself, which picks one without a coordinator.
// Birds already chasing are left out, and on equal distance the earlier one in the roster wins.
bool Hummingbird::isClosestIdleBird(Ball* ball) const {
    if (!_rack) return false;
    double bx = ball->nx, by = ball->ny + slide();
    const Hummingbird* best = nullptr;
    // This is 999 squared; a bird at that distance or farther does not qualify.
    double bestD = 998001;
    for (auto& bird : *_rack) {
        if (bird->_intercepting.get()) continue;
        double dx = bird->x() + layerX() - bx, dy = bird->y() + layerY() - by;
        double d = dx * dx + dy * dy;
        if (d < bestD) {
            bestD = d;
            best = bird.get();
        }
    }
    return best == this;
}

// Two birds may take up a ball: a free one, if nobody else is after the ball and it is the
// closest, or a busy one whose present target has another chaser to spare. A bird attacking a
// racked ball takes no part.
void Hummingbird::chaseBall(Ball* ball, double height) {
    if (!ball || !_rack || _seekingRackedBall.get() || _seekingRackedBallTween) return;
    Ball* current = _intercepting.get();
    bool go = false;
    if (!current && ball->numInterceptors < 1 && isClosestIdleBird(ball)) {
        go = true;
    } else if (current && current != ball && current->numInterceptors > 1) {
        current->numInterceptors -= 1;
        go = true;
    }
    if (!go) return;
    auto point = interceptPoint(*ball, height);
    // Either test alone calls the chase off: a meeting point within 40 of the centre line, or a
    // height within 40 of the launcher's.
    if (!point || !(std::abs(point->x) > LAUNCHER_PROXIMITY_LENGTH) ||
        !(std::abs(GameWorldLevel::LAUNCHER_BALL_Y() - layerY() - height) > LAUNCHER_PROXIMITY_LENGTH))
        return;
    _intercepting = special::refOf(ball);
    // Counted at once, so that the next bird to hear the same event finds the ball taken.
    ball->numInterceptors += 1;
    flyToXY(point->x, point->y);
}

// Keeps the ball's count in step with the reference, without letting it fall below zero, since a
// ball in the basket has had its count reset.
void Hummingbird::releaseTarget() {
    if (Ball* ball = _intercepting.get())
        if (ball->numInterceptors > 0) ball->numInterceptors -= 1;
    _intercepting.reset();
}

// Ends both kinds of pursuit, the chase of a falling ball and the attack on a racked one.
void Hummingbird::giveUp() {
    releaseTarget();
    special::cancel(_seekingRackedBallTween);
    _seekingRackedBall.reset();
}

// A ball falling or rising slowly is sent towards the centre and the bird leaves. A fast rising
// one may be chased again, which allows several bounces in a row.
void Hummingbird::onBallHitHummingbird(Ball* ball) {
    if (!(ball->yspd < BOUNCE_SPEED_THRESHOLD_TO_CHASE)) {
        aimBallAtCenter(*ball);
        flyAwayFromCenter();
        return;
    }
    if (_intercepting.get() == ball) {
        // Draws 0, 1 or 2, so the game with this ball ends after one bounce in a third of cases,
        // after two in two thirds, and certainly after three.
        int k = static_cast<int>(u() * 3);
        if (ball->numHeadBounces > k) {
            aimBallAtCenter(*ball);
            flyAwayFromCenter();
        } else {
            releaseTarget();
        }
    }
    if (!_intercepting.get()) chaseBall(ball, INTERCEPT_Y_HIT_BIRD);
    // Still without a target, the bird was not able to chase again, so the ball gets its push to
    // the centre after all.
    if (!_intercepting.get()) {
        aimBallAtCenter(*ball);
        flyAwayFromCenter();
    }
}

// Picks region 1 on the left or 5 on the right, whose places lie at least 127 from the centre. If
// all are taken the bird stays where it is.
void Hummingbird::flyAwayFromCenter() {
    if (!_rack) return;
    int index = findFreeLocation(*_rack, x() < 0 ? 1 : 5);
    if (index >= 0) flyToLocation(index);
}

// A bird that is no longer in its roster, or whose animation has lost its parent, shuts itself
// down here and drops its components. That is why other methods test _animComp for null.
void Hummingbird::integrityCheck() {
    bool inList = _rack && std::any_of(_rack->begin(), _rack->end(), [this](const auto& b) { return b.get() == this; });
    if (inList && _animComp && _animComp->parent()) return;
    detach();
    if (_animComp) _animComp->remove();
    if (_animComp) removeChild(_animComp.get());
    if (_hummingbirdFlyComp) removeChild(_hummingbirdFlyComp.get());
    _animComp.reset();
    _hummingbirdFlyComp.reset();
}

// Attack on a racked ball.

void Hummingbird::endAttack() {
    special::cancel(_seekingRackedBallTween);
    _seekingRackedBall.reset();
}

// Flies to a ball in the rack, hovers briefly and then disables it. Returns false if there is no
// ball or an attack is already under way; true means only that the attack has begun.
bool Hummingbird::flyToRackedBall(Ball* ball) {
    if (!ball || _seekingRackedBall.get() || _seekingRackedBallTween) return false;
    giveUp();
    _seekingRackedBall = special::refOf(ball);
    playAnimation(ball->x() - 320 < x() ? "fly_left" : "fly_right");
    _startPos = {x(), y()};
    _midPos = {0, 0};
    // Looked up anew at each step, since the ball can leave the rack or vanish during the flight;
    // null then ends the attack.
    auto target = [this]() -> Ball* {
        Ball* b = _seekingRackedBall.get();
        return b && b->isRacked() ? b : nullptr;
    };
    auto afterHover = [this, target] {
        _seekingRackedBallTween.reset();
        if (!_seekingRackedBall.get()) return;
        if (GameGlobal::world && _disappearAfterHover) {
            if (PinRack* pins = GameGlobal::world->pinRack()) pins->disappear(this);
        } else {
            playAnimation("idle");
            // A delay of 0 asks for an idle tick as soon as possible, so the bird moves on instead
            // of waiting for seconds.
            rearmIdleTimer(0);
        }
        if (Ball* b = target()) {
            // A vine root has its own ending, wither, and must be recognised before the general
            // disableBall.
            if (auto* root = dynamic_cast<VineRootBall*>(b))
                root->wither();
            else
                b->disableBall();
        }
        _seekingRackedBall.reset();
    };
    auto onUpdate = [this, target] {
        Ball* b = target();
        if (!b) {
            endAttack();
            return;
        }
        if (!_seekingRackedBallTween) return;
        // The end point is recomputed on each update because the rack may slide while the bird is
        // on its way.
        Vector2 end{b->x() - 320, b->y() + slide() - GameWorldLevel::WORLD_HEIGHT() / 2.0};
        Vector2 p =
            GameUtil::getBezierPointV2(_startPos, _midPos, end, GameUtil::getEaseInOut(_seekingRackedBallTween->t));
        setPosition2D(p.x, p.y);
    };
    auto onComplete = [this, target, afterHover] {
        _seekingRackedBallTween.reset();
        if (!target()) {
            endAttack();
            return;
        }
        // The same handle now holds the hover timer, so an attack in either stage blocks a new one
        // and endAttack stops both.
        _seekingRackedBallTween = special::timer(
            HOVER_RACKED_BALL_TIME,
            [this, target] {
                if (!target()) endAttack();
            },
            afterHover);
        rearmIdleTimer();
    };
    _seekingRackedBallTween = special::timer(FLY_RACKED_BALL_TIME, onUpdate, onComplete);
    rearmIdleTimer();
    return true;
}

// Animations.

std::shared_ptr<pellix::Animation> Hummingbird::clipFor(const std::string& animationName) {
    std::string clip = animationName;
    bool mirror = false;
    // A left clip is the right one mirrored, except for the 2x kind, which asks for its own. So
    // fly_left loads hummingbird_fly_right flipped, but hummingbird_2x_fly_left as it is.
    if (animationName.find("left") != std::string::npos && name().find("hummingbird_2x") == std::string::npos) {
        clip.replace(clip.find("left"), 4, "right");
        mirror = true;
    }
    auto anim = special::animation(AnimationComponent::RESOURCE, name() + "_" + clip);
    if (!anim) return nullptr;
    if (mirror) {
        anim->setUserScaleX(-1);
        // Flipping turns the picture over to the other side of its origin; adding the width brings
        // it back into place.
        anim->setX(anim->x() + anim->width());
    } else {
        anim->setUserScaleX(1);
    }
    return anim;
}

void Hummingbird::playAnimation(const std::string& animationName) {
    if (_animComp) _animComp->playAnimation(clipFor(animationName));
}

// The order of the names is kept, and a clip that cannot be found goes into the list as null.
void Hummingbird::playAnimationList(const std::vector<std::string>& animationNames) {
    if (!_animComp) return;
    std::vector<std::shared_ptr<pellix::Animation>> clips;
    for (const auto& n : animationNames) clips.push_back(clipFor(n));
    _animComp->playAnimationList(std::move(clips));
}

void Hummingbird::playOutAnimation(const std::string& animationName) {
    if (_animComp) _animComp->showClip(clipFor(animationName));
}

} // namespace pondaro
