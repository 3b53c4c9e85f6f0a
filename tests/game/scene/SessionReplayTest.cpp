// A level entered after another one in the same game starts from the random streams that the
// first level left: the simulator replays it exactly when it is given what the game's world noted
// on entry (its replay arguments).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "game/events/BallEvent.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/MenuSession.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "ui/harness/OfflineGameTest.h"

namespace fs = std::filesystem;
using namespace pondaro;

namespace {

// Plays two levels of the running game one after the other and compares the second, turn by turn,
// with what the separate pondaro-sim program prints for the same aims. enter() brings a level to
// the point where it takes shots, play() fires the aims and simulate() runs the tool and parses
// its output. Both sides end as lists of turnText() strings, so a single vector comparison covers
// ball, shots, score, holes and ball count. The replay arguments are read after the second enter()
// and before its first shot.
class SessionReplayTest : public uitest::OfflineGameTest {
protected:
    SessionReplayTest() : OfflineGameTest("session-replay") {}

    // What one shot did, in the simulator's words.
    static std::string turnText(const std::string& ball, int shotsLeft, int score, int holes, int balls) {
        // Both play() and simulate() build their turns here, so a difference between two strings
        // is a difference in the values and never in the wording.
        return "ball " + ball + ": shots left " + std::to_string(shotsLeft) + ", score " + std::to_string(score) +
               ", holes " + std::to_string(holes) + ", balls " + std::to_string(balls);
    }

    // The board counts as at rest only when the rack takes shots, no ball effect is queued and no
    // remaining ball is moving. A missing rack counts as busy, so a wait goes on until there is
    // one.
    bool busy() const {
        BallRack* rack = GameGlobal::ballRack;
        if (!rack || !rack->canFire()) return true;
        if (GameGlobal::effectManager && GameGlobal::effectManager->getNumQueuedBallEffects() > 0) return true;
        // Inactive balls outside the launch arc, such as those resting in the rack, do not hold up
        // the turn; removed balls still in the list are passed over.
        for (const auto& b : GameGlobal::gameScene->balls())
            if (!b->isRemoved() && (b->physicsMode() != Ball::PHYSICS_INACTIVE || b->inLaunchArc())) return true;
        return false;
    }

    // Fires at each aim as soon as the launcher takes a shot, as the simulator does, and notes
    // every turn once everything has come to rest.
    std::vector<std::string> play(const std::vector<double>& aims) {
        // The checks below are EXPECT because gtest's ASSERT macros need a function returning
        // void. The result can be shorter than the aims, since the loop stops when the level ends
        // or the bubbles run out.
        std::vector<std::string> turns;
        GameScene* scene = GameScene::current();
        std::string fired;
        int launches = 0;
        // The ball's name and colour are copied at launch, because the turn is written only after
        // the shot has come to rest. The handler holds references to locals of this call, so it
        // has to be removed before returning.
        auto token = scene->addEventListener(BallEvent::LAUNCHED, [&](platform::Event& e) {
            ++launches;
            auto* ball = static_cast<BallEvent&>(e).ball;
            fired = ball->name() + " " + ball->color;
        });
        for (double aim : aims) {
            GameWorldLevel* world = GameGlobal::world;
            if (world->levelWon() || world->levelLost() || world->gameOver() || world->bubbleCounter() <= 0) break;
            // Aims are degrees, with 90 straight up: the sine is negated because screen y grows
            // downward, so 90 gives about (0, -1) and 60 gives about (0.5, -0.87), up and to the
            // right.
            const double a = aim * 3.14159265358979323846 / 180;
            scene->realMove(std::cos(a), -std::sin(a));
            const int before = launches;
            // launchBall is tried again on each check until the LAUNCHED event raises the count.
            // The count is tested first, so that no second shot is fired once one has gone out.
            EXPECT_TRUE(
                runUntil([&] { return launches > before || (scene->launchBall(false), launches > before); }, 900))
                << "the launcher took no shot at " << aim;
            EXPECT_TRUE(runUntil([&] { return !busy(); }, 900)) << "the shot at " << aim << " did not come to rest";
            turns.push_back(turnText(fired, world->bubbleCounter(), world->scoreManager()->levelScore(),
                                     GameGlobal::ballRack->numHoles(), GameGlobal::ballRack->rackSize()));
        }
        scene->removeEventListener(token);
        return turns;
    }

