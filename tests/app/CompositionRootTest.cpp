/*
 * Checks that CompositionRoot installs its services in a fixed order, starts the game on them and
 * removes them when it is destroyed. Each test keeps the root in an inner block, so that the
 * closing brace triggers the teardown and the lines after it can look at what remains. The last
 * test reads the SDK journal to see which modules were started.
 */
#include <gtest/gtest.h>

#include "app/CompositionRoot.h"
#include "backends/curl/CurlHttpClient.h"
#include "logging/LogService.h"
#include "platform/Browser.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"
#include "platform/RecordingBrowser.h"
#include "platform/ResetList.h"
#include "platform/SoundBackend.h"
#include "platform/SystemBrowser.h"
#include "platform/display/DisplayKit.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkJournal.h"
#include "services/ServiceLocator.h"
#include "services/caching/ICacheService.h"

namespace {

// The services are reached through process-wide instances, so the layer is reset before and after
// each test to keep one test's state out of the next.
class CompositionRootTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
    void TearDown() override { platform::ResetList::resetForTests(platform::Layer::pondaro); }
};

} // namespace

TEST_F(CompositionRootTest, BuildsTheServicesInOrderAndTakesThemDownAgain) {
    // Declared outside the block but used only inside it, as it points into the root.
    platform::MainLoop* loop = nullptr;
    {
        pondaro::CompositionRoot::Options o;
        o.headless = true;
        o.screenWidth = 64;
        o.screenHeight = 96;
        pondaro::CompositionRoot root(o);
        // The whole list is compared, so an added, dropped or moved step fails here. "game" is not
        // in it until startGame() runs.
        EXPECT_EQ(root.steps(), (std::vector<std::string>{"loop", "http", "browser", "sound", "services"}));
        loop = &root.loop();
        // The accessors point into the root.
        EXPECT_EQ(loop, &platform::MainLoop::instance());
        EXPECT_TRUE(loop->clock().isVirtual()); // headless: one frame step per frame, no sleeping
        EXPECT_NE(nullptr, dynamic_cast<platform::CurlHttpClient*>(&platform::HttpClient::instance()));
        EXPECT_NE(nullptr, dynamic_cast<platform::SystemBrowser*>(&platform::Browser::instance()));
        EXPECT_TRUE(platform::SoundBackend::instance().isSilent());
        EXPECT_TRUE(qdk::LogService::initialized());
        EXPECT_NE(nullptr, qdk::ServiceLocator::getInstance().getService<qdk::ICacheService>());

        root.startGame();
        EXPECT_EQ(root.steps().back(), "game");
        ASSERT_NE(nullptr, root.displayKit());
        // Three frames run and the count is exactly 3, which also shows that startGame() ran no
        // frame of its own.
        root.loop().run(3);
        EXPECT_EQ(3u, root.loop().frameCount());
    }
    // Taken down in reverse: nothing of it is left installed.
    EXPECT_FALSE(qdk::LogService::initialized());
    EXPECT_EQ(nullptr, qdk::ServiceLocator::getInstance().getService<qdk::ICacheService>());
    // With the root gone, the instances are the fake client and the recording browser again, not
    // the real ones checked above.
    EXPECT_NE(nullptr, dynamic_cast<platform::FakeHttpClient*>(&platform::HttpClient::instance()));
    EXPECT_NE(nullptr, dynamic_cast<platform::RecordingBrowser*>(&platform::Browser::instance()));
}

TEST_F(CompositionRootTest, LaterStepsAreUndoneFirst) {
    // Outlives the root, because the teardown callbacks write to it while the root is being
    // destroyed.
    std::vector<std::string> order;
    {
        pondaro::CompositionRoot::Options o;
        o.headless = true;
        pondaro::CompositionRoot root(o);
        root.addTeardown([&] { order.push_back("first added"); });
        root.addTeardown([&] {
            // The services it was built on are still there.
            EXPECT_TRUE(qdk::LogService::initialized());
            order.push_back("second added");
        });
    }
    // Last added runs first, so a callback can still use whatever was set up before it.
    EXPECT_EQ(order, (std::vector<std::string>{"second added", "first added"}));
}

// The game's start-up makes every SDK module; the desktop journal shows each one's start.
TEST_F(CompositionRootTest, TheGamesStartUpStartsEverySdkModule) {
    {
        pondaro::CompositionRoot::Options o;
        o.headless = true;
        o.screenWidth = 64;
        o.screenHeight = 96;
        pondaro::CompositionRoot root(o);
        root.startGame();
        // The modules start with the managers, once the configuration has loaded.
        root.loop().run(30);
    }
    // The journal is read after the root has been destroyed, so lines written during teardown are
    // in it too.
    const auto lines = platform::SdkJournal(platform::DesktopSdkExtension::JOURNAL_FILE).readLines();
    for (const char* call :
         {"qmsc_MscManager_initialize", "localnotifications_initialize", "pushnotifications_initialize",
          "installtracker_initialize", "QuarnTrack_initialize", "adnet_initialize", "anonymous_initialize",
          "misc_initialize", "qpatcher_initialize", "leaderboard_initialize", "experiment_initialize"}) {
        size_t n = 0;
        // The spaces around the name make it match as a whole word, so a longer call name that
        // merely contains it is not counted. Each matching line adds 1, however often the name
        // stands in it.
        for (const auto& l : lines) n += l.find(std::string("call ") + call + " ") != std::string::npos;
        // Exactly one start is wanted: 0 means the module never started and 2 that it started
        // twice. The name is printed with a failure because the loop shares one check.
        EXPECT_EQ(n, 1u) << call;
    }
}
