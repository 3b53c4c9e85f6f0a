/*
 * Checks the list of reset functions that modules add under a layer, a name and an optional rank.
 * Four entries are added while the program's statics are initialised, and each writes a label to a
 * shared log when it runs. The tests reset a layer and read the log for the order, then look at
 * the platform's own entries and the instances they leave behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Browser.h"
#include "platform/Device.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"
#include "platform/RecordingBrowser.h"
#include "platform/ResetList.h"
#include "platform/SystemBrowser.h"

using namespace platform;

namespace {
// A static inside a function is built on first use, so the log does not depend on the order in
// which other statics are initialised.
std::vector<std::string>& ran() {
    static std::vector<std::string> r;
    return r;
}
// Registered out of order on purpose: the run order must not depend on it.
[[maybe_unused]] const bool s_b = ResetList::add(Layer::pondaro, "test.b", [] { ran().push_back("pondaro b"); });
// By name alone "test.a-last" would come before "test.b"; the LAST rank is what moves it to the
// end of its layer.
[[maybe_unused]] const bool s_last = ResetList::add(
    Layer::pondaro, "test.a-last", [] { ran().push_back("pondaro last"); }, ResetList::LAST);
[[maybe_unused]] const bool s_a = ResetList::add(Layer::pondaro, "test.a", [] { ran().push_back("pondaro a"); });
[[maybe_unused]] const bool s_dorvak = ResetList::add(Layer::dorvak, "test.d", [] { ran().push_back("dorvak"); });
} // namespace

TEST(ResetList, RunsTheLayerAndTheLayersBelowByRankThenName) {
    // Cleared first, because resets run by an earlier test in the same process would have left
    // labels here.
    ran().clear();
    ResetList::resetForTests(Layer::pondaro);
    // The requested layer goes first, ordered by rank and then name, and dorvak below it follows.
    EXPECT_EQ(ran(), (std::vector<std::string>{"pondaro a", "pondaro b", "pondaro last", "dorvak"}));
    ran().clear();
    ResetList::resetForTests(Layer::pellix); // does not build on dorvak nor the game
    EXPECT_TRUE(ran().empty());
    // covered lists the layer itself first and then those below it; pondaro is absent.
    EXPECT_EQ(ResetList::covered(Layer::qdk),
              (std::vector<Layer>{Layer::qdk, Layer::dorvak, Layer::pellix, Layer::platform}));
}

TEST(ResetList, EverySingletonOfThePlatformIsOnItAndTheLoopGoesLast) {
    // Naming them keeps their files linked into this program.
    MainLoop::instance();
    HttpClient::instance();
    Browser::instance();
    Device::screenWidth();
    auto names = ResetList::names(Layer::platform);
    for (const char* n : {"MainLoop", "HttpClient", "Browser", "Device"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    ASSERT_FALSE(names.empty());
    // Position matters here and not just presence: names are in run order, so the loop is the last
    // platform entry to be reset.
    EXPECT_EQ(names.back(), "MainLoop");
}

TEST(ResetList, TheDefaultsAfterAResetAreRecordingDoubles) {
    // Puts other instances in place first, so the checks below show that the reset replaced them
    // and did not merely find untouched defaults.
    Browser::setInstance(std::make_shared<SystemBrowser>("/bin/false"));
    HttpClient::setInstance(nullptr);
    ResetList::resetForTests(Layer::platform);
    // dynamic_cast on a pointer gives null for a different type, so a wrong instance fails the
    // check without throwing.
    EXPECT_NE(nullptr, dynamic_cast<RecordingBrowser*>(&Browser::instance()));
    EXPECT_NE(nullptr, dynamic_cast<FakeHttpClient*>(&HttpClient::instance()));
    EXPECT_TRUE(MainLoop::instance().clock().isVirtual());
}
