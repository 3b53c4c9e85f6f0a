#include "game/objects/BallRack.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "game/components/GameUtil.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/GameObject.h"
#include "game/objects/VineRootBall.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "logging/Logger.h"
#include "pellix/Pellix.h"
#include "game/ports/LevelStage.h"

namespace pondaro {

namespace {

constexpr int WIDTH = 11;
constexpr int WIN_HOLES = 8;
constexpr int MAX_VISIBLE_ROWS = 8;
constexpr double FIRST_X = 51.25;
constexpr double FIRST_Y = 67;
constexpr double CELL = 51;
constexpr double HALF = 25.5;
constexpr double ROW_EPSILON = 1e-9;
constexpr double TICK = 1.0 / 60;

const auto& log() {
    static const auto l = qdk::Logger::getLogger<BallRack>();
    return l;
}

std::string two(int n) { return (n < 10 && n >= 0 ? "0" : "") + std::to_string(n); }

void send(platform::Event& e) {
    if (GameGlobal::gameScene) GameGlobal::gameScene->bus().dispatchEvent(e);
}
void sendBall(const std::string& type, Ball* ball) {
    BallEvent e(type, ball);
    send(e);
}
void sendGame(const std::string& type, nlohmann::json value = 0) {
    GameEvent e(type, std::move(value));
    send(e);
}
void playSound(const std::string& id) { LevelServices::get().playSound(id); }

bool isFront(const std::string& type) {
    return type == Ball::TYPE_HIVE || type == Ball::TYPE_ADDER || type == Ball::TYPE_VINE ||
           type == Ball::TYPE_ROTATOR_1_L || type == Ball::TYPE_ROTATOR_1_R || type == Ball::TYPE_ROW_RAMMER;
}

bool isUndoing() { return GameGlobal::gameRackUndoManager && GameGlobal::gameRackUndoManager->isUndoing(); }

int ticksOf(int effectType) {
    switch (effectType) {
    case EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE: return 6;
    case EffectManager::QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE: return 2;
    case EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE: return 2;
    case EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL: return 1;
    case EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE:
    case EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE: return 6;
    case EffectManager::QUEUED_BALL_EFFECT_COCONUT_EXPLODE: return 0;
    case EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE: return 1;
    case EffectManager::QUEUED_BALL_EFFECT_STEEL_EXPLODE: return 0;
    default: return -1;
    }
}

const std::unordered_set<std::string>& specialWords() {
    static const std::unordered_set<std::string> words = {
        "steel_ball",         "spawner_ball",       "mega_spawner_ball", "hive_ball", "poacher_ball",
        "coconut",            "adder_ball",         "vineroot_ball",     "rotator_one_l_ball",
        "rotator_one_r_ball", "tnt_ball",           "rackbomb_ball",     "cloud_ball", "rowRammer_ball"};
    return words;
}

} // namespace

// Geometry.

double BallRack::rowPitch() {
    static const double pitch = std::sqrt(3.0) * HALF;
    return pitch;
}
double BallRack::cellCentreX(int rackX, int rackY) { return FIRST_X + CELL * rackX + ((rackY & 1) ? HALF : 0); }
double BallRack::cellCentreY(int rackY) { return FIRST_Y + rackY * rowPitch(); }
int BallRack::rowFromY(double y, double bias) {
    return static_cast<int>(std::floor((y - FIRST_Y) / rowPitch() + bias + ROW_EPSILON));
}

BallRack::Cell BallRack::neighbourCell(int rackX, int rackY, int link) {
    static const int even[6][2] = {{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}};
    static const int odd[6][2] = {{0, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}};
    const auto& d = (rackY & 1) ? odd[link] : even[link];
    return {rackX + d[0], rackY + d[1]};
}

BallRack::Cell BallRack::cellBeside(int rackX, int rackY, int sextant) {
    // Sextants 0..5 are the links right, lower right, lower left, left, upper left, upper right.
    static const int linkOf[6] = {3, 5, 4, 2, 0, 1};
    if (sextant < 0 || sextant > 5) return {rackX, rackY};
    return neighbourCell(rackX, rackY, linkOf[sextant]);
}

// Construction and lifecycle.

BallRack::BallRack(GameWorldLevel* gameWorld) : _gameWorld(gameWorld), _rowOffset(rowPitch()) {
    if (LevelStage* scene = GameGlobal::gameScene) {
        listenScene_ = &scene->bus();
        auto alive = alive_.watch();
        tokens_.push_back(scene->bus().addEventListener(GameEvent::DISABLE_POACHER_TRAPS, [this, alive](platform::Event&) {
            if (!alive) return;
            sendScreenShake(0.5, 60);
            for (Ball* b : getBallsOfType(Ball::TYPE_POACHER)) b->disableBall();
        }));
        tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this, alive](platform::Event&) {
            if (alive) onTurnComplete();
        }));
        tokens_.push_back(scene->bus().addEventListener(BallEvent::LAUNCHED, [this, alive](platform::Event&) {
            if (alive) _bumpedBallsThisTurn.clear();
        }));
    }
}

BallRack::~BallRack() {
    if (listenScene_ && listenScene_ == GameGlobal::levelBus())
        for (const auto& t : tokens_) listenScene_->removeEventListener(t);
    tokens_.clear();
    alive_.end();
}

void BallRack::setRackData(const std::vector<std::vector<std::string>>& data, bool slideIn, bool editorMode,
                           const std::string& levelName) {
    _rackLevelData = data;
    _editorMode = editorMode;
    populateRack(slideIn);
    sendGame(GameEvent::RACK_INITIALIZED, {{"levelName", levelName}});
}

std::string BallRack::randomColor() {
    if (!GameGlobal::ballFactory) throw std::logic_error("BallRack: the level has no ball factory");
    return GameGlobal::ballFactory->getRandomColor();
}

Ball* BallRack::makeBall(const std::string& type, const std::string& color) {
    if (!GameGlobal::ballFactory) throw std::logic_error("BallRack: the level has no ball factory");
    auto ball = GameGlobal::ballFactory->createBall(type, color);
    if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(ball);
    return ball.get();
}