    // The simulator's turns for the same aims.
    std::vector<std::string> simulate(const std::string& args, const std::vector<double>& aims) {
        // The tool's output goes to a file in the test's own directory, which is then read back
        // line by line.
        const fs::path tool = builtDir() / "pondaro-sim", out = dir_ / "sim.txt";
        std::string list;
        // to_string writes six decimals, so the aims 95 and 60 become "95.000000,60.000000".
        for (double a : aims) list += (list.empty() ? "" : ",") + std::to_string(a);
        // The paths are quoted for the shell, and error output joins the same file, so a failing
        // run shows its message in the test's report.
        const std::string cmd = "'" + tool.string() + "' " + args + " --aim " + list + " > '" + out.string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << gametest_read(out);
        std::vector<std::string> turns;
        std::ifstream in(out);
        std::string line, ball;
        while (std::getline(in, line)) {
            // "turn 3 aim 100.0 ball orange" ... "counters: frames 37, shots left 18, score 460, holes 4, balls 18,
            // ..."
            if (line.rfind("turn ", 0) == 0) ball = line.substr(line.find(' ', line.find(" aim ") + 5) + 1);
            // A turn is complete only at its counters line; the ball remembered from the turn line
            // before it is joined to these numbers.
            if (line.rfind("counters: ", 0) != 0) continue;
            int frames = 0, left = 0, score = 0, holes = 0, balls = 0;
            // The frame count is read only to get past it and takes no part in the comparison.
            std::sscanf(line.c_str(), "counters: frames %d, shots left %d, score %d, holes %d, balls %d", &frames,
                        &left, &score, &holes, &balls);
            turns.push_back(turnText(ball, left, score, holes, balls));
        }
        return turns;
    }

    static std::string gametest_read(const fs::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Into level n from the map, as its intro's Play would.
    void enter(int n) {
        // From a running level the way leads through the map scene. Waiting for gameScene to
        // become null makes sure the old level is gone before the next is asked for.
        if (GameMain::getInstance().currentSceneName() == GameMain::GAME_SCENE) {
            GameMain::getInstance().changeMenu("regionNavigation/regionMenu", GameMain::GAME_MENU_SCENE);
            ASSERT_TRUE(runUntil([] { return GameGlobal::gameScene == nullptr; }, 1200));
            // A condition that is never true simply lets the game run for the whole budget; the
            // false result is expected and ignored.
            runUntil([] { return false; }, 30);
        }
        // The level is chosen by name before the scene change.
        MenuSession::get().selectLevelObj->name = "LEVEL_" + std::to_string(n);
        GameMain::getInstance().changeMenu("", GameMain::GAME_SCENE);
        ASSERT_TRUE(runUntil(
            [n] {
                // The world names the level by its bare number, "2" for "LEVEL_2". The rack must
                // also accept a shot, so that play() can begin at once.
                return GameGlobal::world && GameGlobal::world->levelName() == std::to_string(n) &&
                       GameGlobal::ballRack && GameGlobal::ballRack->canFire();
            },
            1200));
        // Past the first level's tutorial board.
        runUntil([] { return false; }, 90);
        if (menu() == "FTUE/how_to_play") tap(320, 803);
        // Returns at once when no tutorial board is open, so the same path serves every level.
        runUntil([this] { return menu() != "FTUE/how_to_play"; }, 120);
    }
};

TEST_F(SessionReplayTest, ALevelEnteredSecondReplaysTheSameInTheSimulator) {
    if (!fs::exists(builtDir() / "pondaro-sim")) GTEST_SKIP() << "pondaro-sim not built";
    enter(1);
    // These shots matter only for the random draws they use up; their turns are not compared.
    play({90, 80, 100, 67, 120, 60});
    enter(2);
    const std::string args = GameGlobal::world->replayArguments();
    ASSERT_NE(args.find(" --draws board:"), std::string::npos) << args << ": the first level drew from the board";
    const std::vector<double> aims = {95, 60, 120, 88, 35, 140, 75, 105, 50, 130};
    const auto game = play(aims);
    // Makes sure the level did not end after a shot or two, which would leave too little to
    // compare.
    ASSERT_GE(game.size(), 3u);
    EXPECT_EQ(simulate(args, aims), game) << "pondaro-sim " << args;
    // Without what the first level left, the simulator plays another game.
    const std::string fresh = args.substr(0, args.find(" --draws"));
    // Cutting the arguments at " --draws" keeps the rest of them. The mismatch shows that the
    // equality above depends on the noted draws and would not hold for just any run.
    EXPECT_NE(simulate(fresh, aims), game) << "pondaro-sim " << fresh;
}

} // namespace
