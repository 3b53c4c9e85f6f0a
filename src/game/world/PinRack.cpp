/*
 * Tests falling balls against the hummingbirds and the basket rims, and turns level events into
 * changes of the bird roster. The constructor enters the rack in the world, places the rims for
 * the screen shape and subscribes to the level bus; collideBall then walks a ball's move and
 * passes points of it to testPoint. Rim contacts come back in one static record, so a result must
 * be read before the next test.
 */
#include "game/world/PinRack.h"

#include <algorithm>
#include <cmath>

#include "game/definition/LevelDef.h"
#include "game/events/GameEvent.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "game/objects/Hummingbird.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "logging/Logger.h"
#include "pellix/Pellix.h"

namespace pondaro {

namespace {
bool tallScreen() {
    auto* root = pellix::Pellix::current();
    return root && root->tallFactor != 1;
}
const nlohmann::json* valueOf(platform::Event& e) {
    auto* ge = dynamic_cast<GameEvent*>(&e);
    return ge ? &ge->value() : nullptr;
}
} // namespace

PinRack::CollisionRecord& PinRack::sharedRecord() {
    static CollisionRecord record;
    return record;
}

PinRack::PinRack() {
    GameWorldLevel* world = GameGlobal::world;
    if (world) world->setPinRack(this);
    _numBirds = world && world->levelDef() ? world->levelDef()->numBirds() : 0;
    if (_numBirds != 0) {
        // An unset roster means the level allows no birds, and the bird handlers then do nothing;
        // an empty one can still receive birds.
        roster_.emplace();
        Hummingbird::resetLevel();
    }
    // Height gate for testPoint, which skips the rims at or above it. It is the smaller of half
    // the world height and the highest rim top, 860 - 10 - 25.5 = 824.5 cut to 824, taken before
    // the tall-screen shift.
    colliderLine_ = GameWorldLevel::WORLD_HEIGHT() / 2.0;
    for (const Rim& rim : rims_) {
        double top = std::trunc(rim.y - rim.radius - BALL_RADIUS);
        colliderLine_ = std::min(colliderLine_, top);
    }
    tall_ = tallScreen();
    if (tall_) {
        double extra = pellix::Pellix::current()->extraHeight;
        for (Rim& rim : rims_) rim.y += extra;
    }
    fireMode_ = false;

    listenTarget_ = GameGlobal::levelBus();
    if (!listenTarget_) return;
    auto on = [this](const std::string& type, platform::EventDispatcher::Listener fn) {
        // The listeners capture this, so their tokens are kept for cleanup to remove them before
        // the object goes.
        tokens_.push_back(listenTarget_->addEventListener(type, std::move(fn)));
    };
    on(GameEvent::BIRD_APPEAR, [this](platform::Event& e) {
        const auto* v = valueOf(e);
        onBirdAppear(v && v->is_string() ? v->get<std::string>() : std::string());
    });
    on(GameEvent::BIRD_DISAPPEAR, [this](platform::Event&) {
        if (roster_) Hummingbird::disappearOne(*roster_);
    });
    on(GameEvent::BIRD_CHANGE, [this](platform::Event& e) {
        const auto* v = valueOf(e);
        if (roster_)
            Hummingbird::changeRandomTo(*roster_, "hummingbird" + (v && v->is_string() ? v->get<std::string>() : ""));
    });
    on(GameEvent::ON_FIRE_STARTED, [this](platform::Event&) { fireMode_ = true; });
    on(GameEvent::ON_FIRE_START_REQUESTED, [this](platform::Event&) { fireMode_ = true; });
    on(GameEvent::ON_FIRE_ENDED, [this](platform::Event&) { fireMode_ = false; });
    on(GameEvent::BIRD_ATTACK_RACKED_BALL, [this](platform::Event& e) {
        const auto* v = valueOf(e);
        std::string type;
        bool impulse = false;
        if (v && v->is_object()) {
            type = v->value("ballType", std::string());
            impulse = v->value("impulseBuy", false);
        }
        onBirdAttackRackedBall(type, impulse);
    });
}

PinRack::~PinRack() { cleanup(); }

const PinRack::CollisionRecord* PinRack::collideBall(const Ball& ball, double, double, double delta) {
    // The faster axis decides, whichever way it points: a ball moving up or sideways is tested too.
    double s = std::max(std::abs(ball.xspd), std::abs(ball.yspd));
    // A step covers 8 units on the faster axis, but beyond 40 units the 5 steps grow longer. At
    // speed 600 over 0.035 s the move is 21 and n is 2.625, so the points lie 8, 16 and 21 units
    // on; the start point is not tested.
    double n = std::min(s * delta / 8, 5.0);
    if (!(n > 0)) return nullptr;
    double stepX = ball.xspd * delta / n, stepY = ball.yspd * delta / n;
    double x = ball.nx, y = ball.ny;
    while (n >= 1) {
        x += stepX;
        y += stepY;
        if (const CollisionRecord* hit = testPoint(x, y)) return hit;
        n -= 1;
    }
    if (n > 0) {
        x += stepX * n;
        y += stepY * n;
        return testPoint(x, y);
    }
    return nullptr;
}

const PinRack::CollisionRecord* PinRack::testPoint(double x, double y) {
    // Birds come before the height gate, so they can be hit at any height and win over a rim at
    // the same point.
    if (roster_)
        for (auto& bird : *roster_)
            if (const CollisionRecord* hit = bird->collisionTest(x, y, BALL_RADIUS)) return hit;
    if (!(y > colliderLine_)) return nullptr;
    double o = 0;
    // Rims do not move with the rack group, so its y is added to the ball's rack coordinates
    // before the two are compared.
    if (GameGlobal::ballRack && GameGlobal::ballRack->rackGroup()) o = GameGlobal::ballRack->rackGroup()->y();
    if (tall_) o += TALL_DEVICE_BASKET_COLLISION_Y_ADJ;
    for (const Rim& rim : rims_) {
        double dx = rim.x - x, dy = rim.y - y - o;
        double reach = rim.radius + BALL_RADIUS;
        // Squared distances save a root; reach is 10 + 25.5 = 35.5, and exact touching counts as a
        // hit.
        if (dx * dx + dy * dy <= reach * reach) {
            CollisionRecord& rec = sharedRecord();
            rec.type = "basket";
            rec.dx = dx;
            rec.dy = dy;
            rec.obj = &rim;
            return &rec;
        }
    }
    return nullptr;
}

int PinRack::basketIndexAt(double x) {
    if (x > 0 && x < 183) return 0;
    if (x > 255 && x < 381) return 1;
    if (x > 456 && x < 640) return 2;
    return -1;
}

int PinRack::getBasketIndex(const Ball& ball) const { return basketIndexAt(ball.x()); }

int PinRack::numBirds() const { return roster_ ? static_cast<int>(roster_->size()) : 0; }

void PinRack::disappearAll(bool playSound) {
    if (roster_) Hummingbird::disappearAll(*roster_, playSound);
}

void PinRack::disappear(Hummingbird* pin) {
    // Fire mode blocks this call and changePin, but not disappearAll or the BIRD_DISAPPEAR and
    // BIRD_CHANGE listeners.
    if (fireMode_ || !roster_) return;
    Hummingbird::disappear(pin, *roster_);
}

void PinRack::changePin(Hummingbird* fromPin, const std::string& toName) {
    if (fireMode_ || !roster_) return;
    Hummingbird::changeHummingbird(*roster_, fromPin, "hummingbird" + toName);
}

void PinRack::setOffset(double offsetX, double offsetY) {
    if (!roster_) return;
    for (auto& bird : *roster_) bird->setPosition2D(bird->nx + offsetX, bird->ny + offsetY);
}

void PinRack::onBirdAppear(const std::string& value) {
    GameWorldLevel* world = GameGlobal::world;
    if (GameGlobal::currentGameMode == 10 || fireMode_ || (world && world->levelLost()) || !roster_) return;
    std::string kind = value == "hummingbird_splitter" || value == "hummingbird_2x" ? value : "hummingbird";
    Hummingbird::appear(*roster_, kind);
}

void PinRack::onBirdAttackRackedBall(const std::string& ballType, bool impulseBuy) {
    static const auto log = qdk::Logger::getLogger<PinRack>();
    if (ballType != "spawner_ball" && ballType != "vineroot_ball") {
        log->debug("Attempting to get hummingbirds to attack invalid ball type: " + ballType);
        return;
    }
    if (!roster_) return;
    size_t wanted = impulseBuy ? 3 : 1;
    BallRack* rack = GameGlobal::ballRack;
    if (roster_->size() < wanted && rack) {
        size_t targets = rack->getBallsOfType(ballType).size();
        // Calls no more birds than there are targets: with 3 wanted, one bird present and one
        // target, min(2, 1) calls one.
        size_t toCall = std::min(wanted - roster_->size(), targets);
        for (size_t i = 0; i < toCall; ++i) {
            auto bird = Hummingbird::appear(*roster_, "hummingbird", false);
            if (!bird) break;
            bird->setDisappearAfterHover(true);
        }
    }
    if (!rack) return;
    std::vector<Ball*> targets = rack->getBallsOfType(ballType);
    // Larger y first, so the balls nearest the baskets are attacked first; equal heights keep the
    // rack's order.
    std::stable_sort(targets.begin(), targets.end(), [](Ball* a, Ball* b) { return a->y() > b->y(); });
    // Iterating over a copy keeps the indexes and birds valid even if flyToRackedBall changes the
    // roster.
    auto roster = *roster_;
    for (size_t i = 0; i < wanted && i < roster.size() && !targets.empty(); ++i) {
        // A target is used up only when a bird accepts it; otherwise the next bird is offered the
        // same ball.
        if (roster[i]->flyToRackedBall(targets.front())) targets.erase(targets.begin());
    }
}

void PinRack::cleanup() {
    // The stored bus is touched only while it is still the current one, since a replaced bus may
    // be gone. A second call, as from the destructor after dispose, finds no target.
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
        for (auto& t : tokens_) listenTarget_->removeEventListener(t);
    tokens_.clear();
    listenTarget_ = nullptr;
}

void PinRack::dispose() {
    cleanup();
    Hummingbird::resetLevel();
    // The static record outlives this object and its obj may point into rims_, so it is emptied
    // here.
    sharedRecord() = CollisionRecord{};
}

double PinRack::getDist(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double PinRack::fastGetDist(double dx, double dy) {
    double a = std::abs(dx), b = std::abs(dy);
    // Estimates without a root, as the longer side plus half the shorter: 3 and 4 give 5.5 instead
    // of 5. The result is never below the true distance.
    return a > b ? a + b / 2 : b + a / 2;
}

std::optional<PinRack::QuadraticRoots> PinRack::QuadraticFormula(double a, double b, double c) {
    double d = b * b - 4 * a * c;
    // No real roots gives nullopt. The caller must pass a nonzero a; 1, -3, 2 gives d = 1 and the
    // roots 2 and 1.
    if (d < 0) return std::nullopt;
    double root = std::sqrt(d);
    return QuadraticRoots{(-b + root) * 1 / (2 * a), (-b - root) * 1 / (2 * a)};
}

} // namespace pondaro