void BallRack::populateRack(bool slideIn) {
    _rackDropped = false;
    if (_rackGroup) {
        for (auto& row : _grid)
            for (Ball*& b : row)
                if (b) {
                    b->_rackX = b->_rackY = -1;
                    for (int k = 0; k < 6; ++k) b->setLink(k, nullptr);
                    b->remove();
                    b = nullptr;
                }
        _rackedBallList.clear();
        _rackGroup->removeFromParent();
    }
    _numHoles = 0;
    _rackBallCount = 0;
    _grid.clear();
    _rackGroup = std::make_shared<GameObject>("rackGroup");
    setSlidePosition(-CELL * static_cast<double>(_rackLevelData.size()));
    _grid.assign(_rackLevelData.size(), std::vector<Ball*>(WIDTH, nullptr));
    std::vector<Ball*> rammers;
    for (size_t r = 0; r < _rackLevelData.size(); ++r) {
        int row = static_cast<int>(r);
        const auto& words = _rackLevelData[r];
        for (int c = 0; c < WIDTH; ++c) {
            std::string word = c < static_cast<int>(words.size()) ? words[static_cast<size_t>(c)] : "none";
            std::string type, color;
            bool random = false;
            if (word == "none" || word == "ball" || word == "sparkly") {
                // An open cell: a placeholder in the top row, nothing below it.
                if (row != 0) continue;
                type = Ball::TYPE_SPARKLY;
                color = Ball::COLOR_NONE;
            } else if (word == "coin" || word == "coin_ball") {
                type = Ball::TYPE_CONTAINED_COIN;
                random = true;
            } else if (word == "spoiled_ball") {
                type = Ball::TYPE_SPOILED;
                random = true;
            } else if (word == "spoiled_fruit") {
                type = Ball::TYPE_FRUIT_SPOILED;
                color = Ball::COLOR_NONE;
            } else if (word == "random") {
                type = Ball::TYPE_STANDARD;
                random = true;
            } else if (specialWords().count(word)) {
                type = word;
                color = Ball::COLOR_NONE;
            } else if (BallFactory::isStandardBall(word)) {
                type = Ball::TYPE_STANDARD;
                color = word;
            } else {
                log()->warn("BallRack: unknown rack word \"" + word + "\" at (" + std::to_string(c) + ", " +
                            std::to_string(row) + "); a ball of a random level colour takes its place");
                type = Ball::TYPE_STANDARD;
                random = true;
            }
            if (random) color = randomColor();
            Ball* ball;
            if (type == Ball::TYPE_SPARKLY) {
                ball = createSparkly();
            } else {
                ball = makeBall(type, color.empty() ? "orange" : color);
                ball->color = color;
            }
            ball->_rackX = c;
            ball->_rackY = row;
            if (type == Ball::TYPE_ROW_RAMMER) rammers.push_back(ball);
            attachBallToRack(ball, cellCentreX(c, row), cellCentreY(row), c, row);
            ball->postRackAddInit();
        }
    }
    for (Ball* r : rammers) r->rackInitialized();
    _lastRowY = FIRST_Y + static_cast<double>(_rackLevelData.size()) * rowPitch();
    setSlidePosition(0);
    calculateActiveRows();
    if (slideIn) {
        _monkeySlide = true;
        boardSlide();
    }
}

void BallRack::takeOut(Ball* ball) {
    if (!ball) return;
    int rx = ball->_rackX, ry = ball->_rackY;
    removeNeighborLinks(ball);
    if (ry >= 0 && ry < rows() && rx >= 0 && rx < WIDTH && _grid[ry][rx] == ball) _grid[ry][rx] = nullptr;
    auto it = std::find(_rackedBallList.begin(), _rackedBallList.end(), ball);
    if (it != _rackedBallList.end()) {
        _rackedBallList.erase(it);
        --_rackBallCount;
    }
    ball->_rackX = ball->_rackY = -1;
}

void BallRack::clearRack() {
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (_grid[r][c]) detachBallFromRack(c, r, false);
    _grid.clear();
    _rackedBallList.clear();
    _rackBallCount = 0;
    if (_rackGroup) _rackGroup->removeFromParent();
    _rackGroup.reset();
    _vineWitherArray.clear();
}

void BallRack::cleanup() {
    if (listenScene_ && listenScene_ == GameGlobal::levelBus() && !tokens_.empty())
        listenScene_->removeEventListener(tokens_.front());
    _doingCleanup = true;
    clearRack();
}

void BallRack::dispose() {
    _rackedBallList.clear();
    _collidedBallDir = {};
}

// Cell operations.

void BallRack::ensureRows(int count) {
    while (rows() < count) _grid.emplace_back(WIDTH, nullptr);
}

void BallRack::attachBallToRack(Ball* ball, double xPosition, double yPosition, int rackX, int rackY) {
    attachInternal(ball, xPosition, yPosition, rackX, rackY, false);
}

void BallRack::attachInternal(Ball* ball, double xPosition, double yPosition, int rackX, int rackY, bool overwrite) {
    if (!ball || _rackDropped || rackX == -1 || rackY == -1) return;
    if (rackX < 0 || rackX >= WIDTH || rackY < 0 || rackY >= rows()) {
        log()->error("BallRack::attachBallToRack: cell (" + std::to_string(rackX) + ", " + std::to_string(rackY) +
                     ") is outside the rack");
        return;
    }
    Ball* occupant = _grid[rackY][rackX];
    if (occupant && occupant != ball && !overwrite) {
        if (occupant->name() != Ball::TYPE_SPARKLY) {
            // A real ball is never overwritten: the new one stays outside the rack.
            log()->error("BallRack::attachBallToRack: cell (" + std::to_string(rackX) + ", " +
                         std::to_string(rackY) + ") already holds a ball");
            return;
        }
        detachBallFromRack(rackX, rackY, false, false);
        setNumHoles(_numHoles - 1);
    }
    ++_rackBallCount;
    _grid[rackY][rackX] = ball;
    ball->_rackX = rackX;
    ball->_rackY = rackY;
    linkBall(ball);
    if (auto shared = ball->self(); shared && _rackGroup) {
        if (isFront(ball->name())) _rackGroup->addChild(shared);
        else _rackGroup->addChildAt(shared, 0);
    }
    _rackedBallList.push_back(ball);
    ball->attachToRack(xPosition, yPosition, rackX, rackY);
    if (std::abs(yPosition - _lastRowY) < 1e-6) _lastRowY += rowPitch();
    _hiveAbove = ball->hasHiveAbove();
}

void BallRack::linkBall(Ball* ball) {
    for (int k = 0; k < 6; ++k) {
        Cell n = neighbourCell(ball->_rackX, ball->_rackY, k);
        if (n.x < 0 || n.x >= WIDTH || n.y < 0 || n.y >= rows()) continue;
        if (Ball* nb = _grid[n.y][n.x]) {
            ball->setLink(k, nb);
            nb->setLink(5 - k, ball);
        }
    }
}

bool BallRack::detachBallFromRack(int rackX, int rackY, bool canCreateSparkly, bool bUndo, bool bDontRemove,
                                  int newRackX, int newRackY) {
    Ball* ball = getBallAt(rackX, rackY);
    if (!ball) {
        log()->debug(" WARNING: Attempting to remove non-existant rack ball - Pos:", rackX, rackY);
        return false;
    }
    if (bDontRemove) ball->detachFromRackForMove(bUndo, newRackX, newRackY);
    else ball->detachFromRack(bUndo);
    auto it = std::find(_rackedBallList.begin(), _rackedBallList.end(), ball);
    if (it != _rackedBallList.end()) _rackedBallList.erase(it);
    --_rackBallCount;
    if (_grid[rackY][rackX] == ball) _grid[rackY][rackX] = nullptr;
    if (isUndoing()) return true;
    bool won = _gameWorld && _gameWorld->levelWon();
    if (rackY == 0 && !won && canCreateSparkly && !_rackDropped) {
        Ball* sparkly = createSparkly();
        if (_rackDropped) {
            sparkly->remove();
            return true;
        }
        attachBallToRack(sparkly, cellCentreX(rackX, 0), cellCentreY(0), rackX, 0);
        if (_numHoles < WIN_HOLES) playSound("sfx_topRowBubbleCleared_2");
        sendBall(BallEvent::TOP_ROW_POPPED, sparkly);
    }
    return true;
}

