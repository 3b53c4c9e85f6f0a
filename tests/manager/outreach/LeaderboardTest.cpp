/*
 * Checks how leaderboard requests are built and how the service's answers are turned into what the
 * caller's callback receives. play() brings up the managers, logs the player in and clears the
 * recorded calls, so it has to run first in a test. fetch() then makes the full round trip: it
 * sends a request, finds the callback id in the recorded call and delivers a scripted reply to it.
 * The other tests read the arguments of the recorded calls directly.
 */
#include "manager/outreach/OutreachTestSupport.h"

#include "manager/LeaderboardManager.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

class LeaderboardTest : public outreachtest::OutreachTest {
protected:
    void play(Json friends) {
        startOn();
        login("1", "100", playertest::blobWith({}));
        // The friends are set after the login and before the calls are cleared, so whatever
        // settle() still sends does not show up in the test's own list.
        info().inGameFriends = std::move(friends);
        settle();
        native->calls.clear();
    }
    // Asks for level 12's board and answers with `reply`; what the callback got.
    Json fetch(uint32_t amount, const Json& reply) {
        Json got;
        // The lambda holds a reference to the local variable, which works because answer()
        // delivers the reply and settles before fetch() returns. If the callback never ran, the
        // result would stay null.
        LeaderboardManager::getTopList("12", amount, [&](const Json& a) { got = a; });
        answer(lastCallbackId("leaderboard_getList", 0), reply);
        return got;
    }
    // Values fall as the index rises: entries(3) gives qids "0", "1", "2" with 1000, 999, 998. The
    // first entry is the same for any n above 0, so entries(1)[0] can stand for the head of a
    // longer list.
    static Json entries(int n) {
        Json list = Json::array();
        for (int i = 0; i < n; ++i) list.push_back({{"qid", std::to_string(i)}, {"value", 1000 - i}});
        return list;
    }
};

TEST_F(LeaderboardTest, TheListAsksForTheFriendsThenThePlayerOnTheLevelsBoard) {
    struct Case {
        Json friends;
        std::string qids;
    };
    const Case cases[] = {{Json::object(), R"({"qids":["100"]})"},
                          {Json{{"9", Json::object()}, {"3", Json::object()}}, R"({"qids":["9","3","100"]})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qids);
        // The test framework builds the fixture once per test, so each case rebuilds it by hand to
        // start without the previous login and calls.
        TearDown();
        SetUp();
        play(c.friends);
        GlobalValue::snManager->curMode = SNManager::MODE_SN;
        LeaderboardManager::getTopList("12", 5, nullptr);
        EXPECT_EQ(callNames("leaderboard_"), (std::vector<std::string>{"leaderboard_setSnID", "leaderboard_getList"}));
        EXPECT_EQ(calls("leaderboard_setSnID").at(0).args.at(0), "1");
        const auto list = calls("leaderboard_getList").at(0);
        EXPECT_EQ(list.args.at(1), "mobile_12");
        EXPECT_EQ(list.args.at(2), "friends");
        // Compared as text, so order counts: "9" stays before "3" as the friends were inserted,
        // unsorted, and the player's own "100" comes last.
        EXPECT_EQ(list.args.at(3), c.qids);
    }
}

TEST_F(LeaderboardTest, AnswersInBothFormsAreCutToTheAmount) {
    play(Json::object());
    struct Case {
        std::string name;
        uint32_t amount;
        Json data;
        size_t records;
    };
    const Case cases[] = {
        {"responseArray, 5 of 8", 5, Json{{"responseArray", entries(8)}}, 5},
        {"bare list, 5 of 8", 5, entries(8), 5},
        {"amount 0 takes all", 0, entries(8), 8},
        {"fewer than asked", 2147483647u, entries(3), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json got = fetch(c.amount, Json{{"errorCode", 0}, {"errorStr", "OK"}, {"data", c.data}});
        EXPECT_EQ(got["errorCode"], 0);
        ASSERT_EQ(got["records"].size(), c.records);
        EXPECT_EQ(got["records"][0], entries(1)[0]) << "the service's order is kept";
    }
}

TEST_F(LeaderboardTest, ErrorsPassThroughAndMalformedAnswersBecomeErrors) {
    play(Json::object());
    const Json failed{{"errorCode", 3}, {"errorStr", "no such board"}};
    EXPECT_EQ(fetch(5, failed), failed) << "as it came, without records";
    struct Case {
        std::string name;
        Json reply;
        std::string why;
    };
    const Case cases[] = {
        {"not a record", Json::array({1, 2}), "not a record"},
        {"no errorCode", Json{{"data", entries(2)}}, "errorCode"},
        {"data a number", Json{{"errorCode", 0}, {"data", 4}}, "responseArray"},
        {"responseArray not a list", Json{{"errorCode", 0}, {"data", {{"responseArray", "x"}}}}, "responseArray"},
        {"no data", Json{{"errorCode", 0}}, "responseArray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json got = fetch(5, c.reply);
        ASSERT_TRUE(got.contains("errorCode"));
        EXPECT_NE(got["errorCode"], 0);
        // Looks for a fragment of the message, so the wording around it may change as long as it
        // still names the cause.
        EXPECT_NE(got.value("errorStr", "").find(c.why), std::string::npos) << got.dump();
        EXPECT_FALSE(got.contains("records"));
    }
    // Entries that are not records with a qid are skipped (and do not count toward the amount).
    Json mixed = Json::array({5, Json{{"value", 9}}, Json{{"qid", "a"}, {"value", 3}}, "x", Json{{"qid", "b"}}});
    // With an amount of 1, the number 5 and the record without a qid are passed over, "a" fills
    // the single place, and "b" is cut although it has a qid.
    const Json got = fetch(1, Json{{"errorCode", 0}, {"data", mixed}});
    EXPECT_EQ(got["records"], Json::array({Json{{"qid", "a"}, {"value", 3}}}));
    EXPECT_TRUE(capture->has("A leaderboard entry without a \"qid\" is skipped"));
}

TEST_F(LeaderboardTest, AScoreGoesToTheLevelsBoardWithNoOptionalArguments) {
    play(Json::object());
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    LeaderboardManager::setScore("7", 4200);
    const auto set = calls("leaderboard_setScore");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].args.at(1), "mobile_7");
    EXPECT_EQ(set[0].args.at(2), 4200);
    // The optional argument is sent as an explicit null; at(3) would throw if the list ended
    // earlier.
    EXPECT_TRUE(set[0].args.at(3).is_null());
}

} // namespace
