// The level's menus and its end: what each menu is given, the outro's win and loss paths (once
// per level), the scroll-peak settlement, the next level at region ends, friends' bubbles and
// the scroll peak itself.
#include "game/scene/SceneTestSupport.h"

#include "game/factory/BallFactory.h"
#include "game/objects/BallRack.h"
#include "game/objects/GameObject.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "scene/LevelSelection.h"
#include "ui/DesperateBuyMenu.h"
#include "ui/OutroMenu.h"
#include "ui/base/LevelMenuAdapter.h"

namespace {

using namespace pondaro;
using scenetest::SceneTest;
using scenetest::textOf;

// Drives a running scene and checks which menu is on show, what data that menu was handed and what
// is settled when a level ends. Most tests enter a level, let the first bubbles settle where that
// matters, call the scene directly and then step frames so that timers and tweens can run. Results
// are read back from the scene, from the recorded service calls and sounds, and from the level
// profile and game globals. Cases that enter a level again dispose of the scene first and clear or
// set anew what they compare, because those records and globals outlive a scene.
class GameSceneFlowTest : public SceneTest {
protected:
    // Counts the recorded service calls named onDialogViewed, which these tests take as the report
    // of a level's end. The count covers everything recorded so far, so a loop over several levels
    // has to clear statsCalls between cases.
    int levelEndReports() const {
        int n = 0;
        for (const auto& [call, args] : services->statsCalls) n += call == "onDialogViewed";
        return n;
    }
    // Falls back to a readable placeholder when no menu is open, so a null menu is not
    // dereferenced and a failed comparison prints text.
    std::string current() const { return scene->curMenu() ? scene->curMenu()->uiName() : "<none>"; }
};

// All cases run in one scene, so each starts by closing the menu the case before it left open.
// What the opened menu receives depends on three things: the menu it replaces, the one-shot flag
// and its own kind.
TEST_F(GameSceneFlowTest, EachMenuIsGivenItsReturnTargetOrItsOwnData) {
    auto& s = enter();
    struct Case {
        const char* what;
        const char* shown; // the menu on show first ("" none)
        bool deactivate;
        const char* opened;
        const char* callerData;
        const char* received;
    };
    const Case cases[] = {
        {"help over pause returns to pause", "pauseMenu/pauseMenu", false, "helpMenu/what", "x", "pauseMenu/pauseMenu"},
        {"with the one-shot flag: no return target", "pauseMenu/pauseMenu", true, "helpMenu/what", "x", "<none>"},
        {"help on its own keeps the caller's data", "", false, "helpMenu/what", "x", "x"},
        {"the outro over the great job keeps the stars", "greatJob/greatJob_monkey", false, "outroMenu/Outro_page", "3",
         "3"},
        {"pause always gets the level's short name", "", false, "pauseMenu/pauseMenu", "x", "12"},
        {"the intro too", "helpMenu/what", false, "introMenu/Intro", "x", "12"},
        {"a menu that does not return keeps the data", "pauseMenu/pauseMenu", false, "confirmationMenu/Do_you_want",
         "x", "x"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        s.changeMenu("");
        // The first menu has to open before the flag is set: changeMenu clears the flag, so the
        // other order would spend it here instead of on the menu under test.
        if (*k.shown) s.changeMenu(k.shown, std::string("first"));
        s.deacitveBackChangeMenu = k.deactivate;
        s.changeMenu(k.opened, std::string(k.callerData));
        ASSERT_NE(menu(k.opened), nullptr);
        // The same menu is opened by several cases, so the last entry is the one that belongs to
        // this opening.
        EXPECT_EQ(textOf(menu(k.opened)->data.back()), k.received);
        EXPECT_FALSE(s.deacitveBackChangeMenu) << "the flag is one-shot";
        EXPECT_EQ(current(), k.opened);
        EXPECT_EQ(menu(k.opened)->view()->parent(), &s);
        // A replaced menu must be detached from the scene, not just covered by the new one.
        if (*k.shown && std::string(k.shown) != k.opened) {
            EXPECT_EQ(menu(k.shown)->view()->parent(), nullptr);
        }
    }
    // After a win's "Next" the selection has moved on: the intro is the next level's, while the
    // level behind it is still the one just won.
    MenuSession::get().selectLevelObj->name = "LEVEL_13";
    s.changeMenu("introMenu/Intro", std::string("x"));
    EXPECT_EQ(textOf(menu("introMenu/Intro")->data.back()), "13");
    s.changeMenu("pauseMenu/pauseMenu", std::string("x"));
    EXPECT_EQ(textOf(menu("pauseMenu/pauseMenu")->data.back()), "12") << "the pause is the running level's";
    s.changeMenu("");
    EXPECT_EQ(current(), "<none>");
    EXPECT_EQ(menu("introMenu/Intro")->view()->parent(), nullptr);
    // A name the scene does not know changes nothing.
    s.changeMenu("pauseMenu/pauseMenu");
    s.changeMenu("noSuchMenu/anything");
    EXPECT_EQ(current(), "pauseMenu/pauseMenu");
}

// Follows one win through its stages: showOutro marks the level complete and opens the great job
// splash at once, and the outro page replaces it after the fade and the wait. Calls made in
// between must change nothing.
TEST_F(GameSceneFlowTest, AWinShowsTheGreatJobAndTwoSecondsLaterTheOutroOnce) {
    // Two peaks in stock make a double charge visible: the first showOutro leaves 1, and a second
    // charge would leave 0.
    LevelProfile::get().setPowerUpStock(LevelProfile::SCROLL_PEAK, 2);
    auto& s = enter();
    settle();
    s.showOutro(30000, true);
    EXPECT_TRUE(s.levelComplete());
    EXPECT_TRUE(s.outroShow());
    EXPECT_EQ(levelEndReports(), 1);
    EXPECT_EQ(current(), "greatJob/greatJob_monkey");
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 1)
        << "the unused peak held at start is taken";
    EXPECT_EQ(soundCount("sfx_level_Success"), 1);
    // Repeats the call as a win and then as a loss. The loss uses the reason that is accepted even
    // with bubbles left, so it is the level having already ended that stops it.
    s.showOutro(30000, true);
    s.showOutro(30000, false, GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER);
    EXPECT_EQ(levelEndReports(), 1) << "a second call reports nothing";
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 1) << "at most one peak per level";
    EXPECT_EQ(soundCount("sfx_level_Fail"), 0);

