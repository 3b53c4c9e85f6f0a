/*
 * Exercises BallFactory and the ObjectPool objects behind it: picking the level's colours,
 * dressing a ball by its type name, and taking balls from and returning them to their pools. The
 * order of calls matters, since selectBallColors must run before a colour can be drawn and dispose
 * undoes that choice. Ball::remove sends a ball back to its pool, after which the same object can
 * be served again, and BallRef is checked to go blank across that reuse.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/GameTestSupport.h"
#include "game/factory/BallFactory.h"
#include "game/managers/ObjectPool.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRef.h"
#include "game/objects/FireBall.h"
#include "platform/display/Sprite.h"

namespace {

using namespace pondaro;

// The base fixture has to run first, because it provides the services that SetUp writes to. The
// replacement chance is set to 0 so that the level keeps its own four colours; a test that wants
// swapped colours raises it itself.
class BallFactoryTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        services->numbers["chanceOfRandomBalls"] = 0;
        factory = std::make_unique<BallFactory>();
    }
    std::unique_ptr<BallFactory> factory;
};

TEST_F(BallFactoryTest, ColoursMustBePickedBeforeDrawing) {
    // EXPECT_THROW checks the type alone, so the message is compared in a hand-written catch. FAIL
    // covers the case where the call returns normally.
    try {
        factory->getRandomColor();
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), " Game Colors not selected yet! - call 'selectGameColors' ");
    }
    EXPECT_THROW(factory->createBall("ball"), std::logic_error) << "a plain ball draws its colour";
    factory->selectBallColors();
    // Disposing forgets the chosen colours, so drawing throws again just as it did before the
    // first selection.
    factory->dispose();
    EXPECT_THROW(factory->getRandomColor(), std::logic_error);
}

TEST_F(BallFactoryTest, SwappedLevelColoursFilterAndDraw) {
    services->numbers["chanceOfRandomBalls"] = 1;
    // Pick a run seed under which both colours are replaced.
    bool both = false;
    for (uint64_t seed = 1; seed < 64 && !both; ++seed) {
        platform::Random::seed(seed);
        BallFactory f;
        // The returned collection has one entry per replaced colour. The seed is set right before
        // the factory is built, which makes the outcome of each pass repeatable, and the loop ends
        // at the first seed that replaces two.
        both = f.selectBallColors().size() == 2;
        if (!both) continue;
        EXPECT_EQ(f.getBallColorsInUse(), (std::array<std::string, 4>{"pink", "navy", "orange", "green"}));
        // The filter maps a colour of the level to the one in use. Here purple became navy and
        // blue became green, while pink was kept and maps to itself. Navy gives none although it
        // is in use, because it is a replacement and not a colour the level asked for.
        EXPECT_EQ(f.lookupFilteredColor("purple"), "navy");
        EXPECT_EQ(f.lookupFilteredColor("blue"), "green");
        EXPECT_EQ(f.lookupFilteredColor("navy"), "none");
        EXPECT_EQ(f.lookupFilteredColor("pink"), "pink");
        EXPECT_EQ(f.lookupFilteredColor("rainbow"), "none");
        for (int i = 0; i < 200; ++i) {
            std::string c = f.getRandomColor();
            EXPECT_NE(c, "purple");
            EXPECT_NE(c, "blue");
        }
    }
    // Without this check the test would pass with nothing verified if none of the 63 seeds
    // replaced both colours.
    EXPECT_TRUE(both);
    services->numbers["chanceOfRandomBalls"] = 0;
    BallFactory plain;
    EXPECT_TRUE(plain.selectBallColors().empty()) << "a chance of 0 replaces nothing";
}

TEST_F(BallFactoryTest, CreateBallDressesByType) {
    factory->selectBallColors();
    // With the chance at 0 these are the level's own colours. A ball created without a colour gets
    // a drawn one, so the test can ask for membership but not for a certain colour.
    std::set<std::string> level = {"pink", "purple", "orange", "blue"};

    auto plain = factory->createBall("ball");
    EXPECT_EQ(plain->name(), "ball");
    EXPECT_TRUE(level.count(plain->color));
    EXPECT_EQ(plain->_bonusBall, "fruit");
    EXPECT_EQ(factory->createBall("ball", "pink")->color, "pink");

    auto fruit = factory->createBall("fruit");
    EXPECT_TRUE(level.count(fruit->color));
    EXPECT_TRUE(fruit->rotAllowed);

    auto coin = factory->createBall("coin_ball", "blue");
    EXPECT_EQ(coin->name(), "coin_ball");
    EXPECT_EQ(coin->color, "blue");
    EXPECT_EQ(coin->_bonusBall, "coin");
    EXPECT_EQ(coin->objectPool(), factory->pool("Ball")) << "served from the plain pool";

    // The type wins over the colour argument here: pink is passed, yet the ball is rainbow.
    EXPECT_EQ(factory->createBall("rainbow_ball", "pink")->color, "rainbow");
    EXPECT_EQ(factory->createBall("spoiled_ball", "orange")->_bonusBall, "spoiled_fruit");

    auto fire = factory->createBall("fire_ball");
    EXPECT_NE(dynamic_cast<FireBall*>(fire.get()), nullptr);
    EXPECT_EQ(fire->color, "none");
}

TEST_F(BallFactoryTest, PoolsAreMadeAheadAndOnFirstRequestOnly) {
    EXPECT_EQ(factory->pool("Ball")->maxPoolSize(), 200u);
    EXPECT_EQ(factory->pool("fruit")->maxPoolSize(), 100u);
    EXPECT_EQ(factory->pool("fire_ball")->maxPoolSize(), 50u);
    // Looking a pool up does not create it; the first createBall of that type does.
    EXPECT_EQ(factory->pool("tnt_ball"), nullptr) << "a type never asked for makes no pool";
    factory->selectBallColors();
    factory->createBall("tnt_ball");
    ASSERT_NE(factory->pool("tnt_ball"), nullptr);
    EXPECT_EQ(factory->pool("tnt_ball")->maxPoolSize(), 20u);
}

TEST_F(BallFactoryTest, PoolGrowsWhenEmptyAndReusesLastReturnedFirst) {
    factory->selectBallColors();
    std::vector<std::shared_ptr<Ball>> held;
    // The pool starts at 200, so 201 balls held at once force one growth step to 220. The vector
    // keeps them all in use.
    for (int i = 0; i < 201; ++i) held.push_back(factory->createBall("ball", "pink"));
    ObjectPool* pool = factory->pool("Ball");
    EXPECT_EQ(pool->maxPoolSize(), 220u) << "the 201st ball grows the pool by 20";
    EXPECT_EQ(pool->usedCount(), 201u);

    Ball* a = held[5].get();
    Ball* b = held[9].get();
    a->remove();
    b->remove();
    // Were the second remove counted, usedCount would read 198 and the same ball could be handed
    // out twice.
    b->remove(); // a second remove returns nothing again
    EXPECT_EQ(pool->usedCount(), 199u);
    // Returned balls come back last in, first out: b was returned after a, so b is served first.
    // The two requests bring the count from 199 back to 201.
    EXPECT_EQ(factory->createBall("ball", "pink").get(), b);
    EXPECT_EQ(factory->createBall("ball", "pink").get(), a);
    // Neither a null pointer nor a ball that did not come from this pool may change the count.
    pool->releaseObject(nullptr);
    Ball stranger;
    pool->releaseObject(&stranger);
    EXPECT_EQ(pool->usedCount(), 201u);
}

// A reference held across the pool's reuse of the object goes blank instead of reaching the
// ball's next use.
TEST_F(BallFactoryTest, StaleReferenceNeverReachesARecycledBall) {
    factory->selectBallColors();
    auto ball = factory->createBall("ball", "pink");
    BallRef ref(ball);
    ASSERT_EQ(ref.get(), ball.get());
    ball->remove();
    EXPECT_EQ(ref.get(), nullptr) << "blank once back in the pool";
    auto again = factory->createBall("ball", "orange");
    // The address is the same as before, so the reference cannot be judging by the pointer alone.
    // The old one stays blank while a new one made from the reused ball works.
    ASSERT_EQ(again.get(), ball.get()) << "the same object, reused";
    EXPECT_FALSE(ref);
    EXPECT_EQ(BallRef(again).get(), again.get());
}

TEST_F(BallFactoryTest, DisposeDestroysBallsStillShown) {
    factory->selectBallColors();
    auto holder = std::make_shared<platform::Sprite>();
    // The test's own shared pointer keeps the object alive past dispose, so its disposed state can
    // still be read.
    auto ball = factory->createBall("ball", "pink");
    holder->addChild(ball);
    BallRef ref(ball);
    factory->dispose();
    EXPECT_TRUE(ball->isDisposed());
    EXPECT_EQ(holder->numChildren(), 0);
    EXPECT_FALSE(ref);
    EXPECT_EQ(factory->pool("Ball"), nullptr);
}

TEST(ObjectPoolTest, UnknownClassIsRefusedWithTheTableMessage) {
    try {
        ObjectPool pool("com.kelbrin.Game.Objects.NoSuchBall", 1, 1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create a class - this is likely to be because it is missing from the above "
                               "'_classTable' or OOM");
    }
}

} // namespace
