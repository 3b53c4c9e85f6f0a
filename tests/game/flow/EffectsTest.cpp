/*
 * Drives the effect queue and the floating texts through whole frames of a started level. A test
 * queues entries, steps frame(), then reads popped for the balls whose explosion was announced,
 * log for the turn events sent once the queue has drained, and the scene's sprites or the recorded
 * sounds for what the player would notice. Many checks depend on timing, with one frame taking
 * 1/30 s off the waiting entries.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/events/BallHitRackEvent.h"
#include "manager/GlobalValue.h"
#include "platform/display/TextField.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;
using flowtest::looseBall;

class EffectsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Registered before the level, so the log follows the order of dispatch.
        record({GameEvent::TURN_COMPLETE, GameEvent::FRUIT_DROPPED_THIS_TURN, GameEvent::BUBBLES_POPPED_THIS_TURN,
                GameEvent::FRUIT_DROP_COMBO_CHANGE, GameEvent::BUBBLE_POPPED_COMBO_CHANGE});
        start();
        // The tests compare whole logs, so anything sent while the level started is dropped here.
        log.clear();
        scene->addEventListener(BallEvent::EXPLODE, [this](platform::Event& e) {
            popped.push_back(static_cast<BallEvent&>(e).ball->name());
        });
    }
    // The queue is handed a bare pointer and an entry may wait for several frames, so keep holds
    // each ball until the fixture goes. Row 0 is the top row, which has its own counter text; the
    // default of 3 stays clear of it.
    Ball* ball(const std::string& name, int rackY = 3) {
        auto b = looseBall(200, 300, Ball::PHYSICS_INACTIVE, name);
        b->_rackX = 2;
        b->_rackY = rackY;
        keep.push_back(b);
        return b.get();
    }
    void queue(Ball* b, int type, double delay) { effects().queueBallEffect(b, type, delay, 200, 300, 2, b->_rackY); }
    std::vector<std::string> popped;
    std::vector<std::shared_ptr<Ball>> keep;
};

TEST_F(EffectsTest, DueEntriesRunInQueueOrderAndDelayZeroRunsNextUpdate) {
    // The first update takes 1/30 s, so delays of 0, 1/30 and 2/60 are all due in it. They run as
    // a, b, c and not by delay: b asked for 0 but was queued after a. The 4/60 entry needs a
    // second frame.
    queue(ball("a"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 2.0 / 60);
    queue(ball("b"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    queue(ball("c"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 1.0 / 30);
    queue(ball("d"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 4.0 / 60);
    frame();
    EXPECT_EQ(popped, (std::vector<std::string>{"a", "b", "c"})) << "equal delays run in queue order";
    EXPECT_EQ(effects().getNumQueuedBallEffects(), 1u);
    frame();
    EXPECT_EQ(popped.back(), "d");
}

TEST_F(EffectsTest, EntriesQueuedDuringTheWalkRunInTheSameWalk) {
    Ball* first = ball("first");
    Ball* chained = ball("chained");
    // SetUp's listener was added earlier, so first is already in popped when this one queues the
    // next entry. The new entry is appended while the queue is being walked, and one frame is
    // enough for both; the walk must therefore cope with a queue that grows under it.
    scene->addEventListener(BallEvent::EXPLODE, [&](platform::Event& e) {
        if (static_cast<BallEvent&>(e).ball == first) queue(chained, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    });
    queue(first, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    frame();
    EXPECT_EQ(popped, (std::vector<std::string>{"first", "chained"}));
}

TEST_F(EffectsTest, TheTurnClosesOnceTheQueueDrainsWithTalliesInOrder) {
    hooks->live = {looseBall(300, 500)};
    queue(ball("p1"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    queue(ball("p2"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    // A delay of 2/30 is due on the second frame, which leaves the queue non-empty after the
    // first. The turn may not close until this entry has gone.
    queue(ball("p3"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 2.0 / 30);
    frame();
    EXPECT_TRUE(log.empty()) << "an entry still waits";
    frame(2);
    // The pop tally covers the whole turn, three bubbles over two frames. Entries without a number
    // carried 0 or null, as record() leaves such values out.
    EXPECT_EQ(log, (std::vector<std::string>{"fruitDroppedThisTurn", "fruitDropComboChange", "turnComplete",
                                             "bubblesPoppedThisTurn=3", "bubblePoppedComboChange=1"}));
    log.clear();
    frame(3);
    EXPECT_TRUE(log.empty()) << "no effect ran: no tallies";
}

TEST_F(EffectsTest, AnAdderTurnSendsTurnCompleteFirst) {
    Ball* added = ball("ball");
    // Hidden beforehand so that the last check proves the effect itself makes the ball visible.
    added->setVisible(false);
    queue(added, EffectManager::QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD, 0);
    frame();
    ASSERT_GE(log.size(), 2u);
    // The order differs from a popping turn, where the drop events come before turnComplete.
    // Listeners that depend on either order are affected if the two paths are merged.
    EXPECT_EQ(log[0], "turnComplete");
    EXPECT_EQ(log[1], "fruitDroppedThisTurn");
    EXPECT_TRUE(added->visible());
}

TEST_F(EffectsTest, AfterTheWinEffectsRunButNoTallies) {
    send(GameEvent::LEVEL_WON);
    // Winning sends events of its own; clearing them leaves the log to show what the late pop
    // adds, which is nothing.
    log.clear();
    EXPECT_TRUE(effects().levelComplete());
    queue(ball("late"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    frame(2);
    EXPECT_EQ(popped, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(EffectsTest, NothingRunsWithoutARackAndABallLessEntryCountsForNothing) {
    // An entry without a ball is taken off the queue like any other but does not count as an
    // effect that ran, so the turn is not closed by it.
    effects().queueBallEffect(nullptr, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0, 0, 0);
    frame();
    EXPECT_EQ(effects().getNumQueuedBallEffects(), 0u);
    EXPECT_TRUE(log.empty());
    BallRack* rack = effects().rack();
    // With no rack the queue is held, not thrown away: the entry outlasts three frames and runs on
    // the first update after the rack is back.
    effects().setRack(nullptr);
    queue(ball("held"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    frame(3);
    EXPECT_TRUE(popped.empty());
    effects().setRack(rack);
    frame();
    EXPECT_EQ(popped, (std::vector<std::string>{"held"}));
}

TEST_F(EffectsTest, ARainbowBubbleLeavesSilently) {
    queue(ball("rainbow_ball"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    frame();
    // The ball leaves without an EXPLODE event and without a score text, unlike the other names
    // used in these tests.
    EXPECT_TRUE(popped.empty());
    EXPECT_EQ(scene->txtEffectSprite->numChildren(), 0);
}

TEST_F(EffectsTest, APopShowsItsScoreTextThatFadesAndGoes) {
    sendBall(BallEvent::RACK_HIT_SUCCESS);
    queue(ball("ball"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
    frame();
    ASSERT_EQ(scene->txtEffectSprite->numChildren(), 1) << "the slow device shows the small text only";
    auto text = std::dynamic_pointer_cast<platform::TextField>(scene->txtEffectSprite->getChildAt(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "20");
    // Twelve frames move the clock by 396 ms, just past the 360 ms exit.
    frame(12); // 0.36 s exit
    EXPECT_EQ(scene->txtEffectSprite->numChildren(), 0);
    EXPECT_EQ(scorer().levelScore(), 20);
}

TEST_F(EffectsTest, TopRowPopsCountTheCellsStillToOpen) {
    struct Case {
        int holes;
        // The count shown is the eight cells of the top row, less the holes already there, less
        // the one this pop opens: 8 - 0 - 1 = 7, 8 - 6 - 1 = 1, and 8 - 7 - 1 = 0, which shows no
        // text.
        const char* shown; // nullptr: no text
    } cases[] = {{0, "7 $HowManyBubblesLeftOnTop"}, {6, "1 $HowManyBubblesLeftOnTop"}, {7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holes);
        world->ballRack()->setNumHoles(c.holes);
        queue(ball("ball", 0), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 0);
        frame();
        std::shared_ptr<platform::TextField> shown;
        // The sprite can hold other texts too, so the counter is picked out by its font. The cases
        // share one level, so the last case also proves that the text left by the one before is
        // gone.
        for (const auto& child : scene->txtEffectSprite->children())
            if (auto t = std::dynamic_pointer_cast<platform::TextField>(child); t && t->fontName() == "TikiFont")
                shown = t;
        if (c.shown) {
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->text(), c.shown);
        } else {
            EXPECT_FALSE(shown) << "the eighth opening takes the text away at once";
        }
    }
}

TEST_F(EffectsTest, FloatingTextsRunTheirPhasesAndOnlyTikiIslandAnnouncesTheEnd) {
    int showed = 0;
    scene->addEventListener(GameEvent::TXT_SHOWED, [&](platform::Event&) { ++showed; });
    auto plain = std::make_shared<platform::TextField>(200, 100, "x", "TikiFont", 40);
    auto tiki = std::make_shared<platform::TextField>(200, 100, "y", "Tiki-Island", 40);
    effects().showTxt(plain, true);
    effects().showTxt(tiki, true, 100, 200, 3);
    // The scale is set at once, before any frame has run.
    EXPECT_FLOAT_EQ(tiki->scaleX(), 0.2f);
    frame(12); // 0.4 s: appear ends at 1.2
    EXPECT_NEAR(tiki->scaleX(), 1.2, 1e-6);
    // 1.8 s of phases; each later phase's tween starts on the frame after the one before ends.
    frame(38);
    EXPECT_TRUE(tiki->parent());
    // Sixty frames in all cover the 1.8 s of phases and the extra frames between them; at fifty
    // the text was still on display.
    frame(10);
    EXPECT_FALSE(tiki->parent());
    EXPECT_FALSE(plain->parent());
    // Two texts ran the same phases but just one announcement came, from the Tiki-Island one.
    // Scale and alpha are back at 1, so the text object can be shown again.
    EXPECT_EQ(showed, 1);
    EXPECT_FLOAT_EQ(tiki->scaleX(), 1);
    EXPECT_FLOAT_EQ(tiki->alpha(), 1);
}

TEST_F(EffectsTest, ShowingAgainRestartsOnlyANewText) {
    auto t = std::make_shared<platform::TextField>(200, 100, "x", "TikiFont", 40);
    effects().showTxt(t, false);
    frame(12);
    // The flag tells the two calls apart: false leaves a running text as it is, true starts it
    // over from the small scale.
    effects().showTxt(t, false);
    EXPECT_NEAR(t->scaleX(), 1.2, 1e-6) << "a text on display keeps its run";
    effects().showTxt(t, true);
    EXPECT_FLOAT_EQ(t->scaleX(), 0.2f);
    frame(50);
    EXPECT_TRUE(t->parent()) << "the restarted run is a whole one";
    frame(10);
    EXPECT_FALSE(t->parent());
}

TEST_F(EffectsTest, TheHeatingUpSmokeSetsAndClearsTheFlag) {
    send(GameEvent::ON_SMOKING_STARTED);
    EXPECT_TRUE(GameGlobal::smokeStarted);
    send(GameEvent::ON_SMOKING_ENDED);
    EXPECT_FALSE(GameGlobal::smokeStarted);
}

TEST_F(EffectsTest, BasketLandingsPlayTheirSoundImpactsBySize) {
    struct Case {
        // The positions stand for the left side, the centre and the right side, and 200 lies
        // between two of them, where no sound is played.
        double x;
        const char* sound; // nullptr: none
    } cases[] = {{100, "sfx_basketSide"}, {320, "sfx_centerBasket"}, {540, "sfx_basketSide"}, {200, nullptr}};
    for (const auto& c : cases) {
        settings->sounds.clear();
        auto b = looseBall(c.x, 900);
        sendBall(BallEvent::BALL_IN_BASKET, b.get());
        if (c.sound)
            EXPECT_EQ(settings->sounds, std::vector<std::string>{c.sound}) << c.x;
        else
            EXPECT_TRUE(settings->sounds.empty()) << c.x;
    }
    settings->sounds.clear();
    // One hit size is sampled for each impact sound, so the exact borders between them are not
    // pinned down here.
    for (unsigned n : {1u, 3u, 5u}) {
        BallHitRackEvent e(n);
        scene->dispatchEvent(e);
    }
    EXPECT_EQ(settings->sounds, (std::vector<std::string>{"sfx_impact1", "sfx_impact2", "sfx_impact3"}));
}

TEST_F(EffectsTest, TeardownLeavesNothingRunning) {
    auto t = std::make_shared<platform::TextField>(200, 100, "x", "Tiki-Island", 40);
    effects().showTxt(t, true);
    queue(ball("ball"), EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE, 1);
    int showed = 0;
    scene->addEventListener(GameEvent::TXT_SHOWED, [&](platform::Event&) { ++showed; });
    // The text is mid-run and the entry still has a second to wait. After the world is gone, 90
    // frames outlast both, so a callback left behind would show up in showed or popped.
    world->dispose();
    world.reset();
    frame(90);
    EXPECT_EQ(showed, 0);
    EXPECT_TRUE(popped.empty());
}

} // namespace