    // At 30 frames a second 16 frames are about 0.53 s, just past the fade.
    frames(16); // the splash fades in over 0.5 s
    EXPECT_EQ(soundCount("sfx_chimp_06"), 1);
    EXPECT_EQ(current(), "greatJob/greatJob_monkey");
    // 62 frames are about 2.07 s, just past the wait. The check before this line shows that the
    // splash was still up when the wait began.
    frames(62); // then 2 s on the level timer
    EXPECT_EQ(current(), "outroMenu/Outro_page");
    EXPECT_EQ(OutroMenu::VIEW_TYPE, 1);
    // any_cast on a pointer gives null when the stored type differs, so this checks that an
    // unsigned value was passed, not which one.
    EXPECT_NE(std::any_cast<unsigned>(&menu("outroMenu/Outro_page")->data.back()), nullptr) << "the star level";
}

// A refused loss has to leave no trace: no report, no peak taken, no game over flag and no menu.
// An accepted one does all four, and the dialog's text key ends in the reason number.
TEST_F(GameSceneFlowTest, ALossOpensTheDialogOnlyWhenNoBubbleIsLeftOrForAPoacher) {
    struct Case {
        const char* what;
        int left;
        int reason;
        bool opens;
    };
    const Case cases[] = {
        {"out of bubbles", 0, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE, true},
        {"reason 1 while bubbles remain: refused", 4, GameGlobal::GAME_LOST_REASON_OUT_OF_BUBBLE, false},
        {"reason 3 while bubbles remain: refused", 4, GameGlobal::GAME_LOST_REASON_LOW_RANK, false},
        {"a poacher trap, bubbles or not", 4, GameGlobal::GAME_LOST_REASON_SET_UP_PORCHER, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Stocked before the level is entered, because the peak that gets charged is the one held
        // at the start.
        LevelProfile::get().setPowerUpStock(LevelProfile::SCROLL_PEAK, 1);
        auto& s = enter();
        settle();
        setCount(k.left);
        s.showOutro(100, false, k.reason);
        EXPECT_EQ(s.outroShow(), k.opens);
        EXPECT_EQ(levelEndReports(), k.opens ? 1 : 0) << "a refused loss reports no level end";
        EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), k.opens ? 0 : 1);
        EXPECT_EQ(GameGlobal::world->gameOver(), k.opens);
        if (k.opens) {
            EXPECT_EQ(current(), "ranOutBubblesMenu/ranOutBubbles");
            EXPECT_EQ(textOf(menu("ranOutBubblesMenu/ranOutBubbles")->data.back()),
                      "$lose_describe" + std::to_string(k.reason));
            EXPECT_EQ(soundCount("sfx_level_Fail"), 1);
        } else {
            EXPECT_EQ(current(), "<none>");
        }
        scene->dispose();
        scene.reset();
        // The recorders belong to the fixture, not to the scene, so without clearing them the
        // second accepted loss would count two reports and two fail sounds.
        services->statsCalls.clear();
        services->sounds.clear();
        made.clear();
    }
}

