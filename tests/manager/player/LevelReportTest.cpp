/*
 * Puts a level world into a finished state, without playing it, and checks the statistics that
 * levelEndedStats issues. The fixture builds level 12 from a small table, and the test services
 * collect the calls the world makes. report() replays those calls through StatsTrackingManager and
 * reads the resulting queue as text, so names, values and order are compared together. Each test
 * clears the collected calls before it sets the score and the result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/RunningLevel.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "scene/GameScene.h"

namespace {

using namespace pondaro;
using nlohmann::json;

// The level's end report as the level world issues it, through the vocabulary, in the order
// the records are queued.
// The meta game reads the level under test, as the start-up joins it to the running one.
struct WorldLevel : RunningLevel {
    // Both answers come from GameGlobal::world at the time of the call: with a null world no level
    // runs and the name is empty.
    bool running() const override { return GameGlobal::world != nullptr; }
    std::string levelName() const override { return GameGlobal::world ? GameGlobal::world->levelName() : ""; }
};

class LevelReportTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        json levels = {
            {"game_level", {{"12", gametest::levelRecord(12, {gametest::row("pink"), gametest::row("blue")}, 27)}}}};
        services->resources["level_json"] = levels;
        services->resources["game_hopper"] = {{"game_hopper", json::object()}};
        scene = std::make_shared<GameScene>();
        GameGlobal::gameScene = scene.get();
        undo = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo.get();
        world = std::make_unique<GameWorldLevel>();
        GameGlobal::world = world.get();
        RunningLevel::set(std::make_shared<WorldLevel>());
        // An empty string means the name was accepted. On an error text the fatal assertion leaves
        // SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_EQ(world->setLevelName("LEVEL_12"), "");
        world->initializeLevel();
    }
    void TearDown() override {
        // The world goes first, while the scene and the undo manager set up for it are still
        // alive; the scene pointer is cleared only afterwards.
        world->dispose();
        world.reset();
        GameGlobal::gameScene = nullptr;
        LevelTest::TearDown();
    }
    // Every call the world made, through the vocabulary; the queue as lines.
    std::vector<std::string> report() {
        // The queue is emptied before the replay and statsCalls is only read, so calling this
        // twice gives the same lines instead of doubling them.
        StatsManager::resetForTests();
        for (const auto& [call, args] : services->statsCalls) StatsTrackingManager::record(call, args);
        std::vector<std::string> lines;
        for (const auto& r : StatsManager::queue()) lines.push_back(r.statfunction + " " + r.values.dump());
        return lines;
    }
    std::shared_ptr<GameScene> scene;
    std::unique_ptr<GameRackUndoManager> undo;
    std::unique_ptr<GameWorldLevel> world;
};

TEST_F(LevelReportTest, AWonLevel) {
    services->statsCalls.clear();
    services->bestScore = 23000;
    world->scoreManager()->setLevelScore(30000);
    world->setLevelWon(true);
    world->levelEndedStats();
    // The old best of 23000 stood for 1 star and 30000 earns 2, so new_stars_earned carries "1",
    // "2" and the difference 1. Star 3 is 3000 points further, at 33000. The fps line uses the
    // R"x( form because its text holds a closing bracket followed by a quote, which would end a
    // plain raw string early.
    EXPECT_EQ(report(),
              (std::vector<std::string>{R"(count ["gameplay","12","how_level_ended","points","","2",30000])",
                                        R"(count ["gameplay","12","how_level_ended","stars_earned","","30000",2])",
                                        R"(count ["gameplay","12","how_level_ended","bubbles_left","","30000",-1])",
                                        R"(count ["gameplay","12","how_level_ended","holes_cleared","","30000",0])",
                                        R"(count ["gameplay","12","how_level_ended","new_stars_earned","1","2",1])",
                                        R"(count ["gameplay","12","how_level_ended","points_to_star","","3",3000])",
                                        R"(count ["gameplay","12","how_level_ended","round_timer","","30000",0])",
                                        R"(count ["gameplay","12","how_level_ended","space_bar_swap","","",0])",
                                        R"(count ["gameplay","12","how_level_ended","replay","","",1])",
                                        R"x(count ["performance","fps_level","12","Linux 6.1 (desktop)","","",0])x",
                                        R"(count ["dialog","outro","view","12","","",1])",
                                        R"(count ["gameplay","12","how_level_ended","win","2","",30000])",
                                        R"(milestone ["level_complete_win",12.0])"}));
}

TEST_F(LevelReportTest, ALostLevelNamesItsReason) {
    services->statsCalls.clear();
    world->scoreManager()->setLevelScore(1000);
    world->levelEndedStats(GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER);
    auto lines = report();
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // to a huge position.
    ASSERT_GE(lines.size(), 2u);
    // A loss queues the milestone before the closing count, the reverse of a win. The comparison
    // is exact, including the capital letter of this milestone name.
    EXPECT_EQ(lines[lines.size() - 2], R"(milestone ["Level_complete_loss",12.0])");
    EXPECT_EQ(lines.back(), R"(count ["gameplay","12","how_level_ended","loss","poacher_trap","-1",1000])");
}

} // namespace
