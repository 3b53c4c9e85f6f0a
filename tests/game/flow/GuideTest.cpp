#include "game/flow/FlowTestSupport.h"

#include <cmath>
#include <stdexcept>

#include "game/gamemode/DefaultGuideMode.h"
#include "game/gamemode/GuideMode.h"
#include "game/gamemode/PrecisionGuideMode.h"
#include "manager/GlobalValue.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;

class GuideTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        DefaultGuideMode::initAimGuideLength();
    }
    static GuideMode::Line line(double dx, double dy) {
        GuideMode::Line l{320, 717, 0, 0};
        DefaultGuideMode guide;
        guide.calculateAimingLine(l, dx, dy);
        return l;
    }
};

// The guide length follows the launcher: 0.8 x its y.
TEST_F(GuideTest, TheDefaultLengthIsFourFifthsOfTheLauncherHeight) {
    EXPECT_DOUBLE_EQ(DefaultGuideMode::DEFAULT_AIM_GUIDE_LENGTH, 573.6);
    auto up = line(0, -1);
    EXPECT_DOUBLE_EQ(up.x2, 320);
    EXPECT_NEAR(up.y2, 717 - 573.6, 1e-9);
}

TEST_F(GuideTest, TheDefaultLineIsClippedAtTheSideLimitsAndTheTop) {
    struct Case {
        double dx, dy;
        double x2, y2;
    } cases[] = {
        {-1, -0.3, 9.75, 717 + 0.3 * (9.75 - 320)},    // past the left limit: on the same line at x 9.75
        {1, -0.3, 628.25, 717 - 0.3 * (628.25 - 320)}, // mirrored
        {0.1, -1, 320 + 0.1 * 573.6 / std::sqrt(1.01), 717 - 573.6 / std::sqrt(1.01)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto l = line(c.dx, c.dy);
        EXPECT_NEAR(l.x2, c.x2, 1e-9);
        EXPECT_NEAR(l.y2, c.y2, 1e-9);
    }
    // A long line upwards stops at the top of the field.
    DefaultGuideMode::DEFAULT_AIM_GUIDE_LENGTH = 2000;
    auto top = line(0.2, -1);
    EXPECT_DOUBLE_EQ(top.y2, 0);
    EXPECT_NEAR(top.x2, 320 + 717 * 0.2, 1e-9);
    DefaultGuideMode::initAimGuideLength();
}

TEST_F(GuideTest, DotsSitAtTheCentresOfEqualPartsInTheShotColour) {
    GlobalValue::s_slowDevice = false;
    DefaultGuideMode guide;
    ASSERT_EQ(guide.numChildren(), 10);
    guide.setColor("none");
    EXPECT_EQ(guide.colorState(), "blue");
    guide.draw(320, 717, 320, 117, 0, -1);
    for (int i = 0; i < 10; ++i) {
        auto dot = std::static_pointer_cast<GameObject>(guide.getChildAt(i));
        EXPECT_EQ(dot->name(), "Guide_dot_" + std::to_string(i));
        EXPECT_DOUBLE_EQ(dot->nx, 320);
        EXPECT_DOUBLE_EQ(dot->ny, 717 - (i + 0.5) * 60);
    }
    EXPECT_EQ(guide.colorFrame("orange"), 3);
    EXPECT_EQ(guide.colorFrame("gold"), 0);
}

TEST_F(GuideTest, ASlowDeviceDrawsFiveDotsWithoutPulse) {
    DefaultGuideMode guide;
    EXPECT_EQ(guide.numChildren(), 5);
    for (int i = 0; i < 5; ++i) guide.draw(320, 717, 320, 117, 0, -1);
    EXPECT_DOUBLE_EQ(guide.guideDotScale(), 2);
}

TEST_F(GuideTest, ThePulseClimbsTurnsAndFalls) {
    GlobalValue::s_slowDevice = false;
    DefaultGuideMode guide;
    for (int i = 0; i < 50; ++i) guide.draw(320, 717, 320, 117, 0, -1);
    EXPECT_NEAR(guide.guideDotScale(), 4.5, 1e-9);
    guide.draw(320, 717, 320, 117, 0, -1);
    EXPECT_NEAR(guide.guideDotScale(), 4.55, 1e-9);
    guide.draw(320, 717, 320, 117, 0, -1);
    EXPECT_NEAR(guide.guideDotScale(), 4.5, 1e-9);
}

TEST_F(GuideTest, ADrawHidesTheGuideInTheBonusRoundAndAfterTheEnd) {
    start();
    DefaultGuideMode guide;
    struct Case {
        const char* name;
        std::function<void()> set;
        bool visible;
    } cases[] = {
        {"play", [] {}, true},
        {"bonus round", [this] { world->setIsBonusRound(true); }, false},
        {"lost", [this] { world->setLevelLost(true); }, false},
        {"over", [this] { world->setGameOverFlag(true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world->setIsBonusRound(false);
        world->setGameOverFlag(false);
        c.set();
        guide.setVisible(false); // the scene's own hiding is overridden by a draw
        guide.draw(320, 717, 320, 117, 0, -1);
        EXPECT_EQ(guide.visible(), c.visible);
    }
}

TEST_F(GuideTest, TheFactoryKnowsTheTwoGuidesOnly) {
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultGuideMode>(GuideMode::createGuideMode("DefaultGuideMode")));
    EXPECT_TRUE(std::dynamic_pointer_cast<PrecisionGuideMode>(GuideMode::createGuideMode("PrecisionGuideMode")));
    EXPECT_THROW(GuideMode::createGuideMode("BananaGuide"), std::invalid_argument);
}

// The recolour mark stays until a draw uses it: a second same-colour call cannot clear it.
struct ColourProbe : PrecisionGuideMode {
    bool marked() const { return _colorChanged; }
};
TEST_F(GuideTest, ThePrecisionRecolourMarkWaitsForTheDraw) {
    ColourProbe guide;
    guide.setColor("orange");
    guide.draw(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(guide.marked());
    guide.setColor("pink");
    guide.setColor("pink"); // the scene's move and the ball's arrival in one frame
    EXPECT_TRUE(guide.marked());
    guide.draw(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(guide.marked());
    guide.setColor("none");
    EXPECT_EQ(guide.colorState(), "blue");
}

} // namespace

#include "game/objects/BallCollision.h"

namespace {

// The precision guide follows the traced shot: one dot per guide point, reused, added and
// disposed as the path changes, recoloured only after a colour change.
TEST_F(GuideTest, PrecisionDotsFollowTheTracedPath) {
    start();
    auto trace = std::make_shared<BallCollision>();
    scene->setBallCollision(trace);
    PrecisionGuideMode guide;
    auto dots = [&] {
        std::vector<std::pair<double, double>> at;
        for (const auto& c : guide.children()) {
            auto d = std::static_pointer_cast<GameObject>(c);
            at.emplace_back(d->nx, d->ny);
        }
        return at;
    };
    // The trace hands its guide points out once per refresh, as the scene re-traces before a draw.
    auto expected = [&](const BallCollision::AimingLine& aim) {
        trace->refreshCollision(aim);
        std::vector<std::pair<double, double>> at;
        for (const auto& p : trace->createGuideList(PrecisionGuideMode::SLOW_DEVICE_SEGMENT_LENGTH))
            at.emplace_back(p.x, p.y);
        return at;
    };
    // Off the left wall and up into the rack: a long path.
    trace->refreshCollision({320, 717, 120, 517});
    guide.draw(0, 0, 0, 0, 0, 0);
    auto longPath = expected({320, 717, 120, 517});
    ASSERT_GT(longPath.size(), 3u);
    EXPECT_EQ(dots(), longPath);
    // Straight up: shorter; the surplus dots go.
    trace->refreshCollision({320, 717, 320, 517});
    guide.draw(0, 0, 0, 0, 0, 0);
    auto shortPath = expected({320, 717, 320, 517});
    ASSERT_LT(shortPath.size(), longPath.size());
    EXPECT_EQ(dots(), shortPath);
    guide.cleanup();
    EXPECT_EQ(guide.numChildren(), 0);
}

} // namespace