TEST_F(GameSceneFlowTest, NoSecondLossDialogWhileTheFirstCountsDown) {
    std::shared_ptr<DesperateBuyMenu> dialog;
    // Registers a factory that builds the real buy dialog and keeps a handle to it, so the test
    // can set its timer by hand instead of waiting for a countdown.
    LevelMenuRegistry::registerMenu(GameScene::RUN_OUT_BUBBLES_UINAME,
                                    [&dialog](const std::string&, const std::string& ui) {
                                        dialog = BaseUI::create<DesperateBuyMenu>(nullptr, ui);
                                        return std::make_shared<LevelMenuAdapter>(dialog);
                                    });
    auto& s = enter();
    settle();
    setCount(0);
    s.showOutro(100, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(levelEndReports(), 1);
    dialog->timerId = 7; // its buy countdown runs
    // Clears the mark of the first outro, so the running countdown is the one thing left that can
    // refuse the next call.
    s.setOutroShow(false);
    s.showOutro(100, false);
    EXPECT_EQ(levelEndReports(), 1) << "the countdown's level end is not reported twice";
    EXPECT_FALSE(s.outroShow());
    // A timer id of -1 means that no countdown runs, so the same call now goes through and the
    // reports rise from 1 to 2.
    dialog->timerId = -1; // declined: the loss goes on
    s.showOutro(100, false);
    EXPECT_EQ(levelEndReports(), 2);
    EXPECT_TRUE(s.outroShow());
}

TEST_F(GameSceneFlowTest, TheRatePromptMarksOnlyAWonFifthOrNinthLevel) {
    struct Case {
        const char* level;
        bool win;
        bool special;
    };
    for (const Case& k : {Case{"LEVEL_5", true, true}, Case{"LEVEL_5", false, false}, Case{"LEVEL_1", true, false}}) {
        SCOPED_TRACE(k.level);
        // Starts from the opposite of the expected value, so a showOutro that leaves the flag
        // alone fails in every case. The loss on level 5 and the win on level 1 must therefore
        // write false over true.
        GlobalValue::hasPassSpecialLevel = !k.special;
        enter(k.level);
        // With bubbles left the loss case would be refused before it got as far as the flag.
        setCount(0);
        scene->showOutro(100, k.win);
        EXPECT_EQ(GlobalValue::hasPassSpecialLevel, k.special);
        scene->dispose();
        scene.reset();
    }
}

TEST_F(GameSceneFlowTest, TheNextLevelStaysInTheRegionOrOpensTheNextUnlessItIsLocked) {
    // Region 1 holds levels 1 and 2, region 2 holds levels 3 and 4. Level 2 is thus the last of
    // its region, and level 4 the last of the map.
    nlohmann::json table = {{"1", {{"1", {{"nameKey", "LEVEL_1"}}}, {"2", {{"nameKey", "LEVEL_2"}}}}},
                            {"2", {{"3", {{"nameKey", "LEVEL_3"}}}, {"4", {{"nameKey", "LEVEL_4"}}}}}};
    struct Case {
        int from;
        bool secondRegionLocked;
        const char* to;
        bool unlockNewRegion;
    };
    // From level 2 the step crosses into region 2 and raises the unlock flag; with that region
    // locked the selection stays on level 2. From level 4 there is nowhere to go, so it stays as
    // well.
    const Case cases[] = {{1, false, "LEVEL_2", false},
                          {2, false, "LEVEL_3", true},
                          {2, true, "LEVEL_2", false},
                          {4, false, "LEVEL_4", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from);
        // Built afresh for each case, so the lock set on the second region does not carry over. An
        // empty string means the table was accepted.
        ASSERT_EQ(LevelSelection::buildRegions(table), "");
        LevelSelection::regions[1]->regionLocked = k.secondRegionLocked;
        std::string error;
        ASSERT_TRUE(LevelSelection::selectLevel(k.from, error)) << error;
        // Set to true beforehand, so the cases that expect false show that setNextLevel writes the
        // flag itself.
        MenuSession::get().unlockNewRegion = true;
        // This scene is not entered: setNextLevel works from the selection and the session alone.
        GameScene s;
        s.setNextLevel();
        EXPECT_EQ(MenuSession::get().selectLevelObj->name, k.to);
        EXPECT_EQ(MenuSession::get().unlockNewRegion, k.unlockNewRegion);
    }
    std::string error;
    EXPECT_FALSE(LevelSelection::selectLevel(9, error));
    EXPECT_EQ(error, "no region of the map holds level 9");
    EXPECT_NE(LevelSelection::buildRegions(nlohmann::json::array()), "");
}

TEST_F(GameSceneFlowTest, FriendsBubblesReplaceOnlyAPlainBallAndStrangeOnesAreRefused) {
    auto& s = enter();
    settle();
    const std::string colour = GameGlobal::ballFactory->getBallColorsInUse()[0];
    struct Case {
        const char* what;
        const char* qid;
        const char* recordType;
        std::string color;
        const char* launcherAfter;
    };
    const Case cases[] = {
        {"a colour the level does not use", "1", "0", "gold", "ball"},
        {"a kind that does not match its record", "77", "1", "steel_ball", "ball"},
        {"a friend's steel bubble", "77", "2", "steel_ball", "steel_ball"},
    };
    // Stands in for the stored friend record, so each case can choose the type that the scene
    // compares with the requested bubble.
    struct Profile : LevelProfile {
        std::string type;
        std::optional<FriendBubble> getFriendBubble(const std::string&) override { return FriendBubble{type, ""}; }
    };
    auto profile = std::make_shared<Profile>();
    LevelProfile::set(profile);
    // The cases share one launcher, and their order matters: the two refusals leave the plain ball
    // in place, and the steel ball comes last because it cannot be replaced in turn.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        profile->type = k.recordType;
        s.useFriendBubble(k.color, k.qid);
        EXPECT_EQ(launcherName(), k.launcherAfter);
    }
    EXPECT_EQ(s.launcherBall()->color, "") << "a special friend's bubble has no colour";
    EXPECT_TRUE(s.checkLaucherBallSpecial()) << "a steel ball is not replaced again";
    // One entry after three requests: the refused ones left no record.
    ASSERT_EQ(s.bffFriends().size(), 1u);
    EXPECT_EQ(s.bffFriends()[0].qid, "77");
    EXPECT_EQ(queueType(0), "ball") << "the queue entry it stands in for is unchanged";

    // Its points are counted from its launch to the next rack drop.
    ASSERT_TRUE(s.launchBall());
    // -1 marks a count still open. The rack drop closes it, and since this shot scored nothing the
    // result is 0.
    EXPECT_EQ(s.bffFriends()[0].points, -1);
    GameEvent dropped(GameEvent::RACK_DROPPED);
    s.dispatchEvent(dropped);
    EXPECT_EQ(s.bffFriends()[0].points, 0);
}

