/*
 * Records what a shot does to the rack and plays it back in reverse when the move is undone. A
 * launch opens a MoveRecord, pushBall adds JSON records of the changes, and the end of the turn
 * stores the move in moves_. undoMove takes the newest move, walks its records from last to first
 * and lets balls fly back to their cells or to the launcher. The undo lasts until runningFlights_
 * is back at 0; setUndoing then refills the top row and sends UNDO_END. While _undoing is set,
 * pushBall records nothing, so an undo does not record itself.
 */
#include "game/managers/GameRackUndoManager.h"

#include <cmath>
#include <numbers>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/SoundEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GMFire.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"

namespace pondaro {

namespace {

void send(platform::Event& e) {
    if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
}

// A missing or non-numeric value gives the default -1, which the code below also uses for a ball
// without a rack cell.
int intOf(const nlohmann::json& record, const char* key, int def = -1) {
    auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<int>() : def;
}

bool boolOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

std::string textOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Scale during a flight: 1 at t = 0, 1.2 at t = 0.5 and about 1 again at t = 1.
void pulse(Ball& ball, double t) {
    float s = static_cast<float>(1 + std::sin(t * std::numbers::pi) * 0.2);
    ball.setScaleX(s);
    ball.setScaleY(s);
}

} // namespace

GameRackUndoManager::GameRackUndoManager() {
    LevelStage* scene = GameGlobal::gameScene;
    if (!scene) return;
    scene_ = &scene->bus();
    // The callbacks test this watch before they touch the manager, because dispose leaves the
    // listeners in place when the bus is no longer the current one.
    auto alive = alive_.watch();
    tokens_.push_back(scene->bus().addEventListener(BallEvent::LAUNCHED, [this, alive](platform::Event& e) {
        if (alive) onLaunched(static_cast<BallEvent&>(e).ball);
    }));
    tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this, alive](platform::Event&) {
        if (alive) onTurnComplete();
    }));
    tokens_.push_back(scene->bus().addEventListener(BallEvent::RACK_HIT_MISS, [this, alive](platform::Event&) {
        if (alive) onRackHitMiss();
    }));
    tokens_.push_back(scene->bus().addEventListener(GameEvent::GAME_SHUT_DOWN, [this, alive](platform::Event&) {
        if (!alive) return;
        moves_.clear();
        // From here on onTurnComplete stores no move until gameReset. With _rack null, the other
        // methods fall back to GameGlobal::ballRack.
        shutDown_ = true;
        _rack = nullptr;
    }));
}

GameRackUndoManager::~GameRackUndoManager() { dispose(); }

// Drops all recorded moves and takes rack and world from GameGlobal, so call it once those are set
// for the new game. It also lifts the stop that a shutdown put on recording.
void GameRackUndoManager::gameReset() {
    moves_.clear();
    shutDown_ = false;
    turnList_.reset();
    currentMove_.reset();
    _shotInProgress = false;
    launchedPopped_ = false;
    launchedMissIndex_ = -1;
    _rack = GameGlobal::ballRack;
    _world = GameGlobal::world;
    ++_resetCount;
}

void GameRackUndoManager::dispose() {
    // The stored bus pointer is compared before it is used, since the old bus may have gone with
    // its scene.
    if (scene_ && scene_ == GameGlobal::levelBus()) {
        for (const auto& t : tokens_) scene_->removeEventListener(t);
        if (chainToken_) scene_->removeEventListener(chainToken_);
    }
    scene_ = nullptr;
    tokens_.clear();
    chainToken_ = {};
    if (Ball* b = _launchedBall.get()) {
        if (!b->isRacked() && b->physicsMode() == Ball::PHYSICS_INACTIVE && !b->parent()) b->remove();
    }
    _launchedBall.reset();
}