bool BallRack::moveBallInRack(int oldRow, int oldRackX, int newRow, int newRackX, bool, int, bool rotatorMode,
                              bool keepOffScreen) {
    if (oldRow < 0 || oldRow >= rows()) {
        log()->error("BallRack::moveBallInRack oldRow is " + std::to_string(oldRow));
        return false;
    }
    Ball* ball = getBallAt(oldRackX, oldRow);
    if (!ball) return false;
    if (newRow < 0 || newRackX < 0 || newRackX >= WIDTH) return false;
    if (!rotatorMode && getBallAt(newRackX, newRow)) {
        log()->debug("Can't move ball to row: " + std::to_string(newRow) + ", x: " + std::to_string(newRackX) +
                     ", the spot is not null, must be a ball there already");
        return false;
    }
    ensureRows(newRow + 1);
    double px = ball->nx, py = ball->ny;
    detachBallFromRack(oldRackX, oldRow, true, true, true, newRackX, newRow);
    ball->_rackX = newRackX;
    ball->_rackY = newRow;
    ball->setPhysicsMode(Ball::PHYSICS_INACTIVE);
    attachInternal(ball, px, py, newRackX, newRow, rotatorMode);
    if (!keepOffScreen) {
        double tx = cellCentreX(newRackX, newRow), ty = cellCentreY(newRow);
        BallRef ref(ball->self());
        GameObject::runProgressTween(
            0.12,
            [ref, px, py, tx, ty](double t) {
                if (Ball* b = ref.get()) b->setPosition2D(px + (tx - px) * t, py + (ty - py) * t);
            },
            nullptr);
    }
    if (ball->_vineRootBall) _vineWitherArray.push_back(ball->_vineRootBall);
    return true;
}

Ball* BallRack::changeBallType(Ball* ball, const std::string& type, bool bUndo, const std::string& color) {
    if (!ball || ball->name() == type) return ball;
    if (!ball->isRacked()) return ball;
    int rx = ball->_rackX, ry = ball->_rackY;
    double px = ball->nx, py = ball->ny;
    // The cell is refilled at once: no placeholder in between.
    detachBallFromRack(rx, ry, false, bUndo);
    Ball* made = makeBall(type, color);
    attachBallToRack(made, px, py, rx, ry);
    return made;
}

Ball* BallRack::replaceCloudBallInRack(int rackX, int rackY) {
    Ball* old = getBallAt(rackX, rackY);
    if (!old) return nullptr;
    double px = old->nx, py = old->ny;
    detachBallFromRack(rackX, rackY, false, false);
    Ball* made = makeBall(Ball::TYPE_STANDARD, randomColor());
    attachBallToRack(made, px, py, rackX, rackY);
    return made;
}

void BallRack::removeNeighborLinks(Ball* ball) {
    if (!ball) return;
    for (int k = 0; k < 6; ++k) {
        Ball* n = ball->link(k);
        if (!n) continue;
        if (n->link(5 - k) == ball) n->setLink(5 - k, nullptr);
        ball->setLink(k, nullptr);
    }
}

void BallRack::validateBallRackXY() {
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (Ball* b = _grid[r][c]) b->setPosition2D(cellCentreX(c, r), cellCentreY(r));
}

void BallRack::validateBallRack() {
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = _grid[r][c];
            if (!b) continue;
            if (b->_rackX != c || b->_rackY != r)
                log()->debug(" bad rackX or Y " + std::to_string(c) + ", " + std::to_string(r));
            for (int k = 0; k < 6; ++k)
                if (Ball* n = b->link(k); n && n->link(5 - k) != b)
                    log()->error("BallRack::validateNeighborLinks The neighbor ball does not point back to this ball, "
                                 "link = link" +
                                 std::to_string(k));
        }
}

std::vector<std::string> BallRack::dumpRackLines(int rackY) const {
    std::vector<std::string> lines;
    int from = std::max(0, rackY);
    int count = std::max(0, rows() - from);
    lines.push_back("starting at row: " + two(rackY) + ", the rack contains: " + std::to_string(count) + " rows.");
    for (int r = from; r < rows(); ++r) {
        std::string line = "  Row: " + two(r) + " contents:";
        for (Ball* b : _grid[static_cast<size_t>(r)])
            line += b ? "b:" + b->color.substr(0, 4) + ", " : std::string("b:____, ");
        line += " END";
        lines.push_back(line);
    }
    return lines;
}

void BallRack::dumpRackData(int rackY) {
    for (const auto& line : dumpRackLines(rackY)) log()->debug(line);
}

// Queries.

Ball* BallRack::getBallAt(int rackX, int rackY) const {
    if (rackX < 0 || rackX >= WIDTH || rackY < 0 || rackY >= rows()) return nullptr;
    return _grid[static_cast<size_t>(rackY)][static_cast<size_t>(rackX)];
}

std::vector<Ball*> BallRack::getBallsAroundArray(int rackX, int rackY) const {
    std::vector<Ball*> out;
    if (rackX == -1 || rackY == -1) return out;
    for (int k = 0; k < 6; ++k) {
        Cell n = neighbourCell(rackX, rackY, k);
        if (Ball* b = getBallAt(n.x, n.y)) out.push_back(b);
    }
    return out;
}

std::vector<Ball*> BallRack::getBallArrayAtPosition(double xPos, double yPos) const {
    Cell c = pruneCollision(xPos, yPos);
    std::vector<Ball*> out;
    if (Ball* b = getBallAt(c.x, c.y)) out.push_back(b);
    for (Ball* n : getBallsAroundArray(c.x, c.y)) out.push_back(n);
    return out;
}

std::vector<Ball*> BallRack::getBallsOfType(const std::string& searchType) const {
    std::vector<Ball*> out;
    for (const auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() == searchType) out.push_back(b);
    return out;
}

std::vector<BallRack::BallInRadius> BallRack::getBallsWithinRadius(int rackX, int rackY, double radius,
                                                                   const std::string& typeFilter,
                                                                   const std::string& colorFilter) const {
    std::vector<BallInRadius> out;
    int rad = static_cast<int>(std::floor(radius));
    for (int r = std::max(0, rackY - rad); r <= std::min(rows() - 1, rackY + rad); ++r)
        for (int c = std::max(0, rackX - rad); c <= std::min(WIDTH - 1, rackX + rad); ++c) {
            double d2 = double(c - rackX) * (c - rackX) + double(r - rackY) * (r - rackY);
            if (d2 > radius * radius) continue;
            Ball* b = _grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b) continue;
            if (!typeFilter.empty() && b->name() != typeFilter) continue;
            if (!colorFilter.empty() && b->color != colorFilter) continue;
            out.push_back({b, d2});
        }
    return out;
}

std::optional<BallRack::Cell> BallRack::getBallLocation(const Ball* ball) const {
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c)
            if (_grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == ball) return Cell{c, r};
    return std::nullopt;
}

bool BallRack::ballAtSameRackXY(const Ball* a, const Ball* b) {
    return a && b && a->_rackX == b->_rackX && a->_rackY == b->_rackY;
}

Vector2 BallRack::getXYFromRackXY(int rackX, int rackY) const { return {cellCentreX(rackX, rackY), cellCentreY(rackY)}; }

Vector2 BallRack::getPositionFromRack(int rackX, int rackY) const {
    return {cellCentreX(rackX, rackY), cellCentreY(rackY) + slidePosition()};
}

