/*
 * Drives the shared callback table through registration, answers, removal and nested calls.
 * registerCallBack returns an id made of a name and a running serial; statusUpdate takes an id
 * with a JSON text, decodes it and runs the entry, while fire takes data that is already decoded.
 * A one-shot entry goes once it has run without throwing, and a persistent one stays until it is
 * removed. The fixture gathers log events in capture, while the trace of answers is read from the
 * console lines.
 */
#include <algorithm>
#include <stdexcept>

#include "qdk/QdkTestSupport.h"

using qdk::CallBackTable;
using Json = nlohmann::ordered_json;

namespace {

class CallBackTableTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        capture = std::make_shared<qdktest::CaptureTarget>();
        qdk::Logger::addTarget(capture);
    }
    CallBackTable& table() { return CallBackTable::getSingleton(); }
    // Only events at ERROR level count, so a debug line that happens to hold the text does not
    // satisfy a check.
    bool errorMentions(const std::string& text) const {
        for (const auto& e : capture->events)
            if (e.level == qdk::LogEventLevel::ERROR && e.message.find(text) != std::string::npos) return true;
        return false;
    }
    // The trace of an answer: a line on the console itself, not a log event (the console target
    // shows errors only, so a debug event of the table's logger never reached it).
    long tracedAnswers(const std::string& code) const {
        // Whole lines are compared, so the count for an id ending in 1 does not take in one ending
        // in 10.
        return long(std::count(console.begin(), console.end(), "Got call back for " + code));
    }
    std::shared_ptr<qdktest::CaptureTarget> capture;
};

TEST_F(CallBackTableTest, IdsShareOneRunningSerialAcrossNames) {
    // serial() is the number the next registration will use: 1 at the start, and 4 after the three
    // registrations below.
    EXPECT_EQ(table().serial(), 1);
    EXPECT_EQ(table().registerCallBack([](const Json&) {}, "connectToSN"), "connectToSN1");
    EXPECT_EQ(table().registerCallBack([](const Json&) {}, "getUserInfo"), "getUserInfo2");
    table().removeCallBack("connectToSN1");
    // Removal never gives a serial back.
    EXPECT_EQ(table().registerCallBack([](const Json&) {}, "connectToSN", false), "connectToSN3");
    EXPECT_EQ(table().serial(), 4);
}

TEST_F(CallBackTableTest, OneShotRunsOncePersistentRunsEveryTime) {
    int once = 0, always = 0;
    Json last;
    auto a = table().registerCallBack([&](const Json& d) { ++once, last = d; }, "showDialog");
    auto b = table().registerCallBack([&](const Json&) { ++always; }, "connectToSN", false);
    // The first round uses up the one-shot entry a, so its second and third answers find nothing
    // to run, yet they still leave a trace line.
    for (int i = 0; i < 3; ++i) {
        table().statusUpdate({a, R"({"button":1})"});
        table().statusUpdate({b, "{}"});
    }
    EXPECT_EQ(once, 1);
    EXPECT_EQ(last, Json::parse(R"({"button":1})"));
    EXPECT_EQ(always, 3);
    EXPECT_FALSE(table().has(a));
    EXPECT_TRUE(table().has(b));
    EXPECT_EQ(tracedAnswers(a), 3) << "every answer is traced, the dropped ones too";
}

TEST_F(CallBackTableTest, NoticeCodesRunNothingAndAreNotDecoded) {
    for (const auto& code : {CallBackTable::ADNET_FS_DISPLAY_EVENT, CallBackTable::ADNET_FS_CACHE_EVENT,
                             CallBackTable::NOTIFICATION_EVENT}) {
        int runs = 0;
        // Even an entry registered under exactly that id is not run by the notice.
        std::string id = table().registerCallBack([&](const Json&) { ++runs; }, code);
        table().statusUpdate({code, "not json at all"});
        EXPECT_EQ(runs, 0) << code;
        EXPECT_EQ(tracedAnswers(code), 1);
        EXPECT_TRUE(table().has(id));
    }
    // The level sent above is not JSON, so an attempt to decode it would have shown up here as an
    // error event.
    for (const auto& e : capture->events) EXPECT_EQ(e.level, qdk::LogEventLevel::DEBUG) << e.message;
}