// Gives a JSON null when no move is stored. Otherwise the result is a copy, so changing it does
// not alter the history. The launched cell appears only if the shot itself was recorded.
nlohmann::json GameRackUndoManager::lastMove() const {
    if (moves_.empty()) return nullptr;
    nlohmann::json m = moves_.back()->fields;
    m["mdkBallsArray"] = moves_.back()->balls ? nlohmann::json(*moves_.back()->balls) : nlohmann::json::array();
    if (moves_.back()->hasLaunchedCell) {
        m["mdkLaunchedRackX"] = moves_.back()->launchedRackX;
        m["mdkLaunchedRackY"] = moves_.back()->launchedRackY;
    }
    return m;
}

// Recording.

void GameRackUndoManager::onLaunched(Ball* ball) {
    _shotInProgress = true;
    // The old list is let go and not cleared, because the stored move shares it.
    turnList_.reset();
    launchedPopped_ = false;
    launchedMissIndex_ = -1;
    _launchedBall = ball ? BallRef(ball->self()) : BallRef();
    currentMove_ = std::make_shared<MoveRecord>();
    GameWorldLevel* world = _world ? _world : GameGlobal::world;
    GameScoreManager* score = world ? world->scoreManager() : nullptr;
    // The state at launch, which undoMove later writes back. A null ball is recorded with
    // COLOR_NONE and an empty type.
    currentMove_->fields = {
        {"mdkScore", score ? score->levelScore() : 0},
        {"mdkBallColor", ball ? ball->color : Ball::COLOR_NONE},
        {"mdkBallType", ball ? ball->name() : std::string()},
        {"mdkConsecutiveShots", score ? score->numConsecutiveShots() : 0u},
        {"mdkConsecutiveDrops", GameGlobal::gameModeFire ? GameGlobal::gameModeFire->numConsecutiveDrops() : 0},
    };
}

// Adds one change to the current turn. To report a moved or added ball, _undoType has to be set on
// the ball beforehand; newRackX and newRackY count only for a move. For a move, call it while the
// ball still has its old cell, because _rackX and _rackY are recorded as the place to go back to.
void GameRackUndoManager::pushBall(Ball* ball, bool wasPopped, bool recolored, int newRackX, int newRackY,
                                   const std::string& extraFlag) {
    if (_undoing || !ball) return;
    unsigned kind = ball->_undoType;
    // The kind describes this one report only.
    ball->_undoType = Ball::BALL_UNDO_POPPED;
    const std::string& type = ball->name();
    // Placeholders come back with the top row itself; vine segments with their root's snapshot.
    if (type == Ball::TYPE_SPARKLY || type == Ball::TYPE_VINE) return;
    if ((type == Ball::TYPE_STANDARD || type == Ball::TYPE_CONTAINED_COIN) && ball->_vineRootBall) return;
    bool isLaunched = _launchedBall.get() == ball;
    if (isLaunched && currentMove_) {
        currentMove_->hasLaunchedCell = true;
        currentMove_->launchedRackX = ball->_rackX;
        currentMove_->launchedRackY = ball->_rackY;
    }
    nlohmann::json record = {{"type", type},          {"color", ball->color},   {"rackX", ball->_rackX},
                             {"rackY", ball->_rackY}, {"wasPopped", wasPopped}, {"recolored", recolored}};
    if (!extraFlag.empty()) record[extraFlag] = true;
    if (kind == Ball::BALL_UNDO_MOVED) {
        record["undoType"] = Ball::BALL_UNDO_MOVED;
        record["newRackX"] = newRackX;
        record["newRackY"] = newRackY;
    } else if (kind == Ball::BALL_UNDO_ADDED) {
        record["undoType"] = Ball::BALL_UNDO_ADDED;
    }
    if (type == Ball::TYPE_VINE_ROOT)
        if (auto* root = dynamic_cast<VineRootBall*>(ball)) record["vineState"] = root->undoState();
    if (!turnList_) turnList_ = std::make_shared<std::vector<nlohmann::json>>();
    if (isLaunched && wasPopped && !recolored) {
        // The shot left the rack after all: its miss record would bring it back a second time.
        if (launchedMissIndex_ >= 0 && static_cast<size_t>(launchedMissIndex_) < turnList_->size())
            turnList_->erase(turnList_->begin() + launchedMissIndex_);
        launchedMissIndex_ = -1;
        launchedPopped_ = true;
    }
    turnList_->push_back(std::move(record));
}