int BallRack::getRackYFromBallY(double ballY) const { return rowFromY(ballY, 0.5); }

BallRack::Cell BallRack::pruneCollision(double x, double y) const {
    return {static_cast<int>(std::floor((x - FIRST_X) / CELL)), rowFromY(y, 0)};
}

std::optional<BallRack::CollisionHit> BallRack::collisionTest(double x, double y) const {
    Cell c = pruneCollision(x, y);
    const std::pair<Cell, const char*> probes[] = {{{c.x, c.y}, "ON"},
                                                   {{c.x - 1, c.y}, "UL"},
                                                   {{c.x + 1, c.y}, "UR"},
                                                   {{c.x, c.y + 1}, "LL"},
                                                   {{c.x + 1, c.y + 1}, "LR"}};
    for (const auto& [cell, tag] : probes) {
        Ball* b = getBallAt(cell.x, cell.y);
        if (!b || b->name() == Ball::TYPE_SPARKLY) continue;
        double dx = b->nx - x, dy = b->ny - y;
        if (dx * dx + dy * dy <= 936.36) return CollisionHit{cell, tag};
    }
    return std::nullopt;
}

std::vector<BallRack::Cell> BallRack::rayCollideList(double xStart, double yStart, double xEnd, double yEnd,
                                                     double step) const {
    std::vector<Cell> out;
    if (yEnd >= yCollisionLine()) return out;
    int samples = static_cast<int>(step);
    double slide = slidePosition();
    for (int k = 0; k < samples; ++k) {
        double x = xStart + k * (xEnd - xStart) / samples;
        double y = yStart + k * (yEnd - yStart) / samples - slide;
        if (auto hit = collisionTest(x, y)) {
            bool listed = std::any_of(out.begin(), out.end(),
                                      [&](const Cell& c) { return c.x == hit->cell.x && c.y == hit->cell.y; });
            if (!listed) out.push_back(hit->cell);
        }
    }
    return out;
}

std::optional<BallRack::CollisionHit> BallRack::rayCollideTest(double xStart, double yStart, double xEnd,
                                                               double yEnd) const {
    if (yEnd >= yCollisionLine()) return std::nullopt;
    double slide = slidePosition();
    for (int k = 0; k < 10; ++k) {
        double x = xStart + k * (xEnd - xStart) / 10;
        double y = yStart + k * (yEnd - yStart) / 10 - slide;
        if (auto hit = collisionTest(x, y)) return hit;
    }
    return std::nullopt;
}

int BallRack::length() const { return static_cast<int>(std::max(_grid.size(), _rackLevelData.size())); }

int BallRack::rackSize() const {
    int n = 0;
    for (const auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() != Ball::TYPE_SPARKLY) ++n;
    return n;
}

void BallRack::setDebugBalls(bool) {}

// Shot resolution.

void BallRack::queueEffect(Ball* ball, int effectType, bool dontResetOnFire) {
    if (!ball || ball->state() != Ball::BALL_STATE_RACKED) return;
    int ticks = ticksOf(effectType);
    if (ticks < 0) return;
    double x = ball->nx, y = ball->ny + slidePosition();
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    double& acc = effectType == EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL ? _releaseTriggerTime
                                                                              : _explodeTriggerTime;
    if (EffectManager* em = GameGlobal::effectManager)
        em->queueBallEffect(ball, effectType, acc, x, y, ball->_rackX, ball->_rackY, dontResetOnFire);
    acc += ticks * TICK;
    if (effectType != EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE) ball->setState(Ball::BALL_STATE_REMOVING);
}

void BallRack::insertCollisionBall(Ball* ball, double newX, double newY, int collidedIndexX, int collidedIndexY) {
    int cx = static_cast<int>(newX), cy = static_cast<int>(newY);
    if (cy < 0) cy = 0;
    ensureRows(std::min(cy + 1, rows() + 1));
    Ball* occupant = getBallAt(cx, cy);
    if (occupant && occupant != ball && occupant->name() == Ball::TYPE_SPARKLY) {
        detachBallFromRack(cx, cy, false, false);
        setNumHoles(_numHoles - 1);
        occupant = nullptr;
    }
    bool outside = cx < 0 || cx >= WIDTH || cy >= rows();
    if ((occupant && occupant != ball) || outside) {
        // The cell is taken: the free cell beside the hit ball nearest to the shot instead.
        double sx = ball->nx, sy = ball->ny - slidePosition();
        int best = -1;
        double bestD = 0;
        Cell chosen{};
        for (int k = 0; k < 6; ++k) {
            Cell n = neighbourCell(collidedIndexX, collidedIndexY, k);
            if (n.x < 0 || n.x >= WIDTH || n.y < 0 || n.y > rows()) continue;
            if (getBallAt(n.x, n.y)) continue;
            double dx = cellCentreX(n.x, n.y) - sx, dy = cellCentreY(n.y) - sy;
            double d = dx * dx + dy * dy;
            if (best < 0 || d < bestD) {
                best = k;
                bestD = d;
                chosen = n;
            }
        }
        if (best < 0) {
            log()->error("BallRack::insertCollisionBall: no free cell beside (" + std::to_string(collidedIndexX) +
                         ", " + std::to_string(collidedIndexY) + ")");
            ball->dropBall();
            sendBall(BallEvent::RACK_HIT_MISS, ball);
            return;
        }
        cx = chosen.x;
        cy = chosen.y;
        ensureRows(cy + 1);
    }
    attachBallToRack(ball, cellCentreX(cx, cy), cellCentreY(cy), cx, cy);
    checkNewlyInsertedBall(ball, cx, cy, collidedIndexX, collidedIndexY);
}

void BallRack::insertInTopRow(Ball* ball, double xPosition, double) {
    int column = static_cast<int>(std::floor((xPosition - FIRST_X + HALF) / CELL));
    column = std::clamp(column, 0, WIDTH - 1);
    ensureRows(1);
    if (Ball* occupant = getBallAt(column, 0)) {
        if (occupant->name() == Ball::TYPE_SPARKLY) {
            detachBallFromRack(column, 0, false, false);
            setNumHoles(_numHoles - 1);
        } else {
            log()->error("Trying to insert on top of a non-sparkly ball at (" + std::to_string(column) + ", " +
                         std::to_string(0) + ")");
            takeOut(occupant);
            occupant->remove();
        }
    }
    attachBallToRack(ball, cellCentreX(column, 0), cellCentreY(0), column, 0);
    ball->dynamic = true;
    if (!isUndoing()) checkNewlyInsertedBall(ball, column, 0, 0, 0);
}

void BallRack::spendBeeLaunch() {
    if (GameGlobal::beesAttackingLaunchCount != 0) {
        --GameGlobal::beesAttackingLaunchCount;
        log()->debug("beeAttackingCount: " + std::to_string(GameGlobal::beesAttackingLaunchCount));
    }
}

void BallRack::playFireSound() {
    playSound(GameUtil::getSeededRandom() < 0.5 ? "sfx_fire_02" : "sfx_fire_03");
}

void BallRack::sendScreenShake(double duration, double intensity) {
    ScreenShakeEvent e(ScreenShakeEvent::START_SCREEN_SHAKE, duration, intensity, 1.0 / 30);
    send(e);
}

