// Random shots into every shipped level that has special bubbles, checking the rack after
// each turn: the top row stays full, its placeholders are the hole count, and every racked
// ball sits on its own cell.
#include <set>

#include "game/managers/EffectManager.h"
#include "game/specials/SpecialsFixture.h"
#include "kit/TimerManager.h"
#include "platform/Random.h"

namespace {

using namespace pondaro;

// Plays on the fixture's scene and tweens, but with shipped level data instead of rows written in
// the test. Each turn is a shot, a wait, the turn's end and another wait, and then the rack is
// checked.
class SpecialsFuzzTest : public specialstest::SpecialsTest {
protected:
    // Returns the first broken rule as text, or "" for a whole rack, so that a failing assertion
    // prints what is wrong. A dropped rack counts as whole, because the top-row rule no longer
    // applies to it.
    std::string rackFault() const {
        if (rack->rackDropped()) return "";
        int placeholders = 0;
        std::set<Ball*> seen;
        for (int r = 0; r < rack->length(); ++r)
            for (int c = 0; c < 11; ++c) {
                Ball* b = rack->getBallAt(c, r);
                if (!b) {
                    // A gap is allowed in lower rows, but not in row 0.
                    if (r == 0) return "top-row cell " + std::to_string(c) + " is empty";
                    continue;
                }
                if (r == 0 && b->name() == "sparkly") ++placeholders;
                // The ball's stored cell and the rack's table are two records of the same fact. A
                // move that updates only one of them shows up here.
                if (b->_rackX != c || b->_rackY != r)
                    return b->name() + " at (" + std::to_string(c) + ", " + std::to_string(r) + ") thinks it is at (" +
                           std::to_string(b->_rackX) + ", " + std::to_string(b->_rackY) + ")";
                if (!seen.insert(b).second) return b->name() + " holds two cells";
            }
        if (placeholders != rack->numHoles())
            return std::to_string(placeholders) + " placeholders for " + std::to_string(rack->numHoles()) + " holes";
        return "";
    }

    // A shot of a random colour that sticks in a free cell beside a random racked ball.
    bool shoot() {
        // Pairs of a free cell and a racked ball it touches. A free cell with several such
        // neighbours is listed once for each, so it is picked more often.
        std::vector<std::pair<BallRack::Cell, BallRack::Cell>> spots;
        for (int r = 0; r < rack->length(); ++r)
            for (int c = 0; c < 11; ++c) {
                if (!rack->getBallAt(c, r)) continue;
                for (auto [dx, dy] : {std::pair{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}}) {
                    int nc = c + dx, nr = r + dy;
                    // Row 0 is never a target. There is no lower limit, so a ball in the last row
                    // offers cells one row further down.
                    if (nc < 0 || nc > 10 || nr < 1 || rack->getBallAt(nc, nr)) continue;
                    auto around = rack->getBallsAroundArray(nc, nr);
                    // The offsets cover both row parities and so include one cell below that does
                    // not touch the ball. The rack's own list of neighbours sorts that one out.
                    if (std::find(around.begin(), around.end(), rack->getBallAt(c, r)) == around.end()) continue;
                    spots.push_back({{nc, nr}, {c, r}});
                }
            }
        // Must come before the draw, whose upper bound would otherwise be -1.
        if (spots.empty()) return false;
        auto pick = spots[size_t(platform::Random::nextInt("board", 0, int64_t(spots.size()) - 1))];
        auto ball = GameGlobal::ballFactory->createBall("ball");
        // The ball joins the scene's list first, so that settle() updates it, and the launch is
        // announced before the ball is put into the rack.
        scene->addBallToArray(ball);
        ball->yspd = -1000;
        scene->launch(ball.get());
        rack->insertCollisionBall(ball.get(), pick.first.x, pick.first.y, pick.second.x, pick.second.y);
        return true;
    }

    void settle() {
        // 45 frames are 1.5 s, so the two waits of a turn give tweens, falling balls and timers 3
        // s in all.
        for (int i = 0; i < 45; ++i) {
            GameGlobal::deltaTime = 1.0 / 30;
            tweens.updateAll(1.0 / 30);
            // A copy of the list, because an update may add or remove balls while the loop runs.
            // The check below skips balls that an earlier update has already removed.
            auto live = scene->balls();
            for (auto& b : live)
                if (!b->isRemoved()) b->update(1.0 / 30);
            if (world) world->update(1.0 / 30);
            if (GameGlobal::gameTimer) GameGlobal::gameTimer->onFrame();
        }
    }
};

TEST_F(SpecialsFuzzTest, RandomShotsKeepTheRackWhole) {
    std::string dir = std::string(PONDARO_SOURCE_DIR) + "/content/data/";
    auto levels = nlohmann::json::parse(gametest::readFile(dir + "levels_1_to_100.json"));
    auto hoppers = nlohmann::json::parse(gametest::readFile(dir + "game_hopper.json"));
    // Words that do not make a level special. One word outside this set, anywhere in the rack
    // data, brings the level into the test.
    static const std::set<std::string> plain = {"blue",   "purple", "pink", "orange",    "green",       "navy",
                                                "random", "ball",   "none", "coin_ball", "spoiled_ball"};
    int played = 0;
    for (auto& [key, def] : levels["game_level"].items()) {
        bool special = false;
        for (auto& r : def["rackData"])
            for (auto& w : r) special |= !plain.count(w.get<std::string>());
        if (!special) continue;
        for (uint64_t seed : {1u, 2u, 3u}) {
            // Each pair of seed and level gets its own number as long as level numbers stay below
            // 1000: seed 2 on level 7 gives 2007. A failure can be replayed from the level, seed
            // and turn in its message.
            platform::Random::seed(seed * 1000 + uint64_t(std::stoi(key)));
            services->resources["level_json"] = levels;
            services->resources["game_hopper"] = hoppers;
            // Kept in the fixture's members, so that TearDown still disposes the world when an
            // ASSERT leaves the test halfway.
            world = std::make_shared<GameWorldLevel>();
            GameGlobal::world = world.get();
            ASSERT_EQ(world->setLevelName("LEVEL_" + key), "");
            world->initializeLevel(false);
            rack = world->ballRack();
            GameGlobal::currentGameMode = 2;
            sendGame(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE);
            ASSERT_EQ(rackFault(), "") << "level " << key << " as built";
            for (int turn = 0; turn < 40; ++turn) {
                // A finished level or a dropped rack ends the run early. That is no failure, and
                // the run still counts as played.
                if (world->gameOver() || world->levelWon() || rack->rackDropped()) break;
                if (!shoot()) break;
                settle();
                turnComplete();
                settle();
                ASSERT_EQ(rackFault(), "") << "level " << key << " seed " << seed << " turn " << turn;
            }
            ++played;
            // The scene and tween manager are shared by all runs, so tweens left by this world
            // must go before the next one is built.
            world->dispose();
            world.reset();
            rack = nullptr;
            GameGlobal::world = nullptr;
            tweens.removeAll();
        }
    }
    // Counts runs, not levels. With three seeds each, more than 150 means at least 51 special
    // levels, so a test that found hardly any levels cannot pass unseen.
    EXPECT_GT(played, 150);
}

} // namespace