void GameRackUndoManager::onRackHitMiss() {
    Ball* shot = _launchedBall.get();
    // Reported once, and only while it still sits in the rack.
    if (!shot || !shot->isRacked() || launchedPopped_ || launchedMissIndex_ >= 0) return;
    pushBall(shot, false);
    // The position is kept so that pushBall can take the miss record out again if the shot pops
    // later in the turn.
    if (turnList_ && !turnList_->empty()) launchedMissIndex_ = static_cast<long>(turnList_->size()) - 1;
}

void GameRackUndoManager::onTurnComplete() {
    _shotInProgress = false;
    if (shutDown_) return;
    if (turnList_ && !turnList_->empty() && currentMove_) {
        // Shared, not copied: a record pushed after the turn has ended, but before the next
        // launch, still lands in this move. A turn without records stores no move.
        currentMove_->balls = turnList_;
        moves_.push_back(currentMove_);
    }
}

// Undo.

void GameRackUndoManager::setUndoing(bool value) {
    if (_undoing == value) return;
    // Comes before the flag is cleared and before UNDO_END goes out, so listeners find the
    // placeholders in place.
    if (!value) refillTopRow();
    // Assigned before the event is sent: a listener that starts another undo from UNDO_END needs
    // the flag to be off already, or its own setUndoing(true) would return at once.
    _undoing = value;
    GameEvent e(value ? GameEvent::UNDO_START : GameEvent::UNDO_END);
    send(e);
}

void GameRackUndoManager::refillTopRow() {
    BallRack* rack = _rack ? _rack : GameGlobal::ballRack;
    if (!rack || rack->rows() == 0 || rack->rackDropped() || !GameGlobal::ballFactory) return;
    // The flag is still on: these placeholders are not recorded, and the count is set at once.
    int holes = 0;
    // Filling and counting share one pass: with 3 empty cells and 2 placeholders already there,
    // holes ends at 5.
    for (int c = 0; c < rack->width(); ++c) {
        Ball* b = rack->getBallAt(c, 0);
        if (!b) {
            auto s = GameGlobal::ballFactory->createBall(Ball::TYPE_SPARKLY);
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(s);
            s->dynamic = true;
            rack->attachBallToRack(s.get(), BallRack::cellCentreX(c, 0), BallRack::cellCentreY(0), c, 0);
            b = s.get();
        }
        if (b->name() == Ball::TYPE_SPARKLY) ++holes;
    }
    rack->setNumHoles(holes);
}

Vector2 GameRackUndoManager::launcherPosition() const {
    if (hooks.launcherPosition) return hooks.launcherPosition();
    if (GameGlobal::gameScene) return GameGlobal::gameScene->currentBallPosition();
    return {GameWorldLevel::LAUNCHER_BALL_X, static_cast<double>(GameWorldLevel::LAUNCHER_BALL_Y())};
}