TEST_F(CallBackTableTest, AnUndecodableLevelIsReportedWithItsCodeAndTheEntryStays) {
    // Each text breaks strict JSON in its own way: nothing at all, text after the value, a
    // trailing comma, NaN, a hex number, a raw tab inside a string, and a second value after the
    // first.
    const char* bad[] = {"", R"({"a":1} x)", R"({"a":1,})", "NaN", "0x10", "\"tab\there\"", "{\"a\":1}{}"};
    for (const char* level : bad) {
        // Without this, an error left by an earlier level could be taken for this one's.
        capture->events.clear();
        int runs = 0;
        Json got;
        std::string id = table().registerCallBack([&](const Json& d) { ++runs, got = d; }, "getList");
        EXPECT_NO_THROW(table().statusUpdate({id, level})) << level;
        EXPECT_EQ(runs, 0) << level;
        EXPECT_TRUE(table().has(id)) << level;
        EXPECT_TRUE(errorMentions(id)) << level;
        // A later well-formed answer still reaches the entry.
        table().statusUpdate({id, R"({"errorCode":0})"});
        // The entry is one-shot, so this run also shows that the undecodable answer did not use it
        // up.
        EXPECT_EQ(runs, 1) << level;
        EXPECT_EQ(got["errorCode"], 0);
    }
}

TEST_F(CallBackTableTest, TheLevelTextIsNotRepeatedInTheReport) {
    std::string id = table().registerCallBack([](const Json&) {}, "connectToSN");
    // The closing brace is missing, so decoding fails and the error path is the one under test.
    table().statusUpdate({id, R"({"session":"secret-session-text")"});
    ASSERT_TRUE(errorMentions(id));
    for (const auto& e : capture->events) EXPECT_EQ(e.message.find("secret-session-text"), std::string::npos);
}

TEST_F(CallBackTableTest, AFailingCallbackIsReportedAndItsOneShotEntryStays) {
    int runs = 0;
    std::string id = table().registerCallBack(
        [&](const Json&) {
            // Only the first run throws; the second returns normally, and that is what removes the
            // entry.
            if (++runs == 1) throw std::runtime_error("boom");
        },
        "getUserInfo");
    // statusUpdate catches the exception and logs both the id and the exception's own text.
    EXPECT_NO_THROW(table().statusUpdate({id, "{}"}));
    EXPECT_TRUE(errorMentions(id));
    EXPECT_TRUE(errorMentions("boom"));
    EXPECT_TRUE(table().has(id));
    table().statusUpdate({id, "{}"});
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(table().has(id));
    // fire() itself lets the failure through to its caller.
    std::string other = table().registerCallBack([](const Json&) { throw std::runtime_error("x"); }, "push");
    EXPECT_THROW(table().fire(other, Json()), std::runtime_error);
    EXPECT_TRUE(table().has(other));
}

TEST_F(CallBackTableTest, UnknownIdsAreIgnored) {
    // One entry is present, so the size check would notice an unknown id that removed or ran the
    // wrong one.
    table().registerCallBack([](const Json&) {}, "a");
    size_t before = table().size();
    table().removeCallBack("nothing7");
    table().statusUpdate({"nothing7", "{}"});
    table().fire("nothing7", Json());
    EXPECT_EQ(table().size(), before);
    for (const auto& e : capture->events) EXPECT_EQ(e.level, qdk::LogEventLevel::DEBUG) << e.message;
}

TEST_F(CallBackTableTest, ACallbackMayRegisterRemoveAndFireWhileItRuns) {
    std::vector<std::string> order;
    std::string second = table().registerCallBack([&](const Json&) { order.push_back("second"); }, "b");
    // Declared before its callback because the id is known only once registerCallBack has
    // returned; the lambda holds a reference and reads the id when it runs.
    std::string persistent;
    std::string first = table().registerCallBack(
        [&](const Json&) {
            order.push_back("first");
            table().fire(second, Json());
            // The table grows here while one of its own callbacks is still running. The serials 1
            // to 3 went to b, a and p, so this entry becomes c4.
            table().registerCallBack([&](const Json&) {}, "c");
        },
        "a");
    persistent = table().registerCallBack(
        [&](const Json&) {
            order.push_back("self-removing");
            // The callback takes away its own entry in mid-run, so the table must keep the
            // function alive until it returns. The second fire of this id then finds nothing,
            // which is why "self-removing" appears once.
            table().removeCallBack(persistent);
        },
        "p", false);
    table().fire(first, Json());
    table().fire(persistent, Json());
    table().fire(persistent, Json());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "self-removing"}));
    EXPECT_FALSE(table().has(first));
    EXPECT_FALSE(table().has(persistent));
    EXPECT_TRUE(table().has("c4"));
}

TEST_F(CallBackTableTest, AnswersThroughTheContextArriveFromTheLoop) {
    qdk::Qdk::initialize();
    int runs = 0;
    std::string id = table().registerCallBack([&](const Json& d) { runs += d["n"].get<int>(); }, "showDialog");
    native->deliver(id, R"({"n":5})");
    // Delivery only queues the answer; the callback runs in the loop's next turn, where n adds 5.
    EXPECT_EQ(runs, 0);
    loop().turn();
    EXPECT_EQ(runs, 5);
}

} // namespace
