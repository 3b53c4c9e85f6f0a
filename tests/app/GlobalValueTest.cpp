/*
 * Checks the GlobalValue helpers for number grouping, placeholders, localized strings, stretching,
 * device detection and debug messages. The helpers read process-wide state such as the language,
 * the user id and the device description, so the fixture resets it around each test and a test
 * sets up what its helper reads.
 */
#include <gtest/gtest.h>

#include "app/GameTestSupport.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "logging/Logger.h"
#include "logging/LoggingTarget.h"
#include "manager/ErrorManager.h"
#include "platform/display/Quad.h"

using namespace pondaro;

namespace {

class GlobalValueTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    // The second reset keeps what a test assigned, such as the language or a manager, from
    // reaching other tests in the process.
    void TearDown() override { gametest::resetAll(); }
};

// Groups are counted from the right, so 1234567 splits into 1, 234 and 567. A fraction is cut, not
// rounded, and the negative number stays ungrouped.
TEST_F(GlobalValueTest, TransformNumberGroupsThousands) {
    const std::pair<double, const char*> cases[] = {
        {999, "999"},      {1000, "1,000"},        {1500, "1,500"},   {2000, "2,000"},  {35500, "35,500"},
        {71000, "71,000"}, {1234567, "1,234,567"}, {1000.9, "1,000"}, {-5000, "-5000"}, {0, "0"}};
    for (auto& [n, text] : cases) EXPECT_EQ(GlobalValue::transformNumber(n), text) << n;
}

// An argument fills only the first place that names it, and a number without an argument stays as
// text. With one argument, %10 is read as %1 followed by a plain 0, which gives "a0!".
TEST_F(GlobalValueTest, PlaceholdersAreFilledInOnePassOverTheTemplate) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", {}, "plain"},
        {"%1 of %2", {"3", "8"}, "3 of 8"},
        {"%2 then %1", {"a", "b"}, "b then a"},
        {"%1 and %1", {"x"}, "x and %1"},
        // An argument's own text is never substituted again.
        {"%1 %2", {"%2", "b"}, "%2 b"},
        // The longest number that names an argument wins.
        {"%10!", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "j!"},
        {"%10!", {"a"}, "a0!"},
        {"%3 %", {"a"}, "%3 %"},
        {"100%", {"a"}, "100%"},
    };
    for (auto& c : cases) EXPECT_EQ(GlobalValue::fillPlaceholders(c.text, c.args), c.expected) << c.text;
}

TEST_F(GlobalValueTest, LocStringReadsTheConfiguredColumnAndAnswersTheIdWhenMissing) {
    gametest::writeAppFile("data/region_levels.json", "{}");
    gametest::writeAppFile("data/game_setting.json", "{}");
    gametest::writeAppFile("data/loc_language.xml",
                           "<localization><item id=\"$OK\" English=\"OK\" French=\"D'accord\"/>"
                           "<item id=\"$SCORE\" English=\"%1 of %2\"/></localization>");
    GlobalValue::configManager = std::make_shared<ConfigManager>();
    GlobalValue::configManager->load();
    // Loading finishes over later turns of the loop, so the loop has to run before any string is
    // looked up.
    platform::MainLoop::instance().runUntil([] { return GlobalValue::configManager->completed(); });
    ASSERT_TRUE(GlobalValue::configManager->completed());
    EXPECT_EQ(GlobalValue::locString("$OK"), "OK");
    EXPECT_EQ(GlobalValue::locString("$SCORE", 3, 8), "3 of 8");
    EXPECT_EQ(GlobalValue::locString("$MISSING"), "$MISSING");
    GlobalValue::language = "French";
    EXPECT_EQ(GlobalValue::locString("$OK"), "D'accord");
    // $SCORE has no French text: the id comes back without falling back to English, and the two
    // arguments go unused.
    EXPECT_EQ(GlobalValue::locString("$SCORE", 1, 2), "$SCORE");
}