bool GameRackUndoManager::undoMove(bool replaceLauncherBall) {
    // Refused while a shot is in play, while balls are still flying back, or when the last turn
    // recorded nothing. The newest move shares its list with turnList_, and the loop below empties
    // it, so the same turn cannot be undone twice.
    if (_shotInProgress || !turnList_ || turnList_->empty() || runningFlights_ > 0 || moves_.empty()) return false;
    std::shared_ptr<MoveRecord> move = moves_.back();
    if (!move->balls || move->balls->empty()) return false;
    moves_.pop_back();
    BallRack* rack = _rack ? _rack : GameGlobal::ballRack;

    if (LevelStage* scene = GameGlobal::gameScene) {
        // Balls still falling are reported as in the basket and removed before the undo begins, so
        // their events go out ahead of UNDO_START.
        auto live = scene->balls();
        for (const auto& b : live)
            if (b && !b->isRemoved() && b->physicsMode() == Ball::PHYSICS_DROPPING) {
                BallEvent e(BallEvent::BALL_IN_BASKET, b.get());
                send(e);
                b->remove();
            }
    }
    setUndoing(true);

    auto& list = *move->balls;
    bool recolourSeen = false;
    // Last record first, because later changes build on earlier ones: a ball that was added and
    // then recoloured is painted back first and detached after that.
    while (!list.empty()) {
        nlohmann::json record = std::move(list.back());
        list.pop_back();
        if (record.contains(UNDO_WEB_ADDED) || record.contains(UNDO_WEB_REMOVED)) continue;
        int rx = intOf(record, "rackX"), ry = intOf(record, "rackY");
        int undoType = intOf(record, "undoType", 0);
        if (boolOf(record, "recolored")) {
            // Popped records reached after this one were made before the paint, and they do not
            // return to a cell. With the records "shot popped, A recoloured, B recoloured", B and
            // A are painted back in place and the shot goes to the launcher.
            recolourSeen = true;
            Ball* b = rack ? rack->getBallAt(rx, ry) : nullptr;
            if (b && b->color != Ball::COLOR_NONE) {
                b->_paintedColor = textOf(record, "color");
                b->paintBall();
            }
            continue;
        }
        if (undoType == Ball::BALL_UNDO_ADDED) {
            if (rack) rack->detachBallFromRack(rx, ry);
            continue;
        }
        Ball* ball = nullptr;
        if (undoType == Ball::BALL_UNDO_MOVED) {
            int nx = intOf(record, "newRackX"), ny = intOf(record, "newRackY");
            ball = rack ? rack->getBallAt(nx, ny) : nullptr;
            // moveBallInRack takes the row before the column, the other way round from getBallAt.
            // When it returns false the record is skipped.
            if (ball && !rack->moveBallInRack(ny, nx, ry, rx, false, -1)) ball = nullptr;
        } else if (GameGlobal::ballFactory) {
            auto made = GameGlobal::ballFactory->createBall(textOf(record, "type"), textOf(record, "color"));
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(made);
            ball = made.get();
        }
        if (!ball) continue;
        ball->nz = -40;
        if (auto* root = dynamic_cast<VineRootBall*>(ball); root && record.contains("vineState"))
            root->setUndoState(record["vineState"]);
        bool popped = boolOf(record, "wasPopped");
        // Popped and moved balls go to their old cell. Other records, such as a shot that stuck
        // without popping, go to the launcher; with replaceLauncherBall off, the ball made for
        // them is removed again.
        if ((popped && !recolourSeen) || undoType == Ball::BALL_UNDO_MOVED) {
            flyIntoCell(ball, record, move);
        } else if (replaceLauncherBall) {
            ball->color = textOf(record, "color");
            flyToLauncher(ball, record, move);
        } else {
            ball->remove();
        }
    }

    // Roots already in the rack get their state here. Newly made ones are attached only when they
    // land, so the end callback of flyIntoCell restores them.
    if (rack)
        for (Ball* root : rack->getBallsOfType(Ball::TYPE_VINE_ROOT))
            if (auto* vr = dynamic_cast<VineRootBall*>(root)) vr->restoreState();
    SoundEvent sound(SoundEvent::SOUND_POWERUP_UNDO_USED);
    send(sound);
    int score = intOf(move->fields, "mdkScore", 0);
    // Clamped first, as a negative score cast to unsigned would become a huge number.
    ScoreEvent scoreEvent(static_cast<unsigned>(std::max(0, score)), 0);
    send(scoreEvent);
    GameWorldLevel* world = _world ? _world : GameGlobal::world;
    if (GameScoreManager* scorer = world ? world->scoreManager() : nullptr) {
        scorer->setLevelScore(score);
        scorer->setNumConsecutiveShots(static_cast<unsigned>(intOf(move->fields, "mdkConsecutiveShots", 0)));
    }
    int drops = intOf(move->fields, "mdkConsecutiveDrops", 0);
    auto setDrops = [this](int d) {
        if (hooks.setConsecutiveDrops)
            hooks.setConsecutiveDrops(d);
        else if (GameGlobal::gameModeFire)
            GameGlobal::gameModeFire->setNumConsecutiveDrops(d);
    };
    // Through 0 first, so that a count of 2 starts the smoke again.
    if (drops > 0) setDrops(0);
    setDrops(drops);
    // With no flight under way no end callback will come, so the undo is ended here.
    if (runningFlights_ == 0) setUndoing(false);
    return true;
}

