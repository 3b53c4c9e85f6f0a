/*
 * Drives a GameWorldLevel through its life: reading or refusing level data, building the level,
 * play time, end-of-level statistics and disposal. The fixture keeps level records in memory,
 * publishes them through the services' resources and hands a GameScene to the world through
 * GameGlobal. setLevelName reads the level and returns an empty string or a fault text;
 * initializeLevel comes after it and builds the level. Events travel over the scene, where the
 * fixture's listeners gather shot counts and game overs. The last two tests use the scene's own
 * loading and the shipped level files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "game/definition/HopperDef.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/BallRack.h"
#include "game/tasks/TaskQueue.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/debug/Debug.h"
#include "scene/GameScene.h"

namespace {

using namespace pondaro;
using gametest::levelRecord;
using gametest::row;
using nlohmann::json;

class GameWorldLevelTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        levels = {{"game_level", json::object()}};
        addLevel(12, levelRecord(12, {row("pink"), row("orange"), row("blue")}, 27));
        services->resources["game_hopper"] = {{"game_hopper", json::object()}};
        scene = std::make_shared<GameScene>();
        GameGlobal::gameScene = scene.get();
        undo = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo.get();
        scene->addEventListener(GameEvent::BUBBLE_COUNT_CHANGED,
                                [this](platform::Event& e) { counts.push_back(static_cast<GameEvent&>(e).value()); });
        scene->addEventListener(GameEvent::GAME_OVER, [this](platform::Event&) { ++gameOvers; });
    }
    void TearDown() override {
        // The world is disposed while the scene is still in GameGlobal. After
        // DisposeReleasesTheLevel this is a second dispose of the same world, so dispose has to
        // tolerate being repeated.
        if (world) world->dispose();
        world.reset();
        GameGlobal::gameScene = nullptr;
        LevelTest::TearDown();
    }
    void addLevel(int n, json rec) {
        levels["game_level"][std::to_string(n)] = std::move(rec);
        services->resources["level_json"] = levels;
    }
    // A world of the level, started.
    GameWorldLevel& start(const std::string& name = "LEVEL_12") {
        // The new world is built before the assignment releases the old one, so tests that start
        // several worlds dispose and reset the old one first; otherwise two would exist at once.
        world = std::make_unique<GameWorldLevel>();
        GameGlobal::world = world.get();
        // ASSERT cannot be used in a function that returns a value, so the start goes on after a
        // fault; use this helper for levels that should load.
        std::string fault = world->setLevelName(name);
        EXPECT_EQ(fault, "");
        world->initializeLevel();
        return *world;
    }
    void launch() {
        BallEvent e(BallEvent::LAUNCHED, nullptr);
        scene->dispatchEvent(e);
    }

    json levels;
    std::shared_ptr<GameScene> scene;
    std::unique_ptr<GameRackUndoManager> undo;
    std::unique_ptr<GameWorldLevel> world;
    std::vector<json> counts;
    int gameOvers = 0;
};

TEST_F(GameWorldLevelTest, LevelStartBuildsTheLevelInOrder) {
    GameGlobal::beesAttacking = true;
    GameGlobal::beesTargetHoneyCounter = 3; // a bee block of the level before
    auto& w = start();
    // The name loses its LEVEL_ prefix, and the experiment key and the statistics below use the
    // short form.
    EXPECT_EQ(w.levelName(), "12");
    EXPECT_EQ(w.bubbleCounter(), 30) << "27 plus ten per cent";
    EXPECT_EQ(counts, (std::vector<json>{30, 30})) << "bubbleCountChanged twice with the same count";
    EXPECT_EQ(w.bubblesLeft(), -1);
    EXPECT_FALSE(GameGlobal::beesAttacking);
    EXPECT_EQ(GameGlobal::beesTargetHoneyCounter, 0) << "the honey counter starts afresh with each level";
    EXPECT_EQ(GameGlobal::ballRack, w.ballRack());
    EXPECT_EQ(GameGlobal::effectManager, w.effectManager());
    EXPECT_EQ(w.effectManager()->rack(), w.ballRack());
    EXPECT_EQ(undo->resetCount(), 2u) << "undo history reset before and after the rack is filled";
    EXPECT_EQ(GameGlobal::currentGameMode, 2) << "the play mode runs when the level start ends";
    EXPECT_NE(GameGlobal::GamePlay, nullptr);
    EXPECT_EQ(GameGlobal::gameFrameCount, 0u);
    EXPECT_EQ(services->experimentsAsked, (std::vector<std::string>{"pondaro_mobile_level_difficulty_12"}));
    EXPECT_EQ(services->statsCalls.back(), (std::pair<std::string, json>{"logLevelStarted", {"12"}}));
    EXPECT_EQ(services->statsSwitches, (std::vector<bool>{false}));
}

TEST_F(GameWorldLevelTest, DifficultyVariantsScaleTheShots) {
    // The count is rounded to the nearest whole number twice: after the ten per cent and again
    // after the variant. With 27, that is 29.7 to 30, then 30 x 0.85 = 25.5 to 26; a single
    // rounding at the end would turn 25.245 into 25. With 32, 35.2 goes down to 35, so the first
    // step does not simply round up. Variants 0, 3, 6 and 11 leave 33 as it is.
    struct Case {
        int file, variant, want;
    } cases[] = {{27, 1, 26}, {32, 2, 32}, {30, 5, 40}, {30, 3, 33},
                 {30, 6, 33}, {30, 0, 33}, {30, 9, 36}, {30, 11, 33}};
    // 27 -> 30 (25.5 rounds up to 26), 32 -> 35 (31.5 to 32), 30 -> 33 (39.6 to 40).
    for (auto& c : cases) {
        addLevel(12, levelRecord(12, {row("pink")}, c.file));
        services->variants["pondaro_mobile_level_difficulty_12"] = c.variant;
        auto& w = start();
        EXPECT_EQ(w.bubbleCounter(), c.want) << c.file << " with variant " << c.variant;
        w.dispose();
        world.reset();
    }
}

TEST_F(GameWorldLevelTest, EndOfLevelFlags) {
    auto& w = start();
    w.setLevelWon(false);
    EXPECT_FALSE(w.ballRack()->rackDropped());
    w.setLevelWon(true);
    EXPECT_TRUE(w.ballRack()->rackDropped());

    w.setGameOverFlag(true);
    EXPECT_EQ(gameOvers, 0) << "setting the flag directly sends nothing";
    // Back to false first, or the setGameOver calls below would find the flag already set and send
    // nothing.
    w.setGameOverFlag(false);
    w.setGameOver(true, 0.5);
    w.setGameOver(true);
    EXPECT_EQ(gameOvers, 1) << "gameOver only on the first call";
    // Clearing sends no event but makes the next game over a first one again, which is why
    // setLevelLost brings the total to 2.
    w.setGameOver(false);
    EXPECT_FALSE(w.gameOver());
    EXPECT_EQ(gameOvers, 1);
    w.setLevelLost(true);
    EXPECT_TRUE(w.gameOver());
    EXPECT_EQ(gameOvers, 2);
}

// The play clock runs on the monotonic clock: a wall-clock jump changes nothing.
TEST_F(GameWorldLevelTest, PlayClockAndAverageFpsOnTheVirtualClock) {
    auto& w = start();
    EXPECT_EQ(w.averageFps(), 0) << "no launch yet";
    // A frame before the first launch adds to gameFrameCount and to the effect updates but not to
    // playFrames, hence the 301 below for a loop of 300.
    w.update(1.0 / 30);
    EXPECT_EQ(w.playFrames(), 0u);
    // These 5000 ms lie before the launch: they count in roundTime, 5000 + 10000 = 15000, but not
    // between playStart and playEnd.
    clock().advance(5000);
    launch();
    for (int i = 0; i < 300; ++i) {
        // 100 groups of 33 + 33 + 34 ms make the 10000 ms, so 300 frames average exactly 30 fps.
        clock().advance(i % 3 == 2 ? 34 : 33); // 300 frames over 10 000 ms
        if (i == 150) clock().setWallOrigin(0);
        w.update(1.0 / 30);
    }
    launch(); // later launches leave the start alone
    EXPECT_EQ(w.playEnd() - w.playStart(), 10000);
    EXPECT_DOUBLE_EQ(w.averageFps(), 30);
    EXPECT_EQ(GameGlobal::gameFrameCount, 301u);
    EXPECT_EQ(w.effectManager()->updateCount(), 301u);
    w.setRoundTime();
    EXPECT_EQ(w.roundTime(), 15000);
}

TEST_F(GameWorldLevelTest, LevelEndAnalytics) {
    // The scores place the star limits: 20000 lacks 3000 and 1000 lacks 22000 of the first star at
    // 23000, 24000 lacks 4000 of the second at 28000, and 33000 has all three, so nothing is left.
    // The increase is the stars gained over best: 23000 is one star, so 40000 gains two. A replay
    // is expected where best is not 0. A won level that ends below the first star is still sent as
    // logGameLost.
    struct Case {
        const char* what;
        unsigned best;
        int score;
        bool won;
        int reason;
        const char* outcome;
        // For logGameWon these are the stars and the score; for logGameLost the reason text, -1
        // and the score. A loss with reason -1 is sent as OutOfBubbles.
        json outcomeArgs;
        bool replay;
        unsigned increase, points;
    } cases[] = {
        {"first clear, three stars", 0, 33000, true, -1, "logGameWon", {3, 33000}, false, 3, 0},
        {"replay from one star to three", 23000, 40000, true, -1, "logGameWon", {3, 40000}, true, 2, 0},
        {"won below the first star", 0, 20000, true, 1, "logGameLost", {"ScoreTooLow", -1, 20000}, false, 0, 3000},
        {"poacher", 0, 24000, false, 2, "logGameLost", {"HitPoacher", -1, 24000}, false, 1, 4000},
        {"low rank", 0, 1000, false, 3, "logGameLost", {"ScoreTooLow", -1, 1000}, false, 0, 22000},
        {"default reason", 0, 1000, false, -1, "logGameLost", {"OutOfBubbles", -1, 1000}, false, 0, 22000},
    };
    for (auto& c : cases) {
        // Cleared for each case so that lastCall cannot find a call of the round before;
        // statsSwitches keeps growing, so its last entry is the one checked.
        services->statsCalls.clear();
        services->bestScore = c.best;
        auto& w = start();
        w.scoreManager()->setLevelScore(c.score);
        if (c.won) w.setLevelWon(true);
        w.levelEndedStats(c.reason);
        const json* outcome = services->lastCall(c.outcome);
        ASSERT_NE(outcome, nullptr) << c.what;
        EXPECT_EQ(*outcome, c.outcomeArgs) << c.what;
        EXPECT_EQ(services->lastCall("logReplay") != nullptr, c.replay) << c.what;
        EXPECT_EQ((*services->lastCall("logRankIncrease"))[1], c.increase) << c.what;
        EXPECT_EQ((*services->lastCall("logPointsToRank"))[1], c.points) << c.what;
        EXPECT_EQ(services->lastCall("logFireCount"), nullptr) << "no fire: not sent";
        EXPECT_EQ(services->statsSwitches.back(), true) << "sending resumes";
        w.dispose();
        world.reset();
    }
}

TEST_F(GameWorldLevelTest, FireCounterAndListenersEndWithTheStats) {
    auto& w = start();
    GameEvent fire(GameEvent::ON_FIRE_START_REQUESTED);
    scene->dispatchEvent(fire);
    scene->dispatchEvent(fire);
    w.levelEndedStats();
    EXPECT_EQ(*services->lastCall("logFireCount"), (json{"12", 2}));
    scene->dispatchEvent(fire);
    EXPECT_EQ(w.fireCounter(), 2) << "the listener went with the stats";
}

TEST_F(GameWorldLevelTest, CheatCodesOnlyWhileCheatsAreOn) {
    world = std::make_unique<GameWorldLevel>();
    for (const auto& code : GameWorldLevel::CHEAT_CODES) EXPECT_FALSE(pellix::Debug::hasCheatCode(code)) << code;
    world.reset();

    pellix::Debug::IS_DEBUG = true;
    auto& w = start();
    // cheatCodesEnabled may be false even with IS_DEBUG on, so the expectation follows it instead
    // of demanding true.
    EXPECT_EQ(pellix::Debug::hasCheatCode("w"), pellix::Debug::cheatCodesEnabled());
    if (pellix::Debug::cheatCodesEnabled()) {
        EXPECT_TRUE(pellix::Debug::activateCheat("w"));
        EXPECT_EQ(w.ballRack()->numHoles(), 8);
    }
    w.dispose();
    for (const auto& code : GameWorldLevel::CHEAT_CODES) EXPECT_FALSE(pellix::Debug::hasCheatCode(code)) << code;
}

TEST_F(GameWorldLevelTest, PowerUpHooksSendTheirEvents) {
    std::vector<std::pair<std::string, json>> sent;
    for (const auto& type : {GameEvent::EXTRA_FIRE_SHOT, GameEvent::SCROLL_PEAK, GameEvent::PRECISION_GUIDE,
                             GameEvent::BIRD_ATTACK_RACKED_BALL, GameEvent::DISABLE_POACHER_TRAPS})
        scene->addEventListener(
            type, [&sent](platform::Event& e) { sent.emplace_back(e.type(), static_cast<GameEvent&>(e).value()); });
    world = std::make_unique<GameWorldLevel>();
    GameGlobal::world = world.get();
    world->useExtraFireShot();
    world->useSpawnerDrop(true);
    EXPECT_TRUE(sent.empty()) << "no rack, no pin rack: the guards hold";
    ASSERT_EQ(world->setLevelName("12"), "");
    world->initializeLevel();
    world->useExtraFireShot();
    world->useVinesDrop(true);
    world->usePoacherDrop();
    world->useBeeBlock();
    EXPECT_EQ(GameGlobal::beesTargetHoneyCounter, 3);
    world->useUndoShot();
    EXPECT_TRUE(services->sounds.empty()) << "nothing to undo: no sound";
    // Five hooks but three events: fire shot, vines and poacher drop, in call order, so sent[1] is
    // the vines. The bee block shows in the honey counter instead, and the undo finds nothing to
    // undo.
    ASSERT_EQ(sent.size(), 3u);
    // nlohmann reads a list of pairs that each start with a string as an object, so this is a
    // record, while json{"12", 2} in the fire counter test is an array.
    EXPECT_EQ(sent[1].second, (json{{"ballType", "vineroot_ball"}, {"impulseBuy", true}}));
}

TEST_F(GameWorldLevelTest, BadOrMissingLevelIsRefusedWithItsNumber) {
    json bad = levelRecord(12, {row("pink")});
    bad["rackData"][0].erase(0);
    addLevel(12, bad);
    world = std::make_unique<GameWorldLevel>();
    GameGlobal::world = world.get();
    // No path is set for level_json here, so the text begins with the level number; the next test
    // sets paths and gets them in front.
    EXPECT_EQ(world->setLevelName("LEVEL_12"), "level 12: row 0 has 10 cells, not 11");
    EXPECT_EQ(world->levelDef(), nullptr);
    EXPECT_EQ(GameGlobal::ballFactory, nullptr) << "nothing of the level is built";
    EXPECT_EQ(world->setLevelName("LEVEL_99"), "level 99: no such level in the level file");
    services->resources.erase("level_json");
    EXPECT_EQ(world->setLevelName("LEVEL_12"), "level 12: the level file is not loaded");
}

TEST_F(GameWorldLevelTest, ARefusedLevelNamesTheFileThatHoldsTheFault) {
    services->paths = {{"level_json", "data/levels_1_to_100.json"}, {"game_hopper", "data/game_hopper.json"}};
    json bad = levelRecord(12, {row("pink")});
    // One below the smallest 32-bit integer, as the 1e20 further down lies above the largest: the
    // range must be checked before a value is narrowed to int, since converting 1e20 to int is
    // undefined.
    bad["numBirds"] = -2147483649LL;
    addLevel(12, bad);
    // Level 13 itself is well formed; its fault lies in the hopper record h13 that it names, so
    // the message has to point to the hopper file and not to the level file.
    json hopped = levelRecord(13, {row("pink")});
    hopped["hopperName"] = "h13";
    addLevel(13, hopped);
    services->resources["game_hopper"] = {
        {"game_hopper", {{"h13", {{"ballCount", 1e20}, {"ballList", {{{"type", "ball"}, {"color", "pink"}}}}}}}}};
    world = std::make_unique<GameWorldLevel>();
    GameGlobal::world = world.get();
    EXPECT_EQ(world->setLevelName("LEVEL_12"),
              "data/levels_1_to_100.json: level 12: \"numBirds\" is not a whole number from 0 to 3");
    EXPECT_EQ(world->setLevelName("LEVEL_13"), "data/game_hopper.json: level 13: hopper \"h13\": \"ballCount\" is not "
                                               "a whole number from 0 to 2147483647");
}

TEST_F(GameWorldLevelTest, DisposeReleasesTheLevel) {
    auto& w = start();
    w.dispose();
    EXPECT_EQ(GameGlobal::ballRack, nullptr);
    EXPECT_EQ(GameGlobal::effectManager, nullptr);
    EXPECT_EQ(GameGlobal::ballFactory, nullptr);
    EXPECT_EQ(w.levelDef(), nullptr);
    EXPECT_EQ(w.taskQueue(), nullptr);
    launch(); // the play-clock listener is gone with the world
    w.update(0.1);
    EXPECT_EQ(w.playFrames(), 0u);
}

TEST(GameWorldGeometryTest, ScreenShapeValues) {
    gametest::resetAll();
    EXPECT_EQ(GameWorldLevel::MONKEY_Y(), 717);
    EXPECT_EQ(GameWorldLevel::HOPPER_BALL_Y(), 933);
    EXPECT_EQ(GameWorldLevel::WORLD_HEIGHT(), 930);
    EXPECT_EQ(GameWorldLevel::Y_COLLISIONLINE(), 459);
    // Ties the squared constant to the radius, so that a change to one without the other fails
    // here.
    EXPECT_DOUBLE_EQ(GameWorldLevel::BALL_RADIUS * GameWorldLevel::BALL_RADIUS, GameWorldLevel::BALL_RADIUS_SQUARED);
}

} // namespace

namespace {

using namespace pondaro;

// A level that cannot be read leaves nothing behind in the scene: the map is asked for instead.
TEST_F(GameWorldLevelTest, SceneRefusesABadLevelAndKeepsNothing) {
    json bad = levelRecord(12, {row("pink")});
    bad["star_values"] = {3, 2, 1};
    addLevel(12, bad);
    EXPECT_FALSE(scene->loadLevelOrLeave("LEVEL_12"));
    EXPECT_EQ(scene->world(), nullptr);
    EXPECT_EQ(GameGlobal::world, nullptr);
    EXPECT_EQ(GameGlobal::ballFactory, nullptr);
    // The request for the map waits in the main loop; running it here keeps it out of the next
    // test.
    platform::MainLoop::instance().drain(); // no shell in the test: the map request finds no GameMain

    addLevel(12, levelRecord(12, {row("pink")}));
    EXPECT_TRUE(scene->loadLevelOrLeave("LEVEL_12"));
    ASSERT_NE(scene->world(), nullptr);
    EXPECT_EQ(GameGlobal::world, scene->world());
    // This world belongs to the scene and the fixture's own pointer is null, so TearDown would not
    // dispose it.
    scene->world()->dispose();
}

} // namespace

namespace {

using namespace pondaro;

// Every shipped level starts in a world and fills its launch queue with shots of its colours.
TEST_F(GameWorldLevelTest, AllShippedLevelsStartAndFillTheirQueues) {
    std::string dir = std::string(PONDARO_SOURCE_DIR) + "/content/data/";
    services->resources["level_json"] = json::parse(gametest::readFile(dir + "levels_1_to_100.json"));
    services->resources["game_hopper"] = json::parse(gametest::readFile(dir + "game_hopper.json"));
    for (int n = 1; n <= 100; ++n) {
        world = std::make_unique<GameWorldLevel>();
        GameGlobal::world = world.get();
        ASSERT_EQ(world->setLevelName("LEVEL_" + std::to_string(n)), "") << n;
        world->initializeLevel();
        ASSERT_NE(world->hopperDef(), nullptr) << n;
        std::vector<json> queue;
        world->hopperDef()->initializeQueue(queue, world->bubbleCounter(), true);
        ASSERT_EQ(static_cast<int>(queue.size()), world->bubbleCounter()) << n;
        // Asked anew for each level, because dispose clears ballFactory and the next level sets
        // its own.
        auto colors = GameGlobal::ballFactory->getBallColorsInUse();
        for (auto& e : queue) {
            ASSERT_NE(e["type"], "random") << n;
            // Entries of other types, and balls of colour none, are not looked up among the
            // factory's colours.
            if (e["type"] == "ball" && e["color"] != "none") {
                EXPECT_NE(std::find(colors.begin(), colors.end(), e["color"].get<std::string>()), colors.end())
                    << "level " << n << ": " << e.dump();
            }
        }
        world->dispose();
        world.reset();
    }
}

} // namespace