void BallRack::checkNewlyInsertedBall(Ball* ball, int rackX, int rackY, int collidedIndexX, int collidedIndexY) {
    Ball* touched = getBallAt(collidedIndexX, collidedIndexY);
    if (touched == ball) touched = nullptr;
    _collidedBallDir = {ball->xspd, ball->yspd};
    _explodeTriggerTime = 0;
    bool bonusRound = _gameWorld && _gameWorld->isBonusRound();
    if (bonusRound || _rackDropped) {
        ball->dropBall();
        if (touched) {
            sendBall(BallEvent::RACK_COLLIDED_BALL, touched);
            spendBeeLaunch();
            touched->onCollide(ball);
        }
        BallHitRackEvent hit(1);
        send(hit);
        if (!bonusRound) sendBall(BallEvent::RACK_HIT_MISS, ball);
        _hiveAbove = false;
        return;
    }
    const std::string type = ball->name();
    if (type == Ball::TYPE_LIGHTNING || type == Ball::TYPE_POACHER) return;
    if (type == Ball::TYPE_FIRE || type == Ball::TYPE_STEEL || type == Ball::TYPE_COCONUT) {
        if (type == Ball::TYPE_FIRE) {
            explodeRack(ball, rackX, rackY, NUM_BALLS_TO_EXPLODE_BY_FIRE, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE);
            playFireSound();
        } else if (type == Ball::TYPE_STEEL) {
            explodeRack(ball, rackX, rackY, NUM_BALLS_TO_EXPLODE_BY_STEEL,
                        EffectManager::QUEUED_BALL_EFFECT_STEEL_EXPLODE);
            playFireSound();
        } else {
            explodeRack(ball, rackX, rackY, NUM_BALLS_TO_EXPLODE_BY_COCONUT,
                        EffectManager::QUEUED_BALL_EFFECT_COCONUT_EXPLODE);
            playSound("sfx_coconut");
        }
        spendBeeLaunch();
        return;
    }
    if (type == Ball::TYPE_PAINT) {
        if (touched && touched->color != Ball::COLOR_NONE) {
            paintRack(ball, touched);
            detachBallFromRack(rackX, rackY);
        } else {
            // The pop takes the paint ball off the rack when it fires, so the queue never
            // holds a ball that went back to its pool.
            if (EffectManager* em = GameGlobal::effectManager)
                em->queueBallEffect(ball, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0, ball->nx,
                                    ball->ny + slidePosition(), rackX, rackY);
            sendBall(BallEvent::RACK_HIT_MISS, ball);
        }
        return;
    }
    if (touched) {
        sendBall(BallEvent::RACK_COLLIDED_BALL, touched);
        spendBeeLaunch();
        unsigned detonations = detonations_;
        touched->onCollide(ball);
        // A detonation (TNT) is the shot's outcome: no group search and no miss after the hit.
        if (detonations_ != detonations) {
            _hiveAbove = false;
            return;
        }
        if (_gameWorld && _gameWorld->levelLost()) {
            sendBall(BallEvent::RACK_HIT_MISS, ball);
            if (ball->isRacked()) detachBallFromRack(ball->_rackX, ball->_rackY, false, false);
            else ball->remove();
            return;
        }
    }
    std::vector<Ball*> group = connectedBallList(ball);
    BallHitRackEvent hit(static_cast<unsigned>(group.size()));
    send(hit);
    if (type == Ball::TYPE_RAINBOW && group.size() == 1) {
        ball->dropBall();
        sendBall(BallEvent::RACK_HIT_MISS, ball);
        _hiveAbove = false;
        return;
    }
    if (group.size() >= 3 || (group.size() >= 2 && _hasRainbowBall)) {
        for (Ball* b : group) queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE);
        sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
        ball->setVisible(false);
        playSound("sfx_impact2");
        return;
    }
    if (_hiveAbove && type != Ball::TYPE_RACK_BOMB) {
        if (Ball* hive = ball->getHiveAbove()) hive->onCollide(ball);
        ball->dropBall();
    }
    if (GameGlobal::hasFlag(GameFlags::GAME_FLAG_BUMP_ENABLED)) {
        for (int k = 0; k < 6; ++k)
            if (Ball* n = ball->link(k)) _bumpedBallsThisTurn.push_back(n);
        _bumpedBallsThisTurn.push_back(ball);
        bumpNeighbors(ball, Ball::BUMP_INITIAL_FORCE);
        playSound("sfx_impact1");
    }
    if (!bonusRound) sendBall(BallEvent::RACK_HIT_MISS, ball);
    _hiveAbove = false;
}

std::vector<Ball*> BallRack::connectedBallList(Ball* shot) {
    std::vector<Ball*> list{shot};
    std::unordered_set<Ball*> seen{shot};
    _hasRainbowBall = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Ball* p = list[i];
        for (int k = 0; k < 6; ++k) {
            Ball* n = p->link(k);
            if (!n || n->name() == Ball::TYPE_SPARKLY) continue;
            if (n->color == Ball::COLOR_NONE && p->color != Ball::COLOR_RAINBOW) continue;
            bool rainbow = n->color == Ball::COLOR_RAINBOW || p->color == Ball::COLOR_RAINBOW;
            if (!(n->color == p->color || rainbow || _skipColorMatching)) continue;
            if (seen.count(n)) continue;
            if (rainbow && n->color != p->color) _hasRainbowBall = true;
            seen.insert(n);
            list.push_back(n);
        }
    }
    return list;
}

void BallRack::explodeRack(Ball* ball, double, double, int numToExplode, int effectType, bool screenShake) {
    std::vector<Ball*> list{ball};
    collectBallsToExplode(ball, list, numToExplode, MAX_BALLS_TOP_ROW_EXPLODE + 1);
    for (Ball* b : list) queueEffect(b, effectType);
    BallHitRackEvent hit(static_cast<unsigned>(list.size()));
    send(hit);
    sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
    if (screenShake) sendScreenShake(0.5, 30);
}

bool BallRack::collectBallsToExplode(Ball* center, std::vector<Ball*>& list, int maxBalls, int allowance) {
    int count = static_cast<int>(list.size());
    std::vector<Ball*> taken;
    for (int k = 0; k < 6 && count < maxBalls; ++k) {
        Ball* n = center->link(k);
        if (!n || n->name() == Ball::TYPE_SPARKLY) continue;
        if (n->name() == Ball::TYPE_VINE) {
            if (n->_vineRootBall) n->_vineRootBall->wither();
            continue;
        }
        if (n->name() == Ball::TYPE_STEEL && center->name() != Ball::TYPE_STEEL) continue;
        if (std::find(list.begin(), list.end(), n) != list.end()) continue;
        if (std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
        if (n->_rackY == 0 && allowance != 0) {
            if (allowance == 1) continue;
            --allowance;
        }
        taken.push_back(n);
        ++count;
    }
    if (taken.empty()) return false;
    list.insert(list.end(), taken.begin(), taken.end());
    if (static_cast<int>(list.size()) >= maxBalls) return true;
    for (Ball* t : taken)
        if (collectBallsToExplode(t, list, maxBalls, allowance)) return true;
    return false;
}

void BallRack::bumpNeighbors(Ball* center, double force) {
    for (int k = 0; k < 6; ++k) {
        Ball* n = center->link(k);
        if (!n || n == center) continue;
        if (force > Ball::BUMP_MINIMUM_FORCE) bumpNeighbors(n, force * Ball::BUMP_FORCE_REDUCTION_MULTIPLER);
        double dx = n->nx - center->nx, dy = n->ny - center->ny;
        if (std::isnan(dx) || std::isnan(dy)) continue;
        n->startBallBump(force, dx, dy);
    }
    if (center->physicsMode() == Ball::PHYSICS_BUMPING) center->capBallBumpAccumulatedForce();
}

void BallRack::lightningBlastRack(const std::vector<Cell>& collisionBallList, double duration,
                                  const Vector2& collisionDir) {
    _collidedBallDir = collisionDir;
    double gap = duration / static_cast<double>(collisionBallList.size() + 1);
    double delay = 0;
    for (const Cell& c : collisionBallList) {
        Ball* b = getBallAt(c.x, c.y);
        if (!b) continue;
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE, delay, b->nx,
                                b->ny + slidePosition(), c.x, c.y);
        delay += gap;
    }
}

