/*
 * Builds the small game that board tests run in and gives them tools to drive and observe it.
 * SetUp() makes the scene, tweens and undo manager, publishes them through GameGlobal and starts
 * the event recorder; a test must then call level() before it touches world or rack. From there
 * put() and land() fill cells, fireEffects() plays back queued effects and frame() moves time
 * forward. What happened is read from the rack, from the recorded event lines or from the effect
 * queue.
 */
#pragma once
// A real rack in a real level world, a recording effect queue, an event recorder and a frame
// stepper: what every board test stands on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameTweenManager.h"
#include "logging/LogLines.h"
#include "scene/GameScene.h"

namespace boardtest {

using namespace pondaro;

// The scene with an aim the test sets.
class AimScene : public GameScene {
public:
    void aim(double x1, double y1, double x2, double y2) { _aimingLine = {x1, y1, x2, y2, 90}; }
};

// The effect queue as the rack filled it; nothing fires on its own.
class RecordingEffects : public EffectManager {
public:
    // Entries stay queued until a test clears them or calls fireEffects(), so it can check what
    // was queued before anything acts on it.
    const std::vector<BallEffectEntry>& entries() const { return _ballEffects; }
    void clear() { _ballEffects.clear(); }
};

// Eleven equal words, one for each column of the rack.
inline std::vector<std::string> row(const std::string& w) { return std::vector<std::string>(11, w); }

class BoardTest : public testlog::WithLogLines<gametest::LevelTest> {
protected:
    // The scene must exist before record() adds listeners to it. GameGlobal receives plain
    // pointers, so ownership stays with the fixture.
    void SetUp() override {
        WithLogLines::SetUp();
        scene = std::make_shared<AimScene>();
        GameGlobal::gameScene = scene.get();
        GameGlobal::tweenManager = &tweens;
        undo = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo.get();
        record(types);
    }
    // The world is disposed of first, while the scene and the undo manager still exist, and the
    // base class goes last. A test that never called level() has no world, hence the check.
    void TearDown() override {
        if (world) world->dispose();
        world.reset();
        undo.reset();
        scene.reset();
        WithLogLines::TearDown();
    }

    // A level of these rows, its world, rack and score keeper; the effect queue records.
    void level(std::vector<std::vector<std::string>> rows, bool slideIn = false) {
        // The level data must be in place before setLevelName() looks up LEVEL_1; an empty string
        // from that call means the level was accepted.
        services->resources["level_json"] = {{"game_level", {{"1", gametest::levelRecord(1, rows)}}}};
        services->resources["game_hopper"] = {{"game_hopper", nlohmann::json::object()}};
        world = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world.get();
        ASSERT_EQ(world->setLevelName("LEVEL_1"), "");
        world->initializeLevel(slideIn);
        rack = world->ballRack();
        // Set after initializeLevel(), so the recording queue is the one in use when the test
        // begins. Clearing the queue, the undo history and the events keeps the building of the
        // level out of the test's counts.
        GameGlobal::effectManager = &effects;
        effects.clear();
        undo->gameReset();
        events.clear();
    }

    // Writes each event as one line: its type, then details that depend on its class. A ScoreEvent
    // of type "score" with level score 500 and change 100 becomes "score 500 100"; a BallEvent
    // without a ball leaves just the type. The position is read when the event arrives, so a ball
    // outside the rack shows (-1,-1).
    void record(std::set<std::string> which) {
        for (const auto& t : which)
            scene->addEventListener(t, [this, t](platform::Event& e) {
                std::string line = t;
                if (auto* b = dynamic_cast<BallEvent*>(&e)) {
                    if (b->ball)
                        line += " " + b->ball->name() + "(" + std::to_string(b->ball->_rackX) + "," +
                                std::to_string(b->ball->_rackY) + ")";
                } else if (auto* h = dynamic_cast<BallHitRackEvent*>(&e)) {
                    line += " " + std::to_string(h->count);
                } else if (auto* s = dynamic_cast<ScoreEvent*>(&e)) {
                    line += " " + std::to_string(s->levelScore) + " " + std::to_string(s->deltaScore);
                }
                events.push_back(line);
            });
    }
    // Matches the start of a line, so a type alone finds its events whatever their details. A
    // short prefix can cover several types: "rackHit" matches both rackHitSuccess and rackHitMiss.
    bool sent(const std::string& prefix) const {
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }
    size_t count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // The ball joins the scene's list, which shares ownership of it. That is why put() and land()
    // can return a plain pointer after their own shared_ptr is gone.
    std::shared_ptr<Ball> make(const std::string& type, const std::string& color = "none") {
        auto b = GameGlobal::ballFactory->createBall(type, color);
        scene->addBallToArray(b);
        return b;
    }
    // A ball put straight into a cell.
    Ball* put(const std::string& type, const std::string& color, int c, int r) {
        auto b = make(type, color);
        rack->attachBallToRack(b.get(), BallRack::cellCentreX(c, r), BallRack::cellCentreY(r), c, r);
        return b.get();
    }
    // Lands a shot in a cell beside the ball it touched, as the flight does on arrival.
    Ball* land(const std::string& type, const std::string& color, int c, int r, int hitC, int hitR,
               Vector2 speed = {0, -1000}) {
        auto b = make(type, color);
        b->xspd = speed.x;
        b->yspd = speed.y;
        // Keeps the latest shot alive for the test, even if the scene drops it on landing.
        launched = b;
        BallEvent e(BallEvent::LAUNCHED, b.get());
        // Listeners must hear of the launch before the ball lands, in the order of a real shot.
        scene->dispatchEvent(e);
        rack->insertCollisionBall(b.get(), c, r, hitC, hitR);
        return b.get();
    }

