/*
 * Runs the whole service start-up and checks what it leaves behind: a registered cache, three log
 * targets, a platform extension and platform errors routed into the log. One logged error is
 * followed through the console, the native log file and the cache up to the HTTP request. A fake
 * HTTP client takes that request, and the test moves the loop's time itself, so no network or real
 * waiting is involved.
 */
#include <cstdlib>

#include "logging/SplunkLogger.h"
#include "platform/FakeHttpClient.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkMiscHandler.h"
#include "qdk/QdkTestSupport.h"
#include "services/ServiceStartup.h"

namespace pondaro {
// Any class of the game.
class StoreManager {
public:
    void fail() {
        // Looked up once, on the first call, and kept for the rest of the process. The category
        // comes from the class type and appears as "pondaro.StoreManager".
        static const auto log = qdk::Logger::getLogger<StoreManager>();
        log->error("purchase {0} failed", "com.quarn.coins");
    }
};
} // namespace pondaro

namespace {

class ServiceStartupTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        platform::NativeExtensionRegistry::resetForTests(); // the real desktop stand-in this time
        http = std::make_shared<platform::FakeHttpClient>();
        // Installed before any test calls start(), so whatever the logger sends ends up in this
        // fake.
        platform::HttpClient::setInstance(http);
    }
    std::shared_ptr<platform::FakeHttpClient> http;
};

TEST_F(ServiceStartupTest, StartUpRegistersTheCacheStartsLoggingAndEveryClassLogsToAllThreeTargets) {
    auto cache = qdk::ServiceStartup::start();
    ASSERT_TRUE(cache);
    EXPECT_EQ(qdk::ServiceLocator::getInstance().getService<qdk::ICacheService>(), cache);
    EXPECT_TRUE(platform::NativeExtensionRegistry::has(qdk::Qdk::EXTENSION_ID));
    EXPECT_EQ(qdk::Logger::getTargets().size(), 3u);

    pondaro::StoreManager().fail();
    const std::string line = "ERROR [pondaro.StoreManager]: purchase com.quarn.coins failed";
    EXPECT_TRUE(consoleHas(line));
    auto native = platform::SdkJournal(platform::SdkMiscHandler::NATIVE_LOG_FILE).readLines();
    ASSERT_EQ(native.size(), 1u);
    EXPECT_EQ(native[0], "E/pondaro.StoreManager: purchase com.quarn.coins failed");
    // No server path is set yet, so the third target holds its record in the cache.
    EXPECT_TRUE(cache->hasPendingBatches(qdk::SplunkLogger::CACHE_KEY));

    // Once the configuration gave the server path, the record goes out.
    qdk::SplunkLogger::init("http://127.0.0.1:9/");
    // Sending is driven by the loop, so nothing goes out until its time is moved forward.
    loop().advance(3000);
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_NE(http->requests()[0].request.body.find("pondaro.StoreManager"), std::string::npos);
}

TEST_F(ServiceStartupTest, TheProcessEndsCleanlyWithTheServicesStillRunning) {
    // The child forks from here and leaves through exit(): the started services are torn down with
    // the process while a send timer and the network and deactivation listeners are still live.
    GTEST_FLAG_SET(death_test_style, "fast");
    // exit() runs the destructors of static objects, which _exit() would skip. A crash during that
    // teardown ends the child with a signal, and the check for exit code 0 fails.
    EXPECT_EXIT(
        {
            qdk::ServiceStartup::start();
            pondaro::StoreManager().fail();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServiceStartupTest, PlatformFailuresAreRoutedIntoTheLog) {
    qdk::ServiceStartup::start();
    platform::ErrorHook::report("store", "damaged file x.json");
    EXPECT_TRUE(consoleHas("ERROR [platform]: store: damaged file x.json"));
}

TEST_F(ServiceStartupTest, AnExtensionAlreadyPluggedInIsKept) {
    auto scripted = std::make_shared<platform::ScriptedNativeExtension>();
    // The lambda returns the same shared object each time, so the calls made through the registry
    // can be read from `scripted`. It is registered before start(), which must not replace it.
    platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [scripted] { return scripted; });
    qdk::ServiceStartup::start();
    qdk::Logger::getLogger("x")->error("to the scripted side");
    ASSERT_FALSE(scripted->calls.empty());
    EXPECT_EQ(scripted->calls.back().name, "misc_nativeLogger");
}

} // namespace