void BallRack::paintRack(Ball* ball, Ball* collidedBall) {
    if (!collidedBall || collidedBall->color == Ball::COLOR_NONE) {
        sendBall(BallEvent::RACK_HIT_MISS, ball);
        return;
    }
    _skipColorMatching = true;
    std::vector<Ball*> found = connectedBallList(ball);
    _skipColorMatching = false;
    if (!found.empty() && found.front() == ball && ball->color == Ball::COLOR_NONE) found.erase(found.begin());
    if (static_cast<int>(found.size()) > NUM_BALLS_TO_EXPLODE_BY_PAINT) found.resize(NUM_BALLS_TO_EXPLODE_BY_PAINT);
    double delay = 0;
    for (Ball* b : found) {
        if (b->color == Ball::COLOR_NONE) continue;
        b->_paintedColor = collidedBall->color;
        delay += TICK;
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE, delay, b->nx,
                                b->ny + slidePosition(), b->_rackX, b->_rackY);
    }
    BallHitRackEvent hit(static_cast<unsigned>(found.size()));
    send(hit);
    sendBall(BallEvent::RACK_HIT_SUCCESS, ball);
}

void BallRack::bombDetonate(Ball* bombBall, bool shouldRemove, int numBallsToExplode) {
    _explodeTriggerTime = 0;
    _detonatedBomb = bombBall;
    ++detonations_;
    std::vector<Ball*> list{bombBall};
    collectBallsToExplode(bombBall, list, numBallsToExplode, 0);
    int type = shouldRemove ? EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE
                            : EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE;
    for (Ball* b : list) queueEffect(b, type);
    sendBall(BallEvent::RACK_HIT_SUCCESS, bombBall);
    sendScreenShake(0.5, 30);
}

bool BallRack::PropelBallFromProjectile(Ball* ball, bool isSteelHitting) {
    if (!ball) return false;
    if (ball->name() == Ball::TYPE_STEEL && !isSteelHitting) {
        ball->setState(Ball::BALL_STATE_RACKED);
        return false;
    }
    Vector2 dir = _collidedBallDir;
    dir.normalize();
    dir.x += (GameUtil::getSeededRandom() - 0.5) * 0.35;
    dir.y += (GameUtil::getSeededRandom() - 0.5) * 0.35;
    double k = ball->name() == Ball::TYPE_COCONUT || ball->name() == Ball::TYPE_STEEL ? 150 : 450;
    dir.x *= k;
    dir.y *= k;
    // A blasted bomb leaves as a fruit; its own bonus type is left alone, so the pooled bomb
    // falls as itself again on its next use.
    Ball* bonus = nullptr;
    if (ball->name() == Ball::TYPE_RACK_BOMB) {
        if (GameGlobal::ballFactory) bonus = GameGlobal::ballFactory->createBall(Ball::TYPE_FRUIT, ball->color).get();
    } else {
        bonus = ball->spawnBonusBall();
    }
    if (bonus) {
        bonus->projectBall(ball->nx, ball->ny, dir);
        if (auto shared = bonus->self()) {
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(shared);
            if (_rackGroup && !bonus->parent()) _rackGroup->addChild(shared);
        }
    }
    return true;
}

bool BallRack::PropelBallFromBombExplosion(Ball* ball) {
    if (!_detonatedBomb || !ball) return false;
    if (ball->name() == Ball::TYPE_STEEL) {
        ball->setState(Ball::BALL_STATE_RACKED);
        return false;
    }
    return true;
}

// Release, holes and added rows.

unsigned BallRack::releaseIsolatedBalls(bool dontResetOnFire) {
    _releaseTriggerTime = 0;
    const int n = rows();
    std::vector<char> visited(static_cast<size_t>(n * WIDTH), 0);
    std::vector<Cell> stack;
    for (int c = 0; c < WIDTH; ++c) stack.push_back({c, 0});
    while (!stack.empty()) {
        Cell cell = stack.back();
        stack.pop_back();
        if (cell.x < 0 || cell.x >= WIDTH || cell.y < 0 || cell.y >= n) continue;
        char& v = visited[static_cast<size_t>(cell.y * WIDTH + cell.x)];
        Ball* b = _grid[static_cast<size_t>(cell.y)][static_cast<size_t>(cell.x)];
        if (v || !b) continue;
        v = 1;
        if (b->name() == Ball::TYPE_SPARKLY || b->physicsMode() == Ball::PHYSICS_DROPPING) continue;
        stack.push_back({cell.x - 1, cell.y});
        stack.push_back({cell.x + 1, cell.y});
        for (int k : {0, 1, 4, 5}) stack.push_back(neighbourCell(cell.x, cell.y, k));
    }
    unsigned released = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = _grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b || visited[static_cast<size_t>(r * WIDTH + c)] || b->name() == Ball::TYPE_SPARKLY) continue;
            if (b->state() != Ball::BALL_STATE_RACKED) continue;
            queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL, dontResetOnFire);
            ++released;
        }
    return released;
}

unsigned BallRack::countConnectedBalls(Ball* ball, int, int, unsigned count) {
    std::vector<Ball*> stack{ball};
    while (!stack.empty()) {
        Ball* b = stack.back();
        stack.pop_back();
        for (int k = 0; k < 6; ++k) {
            Ball* n = b->link(k);
            if (n && n->state() == Ball::BALL_STATE_RACKED_MARKED) {
                n->setState(Ball::BALL_STATE_RACKED);
                ++count;
                stack.push_back(n);
            }
        }
    }
    return count;
}

unsigned BallRack::countIsolatedBallCount() {
    unsigned marked = 0;
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b && b->name() != Ball::TYPE_SPARKLY && b->state() == Ball::BALL_STATE_RACKED) {
                // Balls waiting for their effect keep their state.
                b->setState(Ball::BALL_STATE_RACKED_MARKED);
                ++marked;
            }
    unsigned held = 0;
    if (rows() > 0)
        for (Ball* b : _grid[0])
            if (b && b->state() == Ball::BALL_STATE_RACKED_MARKED) {
                b->setState(Ball::BALL_STATE_RACKED);
                held = countConnectedBalls(b, b->_rackX, b->_rackY, held + 1);
            }
    unsigned loose = marked - held;
    if (loose != 0)
        for (auto& row : _grid)
            for (Ball* b : row)
                if (b && b->state() == Ball::BALL_STATE_RACKED_MARKED) b->setState(Ball::BALL_STATE_RACKED);
    return loose;
}

