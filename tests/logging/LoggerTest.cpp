/*
 * Drives the logging front end from level names and message formatting to delivery at the
 * registered targets. A logger carries a category, a call on it fills the placeholders and makes
 * an event, and a target keeps or drops that event by its own level and filters. Capture targets
 * record what arrived, while the console tests read the lines collected by the fixture. Targets
 * and the default category are shared state behind the static Logger calls, so the order of
 * adding, logging and initializing matters in these tests.
 */
#include "logging/target/TraceTarget.h"
#include "qdk/QdkTestSupport.h"

using qdk::LogEventLevel;
using qdk::Logger;
using qdk::LogService;

namespace pondaro {
// Left empty because only the qualified name counts: the namespace and class are joined with a dot
// to give "pondaro.ModelManager".
class ModelManager {};
} // namespace pondaro
class OutsideAnyNamespace {};

namespace {

class LoggerTest : public qdktest::QdkTest {
protected:
    // The returned pointer shares the target with the Logger, so a test can read the events or
    // change the level after registration.
    std::shared_ptr<qdktest::CaptureTarget> addCapture(int32_t level) {
        auto t = std::make_shared<qdktest::CaptureTarget>();
        t->setLevel(level);
        Logger::addTarget(t);
        return t;
    }
};

TEST(LogLevelTest, NamesAndNumbers) {
    struct Case {
        const char* name;
        int32_t level;
    };
    // Case is ignored but spaces are not: "warn" gives 6, while " warn" is unknown and falls back
    // to 8, the ERROR number, like "VERBOSE" and the empty name.
    for (const auto& c : std::vector<Case>{{"ALL", 0},
                                           {"debug", 2},
                                           {"Info", 4},
                                           {"warn", 6},
                                           {"ERROR", 8},
                                           {"fatal", 1000},
                                           {"VERBOSE", 8},
                                           {"", 8},
                                           {" warn", 8}})
        EXPECT_EQ(LogService::toLevel(c.name), c.level) << c.name;
    struct Back {
        int32_t level;
        const char* name;
    };
    // The way back has another fallback: a number without a name of its own reads DEBUG, so 5 is
    // not rounded to INFO or WARN.
    for (const auto& c : std::vector<Back>{{0, "ALL"},
                                           {2, "DEBUG"},
                                           {4, "INFO"},
                                           {6, "WARN"},
                                           {8, "ERROR"},
                                           {1000, "FATAL"},
                                           {5, "DEBUG"},
                                           {-1, "DEBUG"}})
        EXPECT_EQ(LogService::getLevel(c.level), c.name) << c.level;
}

TEST(LogLevelTest, FormatMessageWithAndWithoutCategory) {
    qdk::LogLogger manager("com.kelbrin.Engine.Model.ModelManager");
    qdk::LogLogger none("");
    EXPECT_EQ(LogService::formatMessage({LogEventLevel::ERROR, "save failed", &manager}),
              "ERROR [com.kelbrin.Engine.Model.ModelManager]: save failed");
    // An empty category drops the brackets as well, and the next case shows that a null logger is
    // accepted and formats the same way.
    EXPECT_EQ(LogService::formatMessage({LogEventLevel::WARN, "x", &none}), "WARN: x");
    EXPECT_EQ(LogService::formatMessage({3, "odd", nullptr}), "DEBUG: odd");
}

TEST_F(LoggerTest, ClassLoggersAreNamedAfterTheQualifiedClassName) {
    EXPECT_EQ(Logger::getLogger<pondaro::ModelManager>()->category(), "pondaro.ModelManager");
    EXPECT_EQ(Logger::getLogger<OutsideAnyNamespace>()->category(), "OutsideAnyNamespace");
    pondaro::ModelManager m;
    // Asking by instance, by type or by name must lead to the same logger, not to an equal copy
    // per call.
    EXPECT_EQ(Logger::getLogger(&m), Logger::getLogger<pondaro::ModelManager>());
    EXPECT_EQ(Logger::getLogger("GAME"), Logger::getLogger(std::string("GAME")));
}

TEST_F(LoggerTest, TheConsoleLineIsLevelCategoryAndMessage) {
    auto console = std::make_shared<qdk::TraceTarget>();
    Logger::addTarget(console);
    Logger::getLogger<pondaro::ModelManager>()->warn("blob {0} at version {1}", "mobileuser", 7);
    Logger::getLogger("")->error("no category");
    // The local target hides the fixture's member of the same name, hence the explicit this.
    EXPECT_EQ(this->console, (std::vector<std::string>{"WARN [pondaro.ModelManager]: blob mobileuser at version 7",
                                                       "ERROR: no category"}));
}

TEST_F(LoggerTest, PlaceholdersTakeFurtherValuesAndUnmatchedOnesStay) {
    auto t = addCapture(LogEventLevel::ALL);
    // Index 1 is 2.5 and index 0 is "a", giving "2.5-a". There is no third value for {2}, {x} is
    // no index and the last brace is unclosed, so these stay as text.
    Logger::getLogger("c")->info("{1}-{0} {2} {x} {", "a", 2.5);
    ASSERT_EQ(t->events.size(), 1u);
    EXPECT_EQ(t->events[0].message, "2.5-a {2} {x} {");
    // A value without a placeholder is dropped, not appended.
    Logger::getLogger("c")->debug("no placeholders", "hidden");
    EXPECT_EQ(t->events[1].message, "no placeholders");
}

TEST_F(LoggerTest, ALoggerTakenBeforeTheTargetsIsServedByThem) {
    auto early = Logger::getLogger("early");
    early->error("lost"); // nothing to reach yet
    auto t = addCapture(LogEventLevel::ERROR);
    early->error("kept");
    early->warn("below the level");
    ASSERT_EQ(t->events.size(), 1u);
    EXPECT_EQ(t->events[0].message, "kept");
    EXPECT_EQ(t->events[0].category, "early");
}

TEST_F(LoggerTest, TargetsFilterByLevelAndCategory) {
    auto all = addCapture(LogEventLevel::ALL);
    auto errors = addCapture(LogEventLevel::ERROR);
    auto models = addCapture(LogEventLevel::ALL);
    // The pattern admits "pondaro.ModelManager" and shuts out "GAME", so this target sees the
    // debug line but not the fatal one.
    models->setFilters({"pondaro.*"});
    Logger::getLogger<pondaro::ModelManager>()->debug("d");
    Logger::getLogger("GAME")->fatal("f");
    EXPECT_EQ(all->events.size(), 2u);
    ASSERT_EQ(errors->events.size(), 1u);
    EXPECT_EQ(errors->events[0].level, LogEventLevel::FATAL);
    ASSERT_EQ(models->events.size(), 1u);
    EXPECT_EQ(models->events[0].message, "d");
    EXPECT_TRUE(qdk::Log::isLevelEnabled(LogEventLevel::DEBUG));
    // With two targets raised to WARN and the third at ERROR, the lowest level in use is WARN,
    // which turns INFO off.
    all->setLevel(LogEventLevel::WARN);
    models->setLevel(LogEventLevel::WARN);
    EXPECT_FALSE(qdk::Log::isLevelEnabled(LogEventLevel::INFO));
    EXPECT_TRUE(qdk::Log::isLevelEnabled(LogEventLevel::WARN));
}

TEST_F(LoggerTest, ShortcutsServeTheDefaultCategoryAfterInitialize) {
    auto t = addCapture(LogEventLevel::ALL);
    Logger::info("before initialize");
    EXPECT_TRUE(t->events.empty());
    Logger::initialize();
    Logger::debug("a", 1, "b");
    Logger::error("e");
    ASSERT_EQ(t->events.size(), 2u);
    // The shortcuts join their arguments with spaces instead of filling placeholders.
    EXPECT_EQ(t->events[0].message, "a 1 b");
    EXPECT_EQ(t->events[0].category, "GAME");
    EXPECT_EQ(t->events[1].level, LogEventLevel::ERROR);
    // A second call only switches the default category; the target count below stays at one.
    Logger::initialize("OTHER");
    Logger::warn("w");
    EXPECT_EQ(t->events.back().category, "OTHER");
    EXPECT_EQ(Logger::getTargets().size(), 1u);
}

TEST_F(LoggerTest, AFailingTargetDoesNotStopTheOthers) {
    struct Failing : qdk::LoggingTarget {
        void logEvent(const qdk::LogEvent&) override { throw std::runtime_error("target down"); }
    };
    // Added ahead of the capture target, so an exception that ended delivery in order of
    // registration would leave the capture empty.
    Logger::addTarget(std::make_shared<Failing>());
    auto t = addCapture(LogEventLevel::ALL);
    EXPECT_NO_THROW(Logger::getLogger("x")->error("still logged"));
    EXPECT_EQ(t->events.size(), 1u);
    EXPECT_TRUE(consoleHas("target down"));
}

} // namespace
