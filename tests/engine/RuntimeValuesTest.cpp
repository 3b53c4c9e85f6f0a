/*
 * Checks how loosely typed remote values become decisions: version strings into an order, runtime
 * values into text, lists or JSON, and message records into a dialog with a button. The message
 * tests build on the version rules, since a message is offered when the client version lies within
 * its range. The managers are partly singletons, so the fixture resets them on both sides of a
 * test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameTestSupport.h"
#include "engine/classes/mobile/runtime/MobileMessagingManager.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/classes/mobile/runtime/VersionComparator.h"
#include "manager/ArtDialogManager.h"
#include "platform/Browser.h"
#include "platform/RecordingBrowser.h"
#include "ui/ArtDialog.h"

using namespace pondaro;

namespace {

class RuntimeValuesTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
};

TEST_F(RuntimeValuesTest, VersionComparison) {
    struct Case {
        const char *a, *b;
        int expected;
    };
    // Parts compare as numbers from left to right: 1.10 beats 1.9 because 10 > 9, and 01 equals 1.
    // When the parts run out, the longer version is greater. A part that is not a number ends the
    // comparison as SAME, so 1.x matches 1.5 and an empty version matches 1.
    const Case cases[] = {{"1.2.0", "1.2.0", VersionComparator::SAME}, {"1.10", "1.9", VersionComparator::GREATER},
                          {"1.2", "1.2.1", VersionComparator::LESSER}, {"1.2.1", "1.2", VersionComparator::GREATER},
                          {"01.2", "1.2", VersionComparator::SAME},    {"2", "10", VersionComparator::LESSER},
                          {"1.x", "1.5", VersionComparator::SAME},     {"", "1", VersionComparator::SAME},
                          {"1.2b", "1.2a", VersionComparator::SAME}};
    for (auto& c : cases) EXPECT_EQ(VersionComparator::compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(RuntimeValuesTest, LookupsBeforeAndAfterInstalls) {
    auto& rt = RuntimeManager::instance();
    EXPECT_TRUE(rt.getRawValue("MOBILE_PROMOTION").is_null());
    EXPECT_TRUE(rt.getJsonValue("MOBILE_PROMOTION").is_null());
    EXPECT_TRUE(rt.getAndSplitString("X").empty());
    int initialized = 0;
    rt.addEventListener(RuntimeManager::INITIALIZED, [&](platform::Event&) { ++initialized; });
    // BAD holds broken JSON yet installs without complaint, because text is parsed at lookup; the
    // exception surfaces in getJsonValue. LIST keeps its empty third field when split.
    rt.initializeWithRuntimes({{"MOBILE_PROMOTION", R"({"a":1})"}, {"N", 12}, {"LIST", "a,b,,d"}, {"BAD", "{"}});
    EXPECT_TRUE(RuntimeManager::isInitialized());
    EXPECT_EQ(rt.getJsonValue("MOBILE_PROMOTION")["a"], 1);
    EXPECT_EQ(rt.getRawValueAsString("N"), "12");
    EXPECT_EQ(rt.getAndSplitString("LIST"), (std::vector<std::string>{"a", "b", "", "d"}));
    EXPECT_THROW(rt.getJsonValue("BAD"), nlohmann::json::parse_error);
    // A second install replaces the whole set, so MOBILE_PROMOTION is gone, and it raises
    // INITIALIZED again for the listener added before the first.
    rt.initializeWithRuntimes({{"N", 1}});
    EXPECT_TRUE(rt.getJsonValue("MOBILE_PROMOTION").is_null()); // no merge
    EXPECT_EQ(initialized, 2);
}

nlohmann::json message(const char* min, const char* max, nlohmann::json repeat = nullptr,
                       const char* enabled = "TRUE") {
    nlohmann::json m = {{"id", "m1"},       {"enabled", enabled},
                        {"clientmin", min}, {"clientmax", max},
                        {"start", 0},       {"end", 4102444800.0},
                        {"title", "Hello"}, {"body", "World"},
                        {"button", {"OK"}}, {"action", {"https://example.com"}}};
    // A null repeat leaves the key out, which is how the unlimited message is made; start and end
    // stay the same in each message, so they do not decide a case.
    if (!repeat.is_null()) m["repeat"] = repeat;
    return m;
}

TEST_F(RuntimeValuesTest, MessageOfTheDay) {
    MobileMessagingManager mm;
    mm.initialize(nlohmann::json::array({message("1.0", "2.0")}));
    for (const char* v : {"1.0", "1.5", "2.0"}) EXPECT_TRUE(mm.getMessageOfTheDay(v)) << v;
    EXPECT_FALSE(mm.getMessageOfTheDay("2.1"));

    // This must displace the message above, which has no repeat limit and would still be found at
    // the end. With repeat 2, two viewed() calls use it up.
    mm.initialize(nlohmann::json::array({message("1.0", "2.0", 2)}));
    for (int i = 0; i < 2; ++i) {
        auto m = mm.getMessageOfTheDay("1.5");
        ASSERT_TRUE(m);
        mm.viewed(*m);
    }
    EXPECT_FALSE(mm.getMessageOfTheDay("1.5"));

    // Empty text reads as -1, text that is no number as 0, and digits count whether they come as
    // text or as a number.
    const std::pair<nlohmann::json, int> repeats[] = {{"", -1}, {"x", 0}, {"3", 3}, {4, 4}};
    for (auto& [value, expected] : repeats) {
        MobileMessage m;
        m.initialize(message("1", "2", value));
        EXPECT_EQ(m.repeat(), expected) << value;
    }
    MobileMessagingManager off;
    // The first entry is switched off by "no"; the second is enabled but carries no version range
    // or texts, and is not offered either.
    off.initialize(nlohmann::json::array({message("1.0", "2.0", nullptr, "no"), {{"id", "x"}, {"enabled", "true"}}}));
    EXPECT_FALSE(off.getMessageOfTheDay("1.5"));
    off.initialize(nlohmann::json::object());
    EXPECT_FALSE(off.getMessageOfTheDay("1.5"));
}

TEST_F(RuntimeValuesTest, AMessageButtonOpensOnlyWebAddresses) {
    auto browser = std::make_shared<platform::RecordingBrowser>();
    platform::Browser::setInstance(browser);
    auto main = GameMain::create();
    struct Case {
        const char* action;
        bool opened;
    };
    // The scheme decides, whatever its letter case: http and https pass, other schemes and an
    // empty action open nothing.
    const Case cases[] = {{"https://example.com/news", true}, {"HTTP://example.com", true},
                          {"javascript:alert(1)", false},     {"file:///etc/passwd", false},
                          {"market://details?id=x", false},   {"", false}};
    for (auto& c : cases) {
        nlohmann::json m = message("1.0", "2.0");
        m["action"] = {c.action};
        m["type"] = "blocking";
        MobileMessagingManager mm;
        mm.initialize(nlohmann::json::array({m}));
        browser->opened.clear();
        ASSERT_TRUE(mm.showMessageOfTheDay("1.5"));
        EXPECT_EQ(ArtDialog::getInstance()->title(), "Hello");
        ArtDialog::getInstance()->press(0);
        EXPECT_EQ(browser->opened.size(), c.opened ? 1u : 0u) << c.action;
        // A blocking message comes back after its button.
        EXPECT_TRUE(ArtDialogManager::isShowing()) << c.action;
        // The blocking message has reopened itself, so it is closed here to keep it out of the
        // next case.
        ArtDialogManager::close();
    }
    ArtDialogManager::release();
    main.reset();
}

} // namespace
