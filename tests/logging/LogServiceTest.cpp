/*
 * Tests how LogService sets up its three log targets and how runtime values steer them. init
 * installs the native logger, the console and the remote target at ERROR; the runtime value
 * MOBILE_LOG_LEVEL then moves the remote one alone, by player, app version or default. FakeRuntime
 * supplies these values and announces them with an event, while the fixture's qid plays the
 * player. Values and init may come in either order. The last tests cover object dumps and stack
 * traces, read back from the captured console lines.
 */
#include <algorithm>
#include <map>
#include <string>

#include "logging/NativeLogger.h"
#include "logging/SplunkLogger.h"
#include "logging/target/TraceTarget.h"
#include "platform/FakeHttpClient.h"
#include "qdk/QdkTestSupport.h"
#include "services/caching/CacheService.h"

using qdk::LogEventLevel;
using qdk::LogService;
using Json = nlohmann::ordered_json;

namespace {

class FakeRuntime : public qdk::IRuntimeValues, public platform::EventDispatcher {
public:
    bool initialized() const override { return ready; }
    std::optional<nlohmann::json> getValue(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    platform::EventDispatcher& eventSource() override { return *this; }
    // Replaces all values, so a key missing from v is gone afterwards. ready is set before the
    // event, so a listener that asks initialized() or getValue sees the new state.
    void arrive(std::map<std::string, nlohmann::json> v) {
        values = std::move(v);
        ready = true;
        dispatchEventWith(INITIALIZED);
    }
    bool ready = false;
    std::map<std::string, nlohmann::json> values;
};

class LogServiceTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        platform::HttpClient::setInstance(std::make_shared<platform::FakeHttpClient>());
        cache = std::make_shared<qdk::CacheService>();
        qdk::ServiceLocator::getInstance().setService<qdk::ICacheService>(cache);
        runtime = std::make_shared<FakeRuntime>();
        // The lambda reads qid at each call, so a test changes the player by assigning the member.
        // The runtime is not attached here, because tests vary its order with init.
        LogService::setQidSource([this] { return qid; });
    }
    int32_t remoteLevel() const { return LogService::remoteTarget()->level(); }
    bool errorLogged(const std::string& text) const { return consoleHas("ERROR [qdk.LogService]: " + text); }

    std::shared_ptr<qdk::CacheService> cache;
    std::shared_ptr<FakeRuntime> runtime;
    std::string qid = "0";
};