void GameRackUndoManager::flyIntoCell(Ball* ball, const nlohmann::json& record,
                                      const std::shared_ptr<MoveRecord>& move) {
    ++runningFlights_;
    BallRack* rack = _rack ? _rack : GameGlobal::ballRack;
    int rx = intOf(record, "rackX"), ry = intOf(record, "rackY");
    bool moved = intOf(record, "undoType", 0) == Ball::BALL_UNDO_MOVED;
    double duration = 0.5 + GameUtil::getSeededRandom() * 0.5;
    Vector2 target = rack ? rack->getPositionFromRack(rx, ry) : Vector2();
    Vector2 start{target.x, 800};
    ball->setPosition(start.x, start.y, -350);
    ball->color = textOf(record, "color");
    // The control point bends the path: random values of 0.75 put it 60 to the right of the target
    // and 225 less in y.
    Vector2 control{target.x + (GameUtil::getSeededRandom() - 0.5) * 240, target.y - GameUtil::getSeededRandom() * 300};
    BallRef ref(ball->self());
    auto step = [ref, start, control, target](double t) {
        Ball* b = ref.get();
        if (!b) return;
        Vector2 p = GameUtil::getBezierPointV2(start, control, target, t);
        // The path is worked out without the slide, which is read anew on each step, so the ball
        // keeps up with a rack that moves during the flight.
        double slide = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
        b->setPosition2D(p.x, p.y - slide);
        pulse(*b, t);
    };
    auto done = [this, alive = alive_.watch(), ref, record, move, moved, rx, ry] {
        if (!alive) return;
        Ball* b = ref.get();
        BallRack* r = _rack ? _rack : GameGlobal::ballRack;
        if (b) {
            b->setScaleX(1);
            b->setScaleY(1);
            b->nz = 2;
            // A moved ball already took its cell through moveBallInRack; a newly made one gets its
            // cell here, on landing.
            if (!moved && r) {
                if (ry == 0)
                    r->insertInTopRow(b, BallRack::cellCentreX(rx, 0), BallRack::cellCentreY(0));
                else
                    r->attachBallToRack(b, BallRack::cellCentreX(rx, ry), BallRack::cellCentreY(ry), rx, ry);
                // A cell that got filled meanwhile keeps its ball; the returning one is dropped.
                if (!b->isRacked()) {
                    b->remove();
                    b = nullptr;
                }
            }
        }
        --runningFlights_;
        // The count has just gone down, but flyToLauncher raises it again before the check below,
        // so the undo does not end while the copy is flying. That call also detaches whatever ball
        // stands in the launched cell and clears hasLaunchedCell, so a second copy is not made.
        if (move->hasLaunchedCell && move->launchedRackX == rx && move->launchedRackY == ry &&
            GameGlobal::ballFactory) {
            // The shot had popped: a copy of it goes back to the launcher from its cell.
            auto copy = GameGlobal::ballFactory->createBall(textOf(record, "type"), textOf(record, "color"));
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(copy);
            copy->nz = -40;
            flyToLauncher(copy.get(), record, move);
        }
        if (b && b->name() == Ball::TYPE_RACK_BOMB && b->isRacked()) {
            // The event is handed to this bomb and not put on the bus, so onTurnComplete does not
            // take it for the end of a turn.
            GameEvent tick(GameEvent::TURN_COMPLETE);
            b->onLifeUpdate(tick);
        }
        if (b && b->name() == Ball::TYPE_VINE_ROOT)
            if (auto* vr = dynamic_cast<VineRootBall*>(b)) vr->restoreState();
        if (runningFlights_ <= 0) {
            runningFlights_ = 0;
            setUndoing(false);
        }
    };
    GameObject::runProgressTween(duration, step, done);
}