TEST_F(GlobalValueTest, AdjustSizeKeepsTheNamedEdge) {
    struct Case {
        void (*fn)(platform::DisplayObject&);
        float x;
    };
    // The width grows from 200 to 300 around x = 100. Keeping the centre moves x back by half the
    // extra 100, to 50; keeping the left edge leaves 100; keeping the right edge at 300 gives 0.
    const Case cases[] = {{&GlobalValue::adjustSizeAndPosition, 50},
                          {&GlobalValue::adjustSizeAndPositionAgainstLeft, 100},
                          {&GlobalValue::adjustSizeAndPositionAgainstLeftDown, 100},
                          {&GlobalValue::adjustSizeAndPositionAgainstRight, 0},
                          {&GlobalValue::adjustSizeAndPositionAgainstRightUP, 0}};
    pellix::Pellix::StageOptions stage;
    pellix::Pellix root([] { return std::make_shared<platform::Sprite>(); }, stage);
    // The helpers receive only the object, so the factor reaches them through this root, which
    // must exist before they are called.
    root.fatFactor = 1.5;
    for (auto& c : cases) {
        platform::Quad q(200, 100);
        q.setX(100);
        q.setY(40);
        c.fn(q);
        EXPECT_FLOAT_EQ(q.width(), 300);
        EXPECT_FLOAT_EQ(q.x(), c.x);
        EXPECT_FLOAT_EQ(q.y(), 40);
    }
}

TEST_F(GlobalValueTest, DeviceTests) {
    EXPECT_TRUE(GlobalValue::isSlowDevice());
    EXPECT_TRUE(GlobalValue::isAndroidWeakDevice());
    platform::Device::setOsDescription("iPhone OS 7 iPhone5,2");
    EXPECT_TRUE(GlobalValue::isTallDevice());
    // 176 is 1136 - 960, the same two heights whose ratio is the scale factor below.
    EXPECT_EQ(GlobalValue::DEVICE_EXTRA_Y_PIXELS, 176);
    EXPECT_NEAR(GlobalValue::getTallDeviceScaleUpFactor(), 1136.0 / 960, 1e-12);
    // A new description must undo the tall result, so the answer may not be kept from the first
    // one.
    platform::Device::setOsDescription("Linux 6.1");
    EXPECT_FALSE(GlobalValue::isTallDevice());
    EXPECT_EQ(GlobalValue::DEVICE_EXTRA_Y_PIXELS, 0);
}

struct Capture : qdk::LoggingTarget {
    std::vector<std::string> lines;
    void logEvent(const qdk::LogEvent& e) override { lines.push_back(e.message); }
};

// Three messages are sent and one may come out: the first precedes the settings, the second has
// user 42 on the list "7,42", and the third has user 9, who is not listed.
TEST_F(GlobalValueTest, DebugMsgRoutesByTheDeltaDebugSettings) {
    auto capture = std::make_shared<Capture>();
    // The target listens on the ErrorManager category, where the routed messages arrive.
    qdk::Logger::addTarget(capture, qdk::Logger::getLogger<ErrorManager>()->category());
    GlobalValue::errorManager = std::make_shared<ErrorManager>();
    GlobalEngine::qid = "42";
    GlobalValue::debugMsg("before any values");
    RuntimeManager::instance().initializeWithRuntimes(
        {{"MOBILE_DBH_DEBUG", R"({"logToSplunk":"true","logOnlyListedIDs":"true","IDlist":"7,42"})"}});
    GlobalValue::debugMsg("listed");
    GlobalEngine::qid = "9";
    GlobalValue::debugMsg("not listed");
    int dbff = 0;
    for (auto& l : capture->lines) {
        // rfind with position 0 tests for a prefix; other lines logged in this category are passed
        // over.
        if (l.rfind("DBFF: ", 0) != 0) continue;
        ++dbff;
        EXPECT_EQ(l.rfind("DBFF: listed", 0), 0u) << l;
    }
    EXPECT_EQ(dbff, 1);
}

} // namespace