TEST_F(LogServiceTest, InitInstallsNativeConsoleAndRemoteAllAtError) {
    LogService::init();
    auto targets = qdk::Logger::getTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<qdk::NativeLogger>(targets[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<qdk::TraceTarget>(targets[1]));
    EXPECT_EQ(targets[2], LogService::remoteTarget());
    for (const auto& t : targets) {
        EXPECT_EQ(t->level(), LogEventLevel::ERROR);
        EXPECT_EQ(t->filters(), (std::vector<std::string>{"*"}));
    }
    EXPECT_EQ(std::dynamic_pointer_cast<qdk::NativeLogger>(targets[0])->tag(), "com.quarn.pondaro.PondaroPellix");
    // "Logging initialized." is a debug line: no target takes it.
    EXPECT_FALSE(consoleHas("Logging initialized."));
    EXPECT_EQ(countCalls("misc_nativeLogger"), 0u);
    EXPECT_FALSE(cache->hasPendingBatches(qdk::SplunkLogger::CACHE_KEY));
    EXPECT_EQ(LogService::appVersion(), platform::Device::appVersion());
    EXPECT_EQ(qdk::Logger::defaultCategory(), "GAME");
    LogService::init(); // once only
    EXPECT_EQ(qdk::Logger::getTargets().size(), 3u);
}

struct LevelCase {
    const char* what;
    std::optional<nlohmann::json> value; // MOBILE_LOG_LEVEL; nullopt: not among the runtime values
    std::string qid;
    // On this scale 0 is ALL, 2 DEBUG, 4 INFO, 6 WARN and 8 ERROR, as the cases show; a higher
    // level lets fewer lines through.
    int32_t level;
    // Whether the value is refused with a logged error. An unknown level name is not: it gives 8
    // without a message.
    bool rejected;
};

// A matching player entry wins over a matching version entry, and that over default. Names ignore
// case, so warn gives 6. An unknown name in a matching entry gives 8, not the default INFO. Player
// 0 is not looked up, and a numeric 77 does not match the text 77. With default missing or null
// the whole value is refused, even where a player entry would match.
TEST_F(LogServiceTest, TheRuntimeValueSetsTheRemoteLevelPerVersionAndPlayer) {
    const std::string v = platform::Device::appVersion();
    const std::vector<LevelCase> cases = {
        {"absent", std::nullopt, "0", 8, false},
        {"lower-case default", R"({"default":"warn"})", "0", 6, false},
        {"unknown name", R"({"default":"VERBOSE"})", "0", 8, false},
        {"version list", R"({"default":"ERROR","versionLevels":{"DEBUG":["0.1",")" + v + R"("]}})", "0", 2, false},
        {"version text", R"({"default":"ERROR","versionLevels":{"INFO":")" + v + R"("}})", "0", 4, false},
        {"player over version",
         R"({"default":"INFO","versionLevels":{"DEBUG":[")" + v + R"("]},"userLevels":{"ALL":["77"]}})", "77", 0,
         false},
        {"other player", R"({"default":"INFO","userLevels":{"ALL":["78"]}})", "77", 4, false},
        {"player 0 is not consulted", R"({"default":"ERROR","userLevels":{"ALL":["0"]}})", "0", 8, false},
        {"a number matches nothing", R"({"default":"ERROR","userLevels":{"DEBUG":[77]}})", "77", 8, false},
        {"unknown name in an entry", R"({"default":"INFO","userLevels":{"LOUD":"77"}})", "77", 8, false},
        {"default a number", R"({"default":4})", "0", 8, false},
        {"default a record", R"({"default":{"a":1}})", "0", 8, false},
        {"JSON null", "null", "0", 8, false},
        {"a record, not a text", nlohmann::json::parse(R"({"default":"INFO"})"), "0", 4, false},
        {"not JSON", "{default:", "0", 8, true},
        {"no default", R"({"versionLevels":{}})", "0", 8, true},
        {"default null", R"({"default":null,"userLevels":{"ALL":"77"}})", "77", 8, true},
    };
    LogService::init();
    LogService::setRuntimeValues(runtime);
    for (const auto& c : cases) {
        console.clear();
        qid = c.qid;
        // Set to 6 first, so that an 8 shows the level was written and not just left over.
        LogService::remoteTarget()->setLevel(LogEventLevel::WARN);
        std::map<std::string, nlohmann::json> values{{"qrt_ver", "3"}};
        if (c.value) values["MOBILE_LOG_LEVEL"] = *c.value;
        runtime->arrive(values);
        EXPECT_EQ(remoteLevel(), c.level) << c.what;
        EXPECT_EQ(errorLogged("Could not initialize the SplunkLogger with runtime constants: "), c.rejected) << c.what;
        for (const auto& t : qdk::Logger::getTargets()) {
            if (t != LogService::remoteTarget()) {
                EXPECT_EQ(t->level(), LogEventLevel::ERROR) << c.what;
            }
        }
    }
}

TEST_F(LogServiceTest, BatchModeFollowsQrtVer) {
    LogService::init();
    runtime->ready = true;
    runtime->values = {{"qrt_ver", 0}};
    LogService::setRuntimeValues(runtime); // already initialised: applied at once
    EXPECT_TRUE(qdk::SplunkLogger::sendBatches());
    // This arrival has no qrt_ver, which turns batches off; the number 0 above counted as present
    // and turned them on.
    runtime->arrive({{"MOBILE_LOG_LEVEL", R"({"default":"ERROR"})"}});
    EXPECT_FALSE(qdk::SplunkLogger::sendBatches());
}

TEST_F(LogServiceTest, ValuesPresentBeforeInitAreAppliedByInit) {
    runtime->ready = true;
    runtime->values = {{"MOBILE_LOG_LEVEL", R"({"default":"INFO"})"}};
    // The source is handed over before init, which then has to look for values already there, with
    // no event to prompt it.
    LogService::setRuntimeValues(runtime);
    LogService::init();
    EXPECT_EQ(remoteLevel(), LogEventLevel::INFO);
}

TEST_F(LogServiceTest, UpdateQidReadsThePlayerFromTheRegistry) {
    LogService::init();
    LogService::setRuntimeValues(runtime);
    runtime->arrive({{"MOBILE_LOG_LEVEL", R"({"default":"ERROR","userLevels":{"DEBUG":["500"]}})"}});
    EXPECT_EQ(remoteLevel(), 8);
    qid = "500";
    // No new values arrive: the change of level comes from reading qid again, and the argument
    // plays no part.
    LogService::updateQid("ignored");
    EXPECT_EQ(remoteLevel(), 2);
}

TEST_F(LogServiceTest, ARemoteDebugLevelCollectsDebugLinesOnTheServerOnly) {
    LogService::init();
    LogService::setRuntimeValues(runtime);
    runtime->arrive({{"MOBILE_LOG_LEVEL", R"({"default":"DEBUG"})"}});
    // Each target filters by its own level: the remote one at 2 takes the debug line, while the
    // other two stay at 8 and take just the error below.
    qdk::Logger::getLogger("pondaro.Test")->debug("chosen build detail");
    EXPECT_TRUE(cache->hasPendingBatches(qdk::SplunkLogger::CACHE_KEY));
    EXPECT_FALSE(consoleHas("chosen build detail"));
    EXPECT_EQ(countCalls("misc_nativeLogger"), 0u);
    qdk::Logger::getLogger("pondaro.Test")->error("everywhere");
    EXPECT_TRUE(consoleHas("ERROR [pondaro.Test]: everywhere"));
    EXPECT_EQ(countCalls("misc_nativeLogger"), 1u);
}

TEST_F(LogServiceTest, DumpsWriteKindsKeysAndValuesWithSecretsMasked) {
    // The ordered JSON type keeps keys as written, which the expected lines rely on; plain
    // nlohmann::json would sort them.
    Json o = Json::parse(R"({"n":1.5,"s":"text","b":true,"o":{"hmac":"economy-key","deep":[1,2]},"token":"t0k3n"})");
    // Lists one level with the kind of each value, so the hmac inside o does not appear.
    LogService::instance().traceObject(o);
    EXPECT_EQ(console,
              (std::vector<std::string>{"\n", "   [number] n => 1.5", "   [string] s => text", "   [boolean] b => true",
                                        "   [object] o => [object Object]", "   [string] token => [redacted]", "\n"}));
    console.clear();
    // Goes down into records and arrays with one more tab per depth; hmac and token are masked by
    // key, at either depth.
    LogService::instance().deepTrace(o);
    EXPECT_EQ(console, (std::vector<std::string>{"[n] -> 1.5", "[s] -> text", "[b] -> true", "[o] -> [object Object]",
                                                 "\t[hmac] -> [redacted]", "\t[deep] -> 1,2", "\t\t[0] -> 1",
                                                 "\t\t[1] -> 2", "[token] -> [redacted]"}));
    console.clear();
    // Without a message, the default text repeats the prefix, so the heading carries it twice.
    LogService::instance().printStackTrace();
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], "***ST: ***ST:");
}

} // namespace

// A function the program exports, so that its name is in the dumped stack.
[[gnu::noinline]] void dumpTheStackFromHere(const std::string& msg) {
    LogService::instance().printStackTrace(msg);
    asm volatile(""); // not a tail call: this frame stays on the stack
}

namespace {

TEST_F(LogServiceTest, PrintStackTraceWritesTheCallersStackFrameByFrame) {
    dumpTheStackFromHere("here");
    // A heading and at least two frames are needed, since console[1] and the search from begin() +
    // 2 rely on them.
    ASSERT_GE(console.size(), 3u);
    EXPECT_EQ(console[0], "***ST: here");
    for (size_t i = 1; i < console.size(); ++i) EXPECT_EQ(console[i].rfind("    at ", 0), 0u) << console[i];
    // Innermost first: the caller of the dump, by its name, then its own callers.
    EXPECT_NE(console[1].find("dumpTheStackFromHere(std::"), std::string::npos) << console[1];
    EXPECT_TRUE(std::any_of(console.begin() + 2, console.end(),
                            [](const std::string& l) { return l.find("testing::") != std::string::npos; }));
}

} // namespace