void BallRack::releaseBall(Ball* ball, int, int) {
    if (ball) ball->dropBall();
}

void BallRack::setNumHoles(int value) {
    _numHoles = value;
    if (value < WIN_HOLES || !_gameWorld || _gameWorld->levelWon() || _gameWorld->gameOver()) return;
    playSound("sfx_level_Completed");
    if (!_bonusRewarded) {
        _bonusRewarded = true;
        if (GameScoreManager* score = _gameWorld->scoreManager()) {
            score->setLevelScore(score->levelScore() + WIN_BONUS);
            ScoreEvent e(static_cast<unsigned>(score->levelScore()), WIN_BONUS);
            send(e);
        }
    }
    sendGame(GameEvent::LEVEL_WON);
}

Ball* BallRack::createSparkly() {
    Ball* sparkly = makeBall(Ball::TYPE_SPARKLY, Ball::COLOR_NONE);
    sparkly->dynamic = true;
    setNumHoles(_numHoles + 1);
    return sparkly;
}

void BallRack::removeBallsFromTopRow(int numBallsToRemove) {
    int n = numBallsToRemove;
    if (_numHoles + n >= WIN_HOLES) n = WIN_HOLES - 1 - _numHoles;
    if (n <= 0 || rows() == 0) return;
    int real = 0;
    for (Ball* b : _grid[0])
        if (b && b->name() != Ball::TYPE_SPARKLY) ++real;
    n = std::min(n, real);
    // Each draw opens a cell or hits one already open; the count of real balls bounds it.
    for (int opened = 0; opened < n;) {
        int column = std::min(WIDTH - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * WIDTH)));
        Ball* b = getBallAt(column, 0);
        if (b && b->name() != Ball::TYPE_SPARKLY) {
            detachBallFromRack(column, 0);
            ++opened;
        }
    }
}

void BallRack::dropRack() {
    // Once per rack: the world's flag may be set true again.
    if (_rackDropped) return;
    sendGame(GameEvent::RACK_DROPPED);
    _rackDropped = true;
    if (GameGlobal::onFireState == 2) sendGame(GameEvent::ON_FIRE_ENDED);
    if (GameGlobal::smokeStarted) sendGame(GameEvent::ON_SMOKING_ENDED);
    int counted = 0;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < WIDTH; ++c) {
            Ball* b = _grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!b) continue;
            ++counted;
            if (r == 0 && b->name() == Ball::TYPE_SPARKLY) {
                takeOut(b);
                b->remove();
            } else {
                queueEffect(b, EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL);
            }
        }
    if (counted < WIDTH && _gameWorld) _gameWorld->setGameOver(true);
}

void BallRack::onTurnComplete() {
    if (_rowAdderDirtyFlag) {
        releaseIsolatedBalls();
        witherCachedVines();
        validateBallRackXY();
        _rowAdderDirtyFlag = false;
        _rowAdderCountThisTurn = 0;
        if (_gameWorld) _gameWorld->setRowAdderBusy(false);
    }
    calculateActiveRows();
}

void BallRack::adderHazardAddRowToRack(int adderRackY, Ball*, bool debug) {
    _rowAdderDirtyFlag = true;
    ++_rowAdderCountThisTurn;
    if (_gameWorld) _gameWorld->setRowAdderBusy(true);
    if (debug) {
        log()->debug("add row to rack start - adderHazardAddRowToRack");
        dumpRackData(adderRackY - 1);
    }
    if (adderRackY <= 0 || adderRackY >= rows()) {
        log()->error("BackRack.addRowToRack:  An Adder Hazard cannot be on the top row.   adderRackY =  " +
                     std::to_string(adderRackY));
        return;
    }
    _grid.emplace_back(WIDTH, nullptr);
    for (int r = rows() - 1; r >= adderRackY + 1; --r)
        for (int c = 0; c < WIDTH; ++c)
            if (getBallAt(c, r - 1)) moveBallInRack(r - 1, c, r, c, false, adderRackY);
    boardSlide(true);
    if (GameGlobal::gameScene) GameGlobal::gameScene->setCanFire(false);
    for (Ball* root : getBallsOfType(Ball::TYPE_VINE_ROOT))
        if (auto* vr = dynamic_cast<VineRootBall*>(root)) vr->witherVinesWithBrokenLinks();
    int chance = LevelServices::get().getInt("gameSetting", "allOneColorAdderRow", 15);
    std::string rowColor;
    if (GameUtil::getSeededRandom() * 100 <= chance) rowColor = randomColor();
    double desired = getDesiredSlidePosition();
    for (int c = 0; c < WIDTH; ++c) {
        std::string color = rowColor.empty() ? randomColor() : rowColor;
        Ball* b = makeBall(Ball::TYPE_STANDARD, color);
        b->_rackX = c;
        b->_rackY = adderRackY;
        b->setVisible(false);
        attachBallToRack(b, cellCentreX(c, adderRackY), cellCentreY(adderRackY), c, adderRackY);
        b->_undoType = Ball::BALL_UNDO_ADDED;
        if (GameGlobal::gameRackUndoManager) GameGlobal::gameRackUndoManager->pushBall(b);
        if (EffectManager* em = GameGlobal::effectManager)
            em->queueBallEffect(b, EffectManager::QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD, 0.052 * c,
                                cellCentreX(c, adderRackY), cellCentreY(adderRackY) + desired, c, adderRackY);
        if (c == WIDTH - 1) b->_lastAdd = true;
    }
    for (int r = std::max(0, adderRackY - 1); r < rows(); ++r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) removeNeighborLinks(b);
    for (int r = std::max(0, adderRackY - 1); r < rows(); ++r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) linkBall(b);
    boardSlide(true);
    if (_rowAdderCountThisTurn > 0) --_rowAdderCountThisTurn;
    if (debug) {
        log()->debug("end of adderHazardAddRowToRack");
        dumpRackData(adderRackY - 1);
    }
}

void BallRack::witherCachedVines() {
    auto roots = std::move(_vineWitherArray);
    _vineWitherArray.clear();
    for (VineRootBall* root : roots)
        if (root) root->wither();
}

void BallRack::pushToVineWitherArray(VineRootBall* vineBall) { _vineWitherArray.push_back(vineBall); }

void BallRack::addRowToTop() {
    std::vector<Ball*> all;
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b) all.push_back(b);
    for (Ball* b : all) removeNeighborLinks(b);
    _grid.insert(_grid.begin(), std::vector<Ball*>(WIDTH, nullptr));
    for (Ball* b : all) {
        int oldY = b->_rackY;
        b->_rackY = oldY + 1;
        _grid[static_cast<size_t>(b->_rackY)][static_cast<size_t>(b->_rackX)] = b;
        double shift = (b->_rackY & 1) ? HALF : -HALF;
        b->setPosition2D(b->nx + shift, b->ny + rowPitch());
    }
    _lastRowY += rowPitch();
    // The old top row's placeholders become plain balls, the new top row is full.
    for (int c = 0; c < WIDTH; ++c) {
        Ball* b = _grid.size() > 1 ? _grid[1][static_cast<size_t>(c)] : nullptr;
        if (b && b->name() == Ball::TYPE_SPARKLY) {
            takeOut(b);
            b->remove();
            Ball* made = makeBall(Ball::TYPE_STANDARD, randomColor());
            attachBallToRack(made, cellCentreX(c, 1), cellCentreY(1), c, 1);
        }
    }
    for (int c = 0; c < WIDTH; ++c) {
        Ball* made = makeBall(Ball::TYPE_STANDARD, randomColor());
        attachBallToRack(made, cellCentreX(c, 0), cellCentreY(0), c, 0);
    }
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b) linkBall(b);
    // No win test: a full top row has no hole.
    _numHoles = 0;
    boardSlide(false);
}

