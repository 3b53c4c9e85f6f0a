/*
 * Follows a log line from a Logger call through NativeLogger to the scripted native extension,
 * which records the calls it receives. The target turns the level into an Android priority and
 * passes it with a tag and the bare message. Failures and stub mode must stay harmless to the
 * caller, so these tests also watch the console and the other targets.
 */
#include "logging/NativeLogger.h"
#include "qdk/QdkTestSupport.h"

using qdk::LogEventLevel;
using qdk::NativeLogger;

namespace {

class NativeLoggerTest : public qdktest::QdkTest {
protected:
    // Keeps only the log calls, so that misc_initialize does not shift the indexes the tests use.
    std::vector<platform::ScriptedNativeExtension::Call> logCalls() const {
        std::vector<platform::ScriptedNativeExtension::Call> out;
        for (const auto& c : native->calls)
            if (c.name == "misc_nativeLogger") out.push_back(c);
        return out;
    }
};

TEST_F(NativeLoggerTest, ConstructionInitialisesTheFacadeAndTheFirstLineMakesTheMiscModule) {
    auto target = std::make_shared<NativeLogger>("com.quarn.pondaro.PondaroPellix");
    EXPECT_TRUE(qdk::Qdk::initialized());
    EXPECT_EQ(target->level(), LogEventLevel::ALL);
    // Construction prepares the facade without a native call; misc_initialize goes out once, just
    // ahead of the first line.
    EXPECT_TRUE(native->calls.empty());
    qdk::Logger::addTarget(target);
    qdk::Logger::getLogger("a")->error("one");
    qdk::Logger::getLogger("a")->error("two");
    EXPECT_EQ(callNames(), (std::vector<std::string>{"misc_initialize", "misc_nativeLogger", "misc_nativeLogger"}));
}

TEST_F(NativeLoggerTest, LevelsBecomeAndroidPriorities) {
    struct Case {
        int32_t level;
        int32_t priority;
    };
    // ERROR and FATAL share priority 6, and numbers that are no level, such as 5 and 100, are
    // treated like DEBUG and give 3.
    for (const auto& c : std::vector<Case>{{0, 2}, {2, 3}, {4, 4}, {6, 5}, {8, 6}, {1000, 6}, {5, 3}, {100, 3}})
        EXPECT_EQ(NativeLogger::priorityFor(c.level), c.priority) << c.level;

    auto target = std::make_shared<NativeLogger>("fallback.tag");
    qdk::Logger::addTarget(target);
    qdk::Logger::getLogger("pondaro.Game")->fatal("gone");
    qdk::Logger::getLogger("")->debug("untagged");
    auto calls = logCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The message alone goes to the device log: no level name, no category prefix.
    EXPECT_EQ(calls[0].args, (std::vector<platform::NativeValue>{6, "pondaro.Game", "gone"}));
    // With an empty category the tag given to the constructor takes its place.
    EXPECT_EQ(calls[1].args, (std::vector<platform::NativeValue>{3, "fallback.tag", "untagged"}));
}

TEST_F(NativeLoggerTest, AFailingNativeCallIsWrittenOnTheConsoleAndLoggingGoesOn) {
    platform::NativeExtensionRegistry::resetForTests(); // no SDK at all
    auto target = std::make_shared<NativeLogger>("t");
    auto other = std::make_shared<qdktest::CaptureTarget>();
    qdk::Logger::addTarget(target);
    qdk::Logger::addTarget(other);
    // The failed call is reported on the console and swallowed, so the second target still gets
    // the event.
    EXPECT_NO_THROW(qdk::Logger::getLogger("a")->error("still here"));
    EXPECT_TRUE(consoleHas("Error calling to nativeLogger: Qdk has not been initialized."));
    EXPECT_EQ(other->events.size(), 1u);
}

TEST_F(NativeLoggerTest, StubsKeepTheNativeLogSilent) {
    auto target = std::make_shared<NativeLogger>("t");
    qdk::Logger::addTarget(target);
    // Stubs are switched on after the target is registered, so the choice must be honoured when a
    // line is logged. The module is still initialized once.
    qdk::Qdk::setUseStubs(true);
    qdk::Logger::getLogger("a")->error("quiet");
    EXPECT_TRUE(logCalls().empty());
    EXPECT_EQ(countCalls("misc_initialize"), 1u);
}

} // namespace
