/*
 * Checks the debug output and the cheat code registry, whose switch, sink and codes are static and
 * shared by the whole process. The fixture therefore resets the framework before and after each
 * test. Output cases collect lines through a sink, either the DebugLines helper or one set by
 * hand, and compare them whole, line ending included.
 */
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/debug/Console.h"
#include "pellix/debug/Debug.h"
#include "pellix/debug/Mobile.h"
#include "platform/Device.h"

using pellix::Debug;

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }
};

TEST_F(DebugTest, PhoneLinesEndWithAnEmptyLineAndJoinValuesWithCommas) {
    // The description picks the line form: this one gives each line a trailing newline, while
    // "Windows 10" in the next case gives none.
    platform::Device::setOsDescription("Linux 6.1 desktop");
    fixtures::DebugLines out;
    Debug::LOG("a", 5);
    Debug::WARN("careful");
    Debug::ERROR("broken");
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], "[Pellix] LOG: a,5\n");
    EXPECT_EQ(out.lines[1], "[Pellix] WARN: careful\n");
    EXPECT_EQ(out.lines[2], "[Pellix] ERROR: broken\n");
}

TEST_F(DebugTest, DesktopConsolePrintsOneLineWithoutTheEmptyOne) {
    platform::Device::setOsDescription("Windows 10");
    fixtures::DebugLines out;
    Debug::LOG("Load: ", "assets/x.ani");
    Debug::WARN("careful");
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0], "[Pellix] LOG: Load: ,assets/x.ani");
    EXPECT_EQ(out.lines[1], "[Pellix] WARN: careful");
}

TEST_F(DebugTest, NothingIsPrintedAndAssertionsPassWithTheSwitchOff) {
    std::vector<std::string> lines;
    // The sink is installed directly, so an empty list shows that the switch held the lines back
    // and not that nobody was listening.
    Debug::setTraceSink([&](const std::string& l) { lines.push_back(l); });
    Debug::LOG("x");
    Debug::WARN("y");
    Debug::ERROR("z");
    EXPECT_NO_THROW(Debug::ASSERT(false));
    EXPECT_TRUE(lines.empty());

    Debug::IS_DEBUG = true;
    EXPECT_NO_THROW(Debug::ASSERT(true));
    try {
        Debug::ASSERT(false);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Assert Exception Occured");
    }
}

TEST_F(DebugTest, NumbersPrintTheScriptWay) {
    fixtures::DebugLines out;
    // 3.0 loses its fraction, the bool prints as a word and the vector is flattened with the same
    // comma, so four arguments print as five values.
    Debug::LOG(1.5, 3.0, true, std::vector<int>{1, 2});
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], "[Pellix] LOG: 1.5,3,true,1,2\n");
}

TEST_F(DebugTest, CheatCodesMatchExactlyAndCanBeCleared) {
    std::vector<nlohmann::json> calls;
    Debug::registCheatCode("add coin", [&](const nlohmann::json& args) { calls.push_back(args); }, {10000});
    int wins = 0;
    Debug::registCheatCode("w", [&] { ++wins; });

    // A trailing space or another letter case is enough to miss, whether or not the build keeps
    // cheat codes.
    EXPECT_FALSE(Debug::activateCheat("add coin "));
    EXPECT_FALSE(Debug::activateCheat("Add coin"));
    if (Debug::cheatCodesEnabled()) {
        EXPECT_TRUE(Debug::activateCheat("add coin"));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], nlohmann::json({10000}));
        EXPECT_TRUE(Debug::activateCheat("w"));
        EXPECT_EQ(wins, 1);

        // A second registration replaces the first.
        Debug::registCheatCode("w", [&] { wins += 10; });
        Debug::activateCheat("w");
        // 1 from the first callback plus 10 from its replacement; 12 would mean that both ran.
        EXPECT_EQ(wins, 11);
        Debug::unregistCheatCode("w");
        EXPECT_FALSE(Debug::activateCheat("w"));
        EXPECT_EQ(wins, 11);
    } else {
        // Release builds register nothing at all.
        EXPECT_FALSE(Debug::hasCheatCode("add coin"));
        EXPECT_FALSE(Debug::activateCheat("add coin"));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(DebugTest, ASinkThatReplacesItselfFinishesItsLine) {
    Debug::IS_DEBUG = true;
    std::vector<std::string> lines;
    auto prefix = std::make_shared<std::string>("first ");
    // Replacing the sink from inside its own call would destroy the running function unless the
    // caller keeps it alive until it returns.
    Debug::setTraceSink([&, prefix](const std::string& l) {
        Debug::setTraceSink([&](const std::string& next) { lines.push_back("second " + next); });
        lines.push_back(*prefix + l); // its captures are still there
    });
    // Leaves the sink's own captures as the only owners of the text, so they must outlive the
    // swap.
    prefix.reset();
    Debug::trace("a");
    Debug::trace("b");
    EXPECT_EQ(lines, (std::vector<std::string>{"first a", "second b"}));
}