TEST_F(GameSceneFlowTest, TheBuiltInFriendsBubbleCostsAnAddFriendsPowerUpAndNoRecord) {
    LevelProfile::get().setPowerUpStock(LevelProfile::ADD_FRIENDS, 2);
    auto& s = enter();
    settle();
    // Takes a colour the level does use, since one outside that list would be refused.
    const std::string colour = GameGlobal::ballFactory->getBallColorsInUse()[1];
    s.useFriendBubble(colour, "2");
    EXPECT_EQ(launcherName(), "ball");
    EXPECT_EQ(s.launcherBall()->color, colour);
    EXPECT_TRUE(s.bffFriends().empty());
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::ADD_FRIENDS), 1);
    // The launcher still holds a plain ball here, so the true result comes from the count of 0 and
    // not from the kind of ball.
    setCount(0);
    EXPECT_TRUE(s.checkLaucherBallSpecial()) << "no bubble left";
}

// The peak moves the whole play field, so whatever should stay put on screen has to move the
// opposite way by the same amount. With the field at y 50, the indicator sits at -50.
TEST_F(GameSceneFlowTest, AScrollPeakSlidesHoldsAndComesBackWhileTheIndicatorStaysPut) {
    struct Case {
        const char* what;
        double slide;
        double down; // distance the field moves down
    };
    const Case cases[] = {{"the rack at rest at y 0", 0, 50}, {"a rack resting below 50: straight to the hold", 80, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto& s = enter();
        frames(200); // the rack's slide-in is over
        // Set once the slide-in has ended, so that the rack's own movement does not overwrite the
        // position under test.
        GameGlobal::ballRack->setSlidePosition(k.slide);
        const float hopperY = s.hopperBall()->y();
        s.scrollPeakPowerUp();
        EXPECT_TRUE(s.scrollPeakStart);
        EXPECT_FALSE(s.background()->touchable());
        int framesTaken = 0;
        double deepest = 0;
        // The cap of 400 frames, over 13 s, turns a peak that does not finish into a failed check
        // instead of an endless loop.
        while (s.scrollPeakStart && framesTaken < 400) {
            frame();
            ++framesTaken;
            deepest = std::max(deepest, static_cast<double>(s.inGameContainer()->y()));
            EXPECT_FLOAT_EQ(s.ballIndicatorSprite()->y(), -s.inGameContainer()->y());
            EXPECT_FLOAT_EQ(s.hopperBall()->y() + s.inGameContainer()->y(), hopperY)
                << "the hopper ball stays on screen";
        }
        EXPECT_FALSE(s.scrollPeakStart) << "the peak always reaches its end";
        EXPECT_NEAR(deepest, k.down, 1e-3);
        EXPECT_EQ(s.inGameContainer()->y(), 0);
        const double seconds = framesTaken / 30.0;
        // One second of hold plus the way down and back at 100 units a second: 50 units give 2.0
        // s, or about 60 frames, and no slide gives 1.0 s. The tolerance is between four and five
        // frames.
        EXPECT_NEAR(seconds, 1.0 + 2 * k.down / 100, 0.15);
        EXPECT_TRUE(s.background()->touchable());
        scene->dispose();
        scene.reset();
    }
}

} // namespace
