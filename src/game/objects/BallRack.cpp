/*
 * Builds a level's rack from a table of words, one word per cell, and tears it down again. Each
 * word is turned into a ball type and colour, and the ball is attached to the grid at its cell;
 * work that needs the full board waits until every row is filled. Three scene events are passed on
 * to the release and shot parts for as long as the rack listens. The scene's bus is touched again
 * at teardown only if it is still the current level's bus.
 */
#include "game/objects/BallRack.h"

#include <unordered_set>

#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/objects/Ball.h"
#include "game/objects/GameObject.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {

const auto& log() {
    static const auto l = qdk::Logger::getLogger<BallRack>();
    return l;
}

// Words that are themselves ball type names: populateRack uses them unchanged as the type and
// gives the ball no colour. A word missing here that is no standard ball falls through to the
// warning and becomes a random ball.
const std::unordered_set<std::string>& specialWords() {
    static const std::unordered_set<std::string> words = {
        "steel_ball", "spawner_ball",  "mega_spawner_ball", "hive_ball",          "poacher_ball",
        "coconut",    "adder_ball",    "vineroot_ball",     "rotator_one_l_ball", "rotator_one_r_ball",
        "tnt_ball",   "rackbomb_ball", "cloud_ball",        "rowRammer_ball"};
    return words;
}

} // namespace

// Construction and lifecycle.

BallRack::BallRack(GameWorldLevel* gameWorld)
    : _gameWorld(gameWorld), grid_(*this), shots_(*this, gameWorld), release_(*this, gameWorld), slide_(*this) {
    // Without a scene nothing is subscribed and listenScene_ stays null, which the destructor and
    // cleanup both test.
    if (LevelStage* scene = GameGlobal::gameScene) {
        listenScene_ = &scene->bus();
        // Each handler holds its own copy of this watch and tests it before touching the rack,
        // since the destructor ends the token behind it.
        auto alive = alive_.watch();
        // This listener must stay the first one pushed: cleanup takes off tokens_.front() and
        // means this one.
        tokens_.push_back(
            scene->bus().addEventListener(GameEvent::DISABLE_POACHER_TRAPS, [this, alive](platform::Event&) {
                if (alive) release_.disablePoacherTraps();
            }));
        tokens_.push_back(scene->bus().addEventListener(GameEvent::TURN_COMPLETE, [this, alive](platform::Event&) {
            if (alive) release_.onTurnComplete();
        }));
        tokens_.push_back(scene->bus().addEventListener(BallEvent::LAUNCHED, [this, alive](platform::Event&) {
            if (alive) shots_.clearBumpedBalls();
        }));
    }
}

BallRack::~BallRack() {
    // The stored pointer is only compared until it proves to be the current level's bus; after a
    // level change it may point to a bus that is gone.
    if (listenScene_ && listenScene_ == GameGlobal::levelBus())
        for (const auto& t : tokens_) listenScene_->removeEventListener(t);
    tokens_.clear();
    alive_.end();
}

void BallRack::setRackData(const std::vector<std::vector<std::string>>& data, bool slideIn, bool editorMode,
                           const std::string& levelName) {
    // The words go in first because populateRack reads them back from the grid, and the event goes
    // out last so that its listeners find a filled rack.
    grid_.setLevelData(data);
    _editorMode = editorMode;
    populateRack(slideIn);
    special::sendGame(GameEvent::RACK_INITIALIZED, {{"levelName", levelName}});
}

// Can be run again to rebuild the rack from the words the grid already holds; unlike setRackData
// it sends no event.
void BallRack::populateRack(bool slideIn) {
    const auto& data = grid_.levelData();
    release_.resetForPopulation();
    grid_.startRows(data.size());
    // While the balls are attached the rack is offset by minus one cell per row, so 10 rows give
    // minus 10 cells. The offset returns to 0 after the last row.
    setSlidePosition(-RackGeometry::CELL * static_cast<double>(data.size()));
    std::vector<Ball*> rammers;
    for (size_t r = 0; r < data.size(); ++r) {
        int row = static_cast<int>(r);
        const auto& words = data[r];
        for (int c = 0; c < RackGeometry::WIDTH; ++c) {
            // A row shorter than the rack is padded with open cells, and words beyond the rack's
            // width are ignored.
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
            if (random) color = RackGrid::randomColor();
            Ball* ball;
            if (type == Ball::TYPE_SPARKLY) {
                ball = createSparkly();
            } else {
                // The fallback colour serves only to make the ball; the next line puts the
                // original value back, even an empty one.
                ball = RackGrid::makeBall(type, color.empty() ? "orange" : color);
                ball->color = color;
            }
            ball->_rackX = c;
            ball->_rackY = row;
            // Rammers are only collected here, because their rackInitialized call has to wait
            // until the rows below them exist too.
            if (type == Ball::TYPE_ROW_RAMMER) rammers.push_back(ball);
            attachBallToRack(ball, cellCentreX(c, row), cellCentreY(row), c, row);
            ball->postRackAddInit();
        }
    }
    for (Ball* r : rammers) r->rackInitialized();
    // Multiplies by the row count, not the last index: 12 rows put this 12 pitches past FIRST_Y.
    grid_.setLastRowY(RackGeometry::FIRST_Y + static_cast<double>(data.size()) * rowPitch());
    setSlidePosition(0);
    calculateActiveRows();
    if (slideIn) {
        slide_.setMonkeySlide();
        boardSlide();
    }
}

void BallRack::clearRack() {
    grid_.clear();
    release_.forgetVines();
}

void BallRack::cleanup() {
    // Only the poacher trap listener comes off here; the turn and launch listeners stay until the
    // destructor.
    if (listenScene_ && listenScene_ == GameGlobal::levelBus() && !tokens_.empty())
        listenScene_->removeEventListener(tokens_.front());
    // Raised before the clearing so that code running during it can ask doingCleanup; it is not
    // lowered again.
    _doingCleanup = true;
    clearRack();
}

void BallRack::dispose() {
    grid_.forgetRackedBalls();
    shots_.setCollidedBallDir({});
}

void BallRack::dumpRackData(int rackY) {
    for (const auto& line : grid_.dumpRackLines(rackY)) log()->debug(line);
}

// Compares the recorded cells, not the pointers, so two different balls with the same coordinates
// match. A null on either side gives false.
bool BallRack::ballAtSameRackXY(const Ball* a, const Ball* b) {
    return a && b && a->_rackX == b->_rackX && a->_rackY == b->_rackY;
}

// The drop is left wholly to the ball; the cell arguments are ignored and a null ball does
// nothing.
void BallRack::releaseBall(Ball* ball, int, int) {
    if (ball) ball->dropBall();
}

void BallRack::setDebugBalls(bool) {}

} // namespace pondaro