void BallRack::removeTopRow() {
    if (rows() == 0) return;
    for (int c = 0; c < WIDTH; ++c)
        if (Ball* b = _grid[0][static_cast<size_t>(c)]) {
            takeOut(b);
            b->remove();
        }
    std::vector<Ball*> all;
    for (auto& row : _grid)
        for (Ball* b : row)
            if (b) all.push_back(b);
    for (Ball* b : all) removeNeighborLinks(b);
    _grid.erase(_grid.begin());
    for (Ball* b : all) {
        b->_rackY -= 1;
        double shift = (b->_rackY & 1) ? HALF : -HALF;
        b->setPosition2D(b->nx + shift, b->ny - rowPitch());
    }
    _lastRowY -= rowPitch();
    for (Ball* b : all) linkBall(b);
    int holes = 0;
    if (rows() == 0) ensureRows(1);
    for (int c = 0; c < WIDTH; ++c)
        if (!_grid[0][static_cast<size_t>(c)]) {
            Ball* s = makeBall(Ball::TYPE_SPARKLY, Ball::COLOR_NONE);
            s->dynamic = true;
            attachBallToRack(s, cellCentreX(c, 0), cellCentreY(0), c, 0);
            ++holes;
        } else if (_grid[0][static_cast<size_t>(c)]->name() == Ball::TYPE_SPARKLY) {
            ++holes;
        }
    _numHoles = holes;
    boardSlide(false);
}

void BallRack::insertRandomBalls() {
    std::vector<Ball*> plain = getBallsOfType(Ball::TYPE_STANDARD);
    if (plain.empty() || rows() == 0) return;
    Ball* target = nullptr;
    // A few random picks, then the first plain ball: never an endless search.
    for (int attempt = 0; attempt < 100 && !target; ++attempt) {
        int c = std::min(WIDTH - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * WIDTH)));
        int r = std::min(rows() - 1, static_cast<int>(std::floor(GameUtil::getSeededRandom() * rows())));
        Ball* b = getBallAt(c, r);
        if (b && b->name() == Ball::TYPE_STANDARD) target = b;
    }
    if (!target) target = plain.front();
    int draw = static_cast<int>(std::floor(GameUtil::getSeededRandom() * 100));
    std::string type = draw > 80   ? Ball::TYPE_STEEL
                       : draw > 60 ? Ball::TYPE_RACK_BOMB
                       : draw > 40 ? Ball::TYPE_COCONUT
                       : draw > 15 ? Ball::TYPE_POACHER
                                   : Ball::TYPE_SPAWNER;
    int rx = target->_rackX, ry = target->_rackY;
    double px = target->nx, py = target->ny;
    detachBallFromRack(rx, ry, false, false);
    Ball* made = makeBall(type, Ball::COLOR_NONE);
    attachBallToRack(made, px, py, rx, ry);
}

// Slide and visible rows.

void BallRack::calculateActiveRows() {
    int active = 0;
    for (int r = 0; r < std::min(length(), rows()); ++r) {
        bool any = false;
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b && b->name() != Ball::TYPE_SPARKLY) any = true;
        if (any) ++active;
    }
    _activeRows = active;
}

int BallRack::visibleRows() const {
    auto* root = pellix::Pellix::current();
    bool tall = root && root->tallFactor != 1;
    if (!tall || _activeRows <= MAX_VISIBLE_ROWS) return MAX_VISIBLE_ROWS;
    if (_activeRows == 9) return 9;
    return MAX_VISIBLE_ROWS + static_cast<int>(std::floor(root->extraHeight / CELL));
}

double BallRack::getDesiredSlidePosition() const {
    auto* root = pellix::Pellix::current();
    bool tall = root && root->tallFactor != 1;
    int visible = visibleRows();
    double allowance = 0;
    if (tall && _activeRows > visible)
        allowance = _activeRows == visible + 1 ? root->extraHeight / 2 : root->extraHeight;
    int lowest = -1;
    for (int r = rows() - 1; r >= 0 && lowest < 0; --r)
        for (Ball* b : _grid[static_cast<size_t>(r)])
            if (b) {
                lowest = r;
                break;
            }
    double desired;
    if (lowest >= 0) {
        desired = std::trunc(std::min(allowance, (visible - lowest - 1) * rowPitch()));
        if (lowest >= visible) desired += 31;
        double below = FIRST_Y + (lowest + 1) * rowPitch();
        if (below < _lastRowY) const_cast<BallRack*>(this)->_lastRowY = below;
    } else {
        desired = std::trunc(allowance);
    }
    return desired;
}

double BallRack::slidePosition() const { return _rackGroup ? _rackGroup->y() : 0; }

void BallRack::setSlidePosition(double value) {
    if (_rackGroup) _rackGroup->setY(static_cast<float>(value));
    GameGlobal::rackCurrentY = value;
}

bool BallRack::canFire() const { return !_boardSliding && !_cloudShocking && !_hopperSubInProgress; }

double BallRack::yCollisionLine() const { return _lastRowY - slidePosition(); }

bool BallRack::isTop() const { return _activeRows <= visibleRows(); }

double BallRack::boardSlide(bool slideIn, double waitDuration) {
    if (_boardSliding || _editorMode) return 0;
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
    if (_rackGroup) _rackGroup->dynamic = true;
    _slideDesiredY = desired;
    double duration = std::abs(desired - current) / rowPitch() * 0.2;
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

void BallRack::boardSlideComplete() {
    _boardSliding = false;
    if (_rackGroup) _rackGroup->dynamic = false;
    if (_monkeySlide) {
        _monkeySlide = false;
        sendGame(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE);
    }
    if (GameGlobal::gameScene) GameGlobal::gameScene->redrawGuide();
}

bool BallRack::boardPeak() {
    if (_boardSliding || slidePosition() == 0) return false;
    _boardSliding = true;
    if (_rackGroup) _rackGroup->dynamic = true;
    double origin = slidePosition();
    _slideDesiredY = 0;
    peekStep(0, false, origin);
    return true;
}

void BallRack::peekStep(double target, bool back, double origin) {
    auto alive = alive_.watch();
    GameObject::runProgressTween(0.1, nullptr, [this, alive, target, back, origin] {
        if (!alive) return;
        double pos = slidePosition();
        int diff = static_cast<int>(std::trunc(target - pos));
        bool reached = diff == 0;
        if (!reached) {
            int move = diff >> 2;
            if (move == 0 && diff > 0) move = 1;
            setSlidePosition(pos + move);
        }
        sendBall(BallEvent::RACK_CHANGED, nullptr);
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
