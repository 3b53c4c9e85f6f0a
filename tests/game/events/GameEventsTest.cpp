/*
 * Checks the values the event classes carry when built with few arguments, and the order in which
 * listeners run when one of them dispatches a further event on the same scene. The ordering test
 * leans on dispatch being a plain nested call, so the listeners have finished when dispatchEvent
 * returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/ScreenShakeEvent.h"
#include "game/events/SoundEvent.h"
#include "scene/GameScene.h"

namespace {

using namespace pondaro;

TEST(GameEventsTest, DefaultsOfTheEventClasses) {
    GameEvent plain(GameEvent::TURN_COMPLETE);
    EXPECT_EQ(plain.value(), 0) << "a game event without a value carries 0, not null";
    EXPECT_FALSE(plain.bubbles());

    ScoreEvent score(1200, 50);
    EXPECT_EQ(score.type(), "score");
    // NaN marks a score that was given no position. It compares unequal to everything, itself
    // included, so an equality check could not test for it.
    EXPECT_TRUE(std::isnan(score.x));
    EXPECT_TRUE(std::isnan(score.y));

    ScreenShakeEvent shake(ScreenShakeEvent::START_SCREEN_SHAKE);
    EXPECT_EQ(shake._duration, 4);
    EXPECT_EQ(shake._intensity, 20);
    EXPECT_DOUBLE_EQ(shake._frequency, 1.0 / 15);

    EXPECT_EQ(BallHitRackEvent(5).type(), "ballHitRack");
    EXPECT_EQ(SoundEvent("SOUND_POWERUP_UNDO_USED").type(), "soundTrigger");
    EXPECT_EQ(BallEvent(BallEvent::LAUNCHED, nullptr).ball, nullptr);
}

// An event sent by a listener reaches all its listeners before the outer handler goes on.
TEST(GameEventsTest, NestedDispatchOnTheSceneCompletesFirst) {
    auto scene = std::make_shared<GameScene>();
    std::vector<std::string> order;
    // This listener wraps its nested dispatch in two log entries. Whatever lands between
    // drop:begin and drop:end ran inside that dispatch; a queued dispatch would put turn:1 and
    // turn:2 after drop:2.
    scene->addEventListener(GameEvent::FRUIT_DROPPED_THIS_TURN, [&](platform::Event&) {
        order.push_back("drop:begin");
        GameEvent turn(GameEvent::TURN_COMPLETE);
        scene->dispatchEvent(turn);
        order.push_back("drop:end");
    });
    scene->addEventListener(GameEvent::TURN_COMPLETE, [&](platform::Event&) { order.push_back("turn:1"); });
    scene->addEventListener(GameEvent::TURN_COMPLETE, [&](platform::Event&) { order.push_back("turn:2"); });
    scene->addEventListener(GameEvent::FRUIT_DROPPED_THIS_TURN, [&](platform::Event&) { order.push_back("drop:2"); });

    GameEvent drop(GameEvent::FRUIT_DROPPED_THIS_TURN, 3);
    scene->dispatchEvent(drop);
    EXPECT_EQ(order, (std::vector<std::string>{"drop:begin", "turn:1", "turn:2", "drop:end", "drop:2"}));
}

} // namespace