    // The queued effects fire as the effect queue would: blasted and popped balls leave the
    // rack, released ones drop; then a release run.
    void fireEffects() {
        // Works on a copy and empties the queue first, so effects queued while these fire are kept
        // for the next call instead of changing the list being walked.
        auto list = effects.entries();
        effects.clear();
        for (const auto& e : list) {
            Ball* b = e.ball;
            // An earlier entry may already have taken this ball out or put another in its cell.
            // With two entries that remove the same ball, the first one acts and the second is
            // skipped here.
            if (!b || !b->isRacked() || rack->getBallAt(e.rackX, e.rackY) != b) continue;
            switch (e.effectType) {
            case EffectManager::QUEUED_BALL_EFFECT_RELEASE_BALL: b->dropBall(); break;
            case EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE: b->paintBall(); break;
            case EffectManager::QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD: b->setVisible(true); break;
            // Any effect type not named above simply empties the cell.
            default: rack->detachBallFromRack(e.rackX, e.rackY); break;
            }
        }
    }
    void turnComplete() {
        GameEvent e(GameEvent::TURN_COMPLETE);
        scene->dispatchEvent(e);
    }

    // One level frame at 30 fps: tweens, then every live ball.
    void frame(double dt = 1.0 / 30) {
        // Set before anything moves, so code that reads the global step sees the same value as
        // code that is passed dt.
        GameGlobal::deltaTime = dt;
        tweens.updateAll(dt);
        // A copy, because update() can add balls to the scene, as the bonus round does. Such a
        // ball takes its first step in the next frame, and the copied pointers keep balls alive
        // that are removed on the way.
        auto live = scene->balls();
        for (auto& b : live)
            if (!b->isRemoved()) b->update(dt);
        // Runs after all updates and checks again, since a ball may have been removed by its own
        // update or by another's.
        for (auto& b : live)
            if (!b->isRemoved()) b->rendering(dt);
    }
    void frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // Gives one short word for a cell: "-" when empty, the colour of a plain ball such as "pink",
    // otherwise the type name such as "sparkly".
    std::string cellWord(int c, int r) const {
        Ball* b = rack->getBallAt(c, r);
        return b ? (b->name() == "ball" ? b->color : b->name()) : "-";
    }

    std::shared_ptr<AimScene> scene;
    GameTweenManager tweens;
    RecordingEffects effects;
    std::unique_ptr<GameRackUndoManager> undo;
    std::shared_ptr<GameWorldLevel> world;
    // Belongs to world and is null until level() has run.
    BallRack* rack = nullptr;
    std::shared_ptr<Ball> launched;
    std::vector<std::string> events;
    // The types SetUp() listens for. A test interested in another one has to pass it to record()
    // itself, or its count stays 0.
    std::set<std::string> types = {"rackHitSuccess",
                                   "rackHitMiss",
                                   "rackCollidedBall",
                                   "ballHitRack",
                                   "topRowPopped",
                                   "levelWon",
                                   "rackDropped",
                                   "score",
                                   "gameOver",
                                   "startDropping",
                                   "finishedDropping",
                                   "ballInBasket",
                                   "monkeySlideInIsComplete",
                                   "rackInitialized",
                                   "undoStart",
                                   "undoEnd",
                                   "undoMovesEnd",
                                   "startScreenShake",
                                   "bombTicked",
                                   "explode"};
};

} // namespace boardtest