void GameRackUndoManager::flyToLauncher(Ball* ball, const nlohmann::json& record,
                                        const std::shared_ptr<MoveRecord>& move) {
    BallRack* rack = _rack ? _rack : GameGlobal::ballRack;
    if (move->hasLaunchedCell) {
        int lx = move->launchedRackX, ly = move->launchedRackY;
        // A cell of -1, -1 means the shot had no place in the rack, and its ball flies unseen.
        // Otherwise the ball in the launched cell is detached, which clears away a shot that had
        // stuck there.
        if (lx == -1 && ly == -1) {
            ball->setVisible(false);
        } else if (rack) {
            Vector2 p = rack->getPositionFromRack(lx, ly);
            ball->setPosition2D(p.x, p.y - rack->slidePosition());
            if (rack->getBallAt(lx, ly)) rack->detachBallFromRack(lx, ly);
        }
        move->hasLaunchedCell = false;
    }
    ++runningFlights_;
    int rx = intOf(record, "rackX"), ry = intOf(record, "rackY");
    Vector2 start = (rx == -1 && ry == -1) || !rack ? Vector2(0, 800) : rack->getPositionFromRack(rx, ry);
    Vector2 offset{(GameUtil::getSeededRandom() - 0.5) * 240, -GameUtil::getSeededRandom() * 300};
    BallRef ref(ball->self());
    auto step = [this, alive = alive_.watch(), ref, start, offset](double t) {
        Ball* b = ref.get();
        if (!b || !alive) return;
        // Asked for on each step, so the path follows a launcher position that changes during the
        // flight. With _skipPushingToLauncher the path ends 300 further down.
        Vector2 end = launcherPosition();
        if (_skipPushingToLauncher) end.y += 300;
        Vector2 control{start.x + offset.x, start.y + offset.y};
        Vector2 p = GameUtil::getBezierPointV2(start, control, end, t);
        double slide = GameGlobal::ballRack ? GameGlobal::ballRack->slidePosition() : 0;
        b->setPosition2D(p.x, p.y - slide);
        pulse(*b, t);
    };
    auto done = [this, alive = alive_.watch(), ref] {
        if (!alive) return;
        --runningFlights_;
        if (!_skipPushingToLauncher) {
            if (hooks.giveShotBack)
                hooks.giveShotBack();
            else if (GameGlobal::gameScene)
                GameGlobal::gameScene->addUndoBall();
        }
        // The flying ball is only for show. The shot itself comes back through the hook or
        // addUndoBall, so this one is removed either way.
        if (Ball* b = ref.get()) b->remove();
        if (runningFlights_ <= 0) {
            runningFlights_ = 0;
            setUndoing(false);
        }
    };
    GameObject::runProgressTween(0.5, step, done);
}

void GameRackUndoManager::undoMoves(int count, std::function<void()>) {
    // One listener drives the chain: UNDO_END runs the next undoStep while chainCount_ is above 0.
    // Testing chainToken_ keeps a second call from registering it twice.
    if (scene_ && !chainToken_)
        chainToken_ = scene_->addEventListener(GameEvent::UNDO_END, [this, alive = alive_.watch()](platform::Event&) {
            if (alive && chainCount_ > 0) undoStep();
        });
    chainCount_ = count;
    undoStep();
}

void GameRackUndoManager::undoStep() {
    --chainCount_;
    // The chain also ends when undoMove refuses. The listener is removed and the token cleared
    // before UNDO_MOVES_END goes out, so a receiver that starts a new chain registers a fresh one.
    if (chainCount_ <= 0 || !undoMove()) {
        if (scene_ && chainToken_) scene_->removeEventListener(chainToken_);
        chainToken_ = {};
        chainCount_ = 0;
        GameEvent e(GameEvent::UNDO_MOVES_END);
        send(e);
        _skipPushingToLauncher = false;
    }
}

} // namespace pondaro
