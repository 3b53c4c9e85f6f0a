/*
 * Checks the delta calls and the friend blob read by driving them against a fake HTTP client. Each
 * test makes a call, inspects the request it produced through last(), then supplies a reply with
 * answer(), or a transport failure with http->fail() and pump(), and compares what the callback
 * received. The query tests for the player's own deltas share one helper that stores the
 * callback's arguments in the fixture; the others capture into locals.
 */
#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/Storage.h"

using namespace dorvak;
using namespace dorvak::test;

class StorageDeltasTest : public ClientFixture {
protected:
    IStorage& storage() { return *root->storage(); }
    // Only the counter is reset here. status and deltas keep the previous answer until the
    // callback runs, so after a second query they prove nothing unless that query has been
    // answered.
    void queryOwn(std::optional<std::string> type = std::nullopt) {
        calls = 0;
        storage().getUserDeltas(
            [this](const Json& s, const DeltasResult& r) {
                ++calls;
                status = s;
                deltas = r.deltas;
            },
            std::move(type));
    }
    int calls = 0;
    Json status;
    // Empty optional when the query gave no list; a present but empty vector when it succeeded
    // without deltas.
    std::optional<std::vector<Delta>> deltas;
};

TEST_F(StorageDeltasTest, QueryBodyFollowsTheTypeArgument) {
    struct Case {
        std::optional<std::string> type;
        Json body;
    };
    // The argument picks one of three queries: none gives no filter, a plain type gives an
    // equality test, and a comma gives in_array with the whole list as one string. The last case
    // shows that quotes stay in params and never reach the query text.
    const std::vector<Case> cases = {
        {std::nullopt, Json{{"query", "select * from deltas"}, {"params", Json::object()}}},
        {"generic", Json{{"query", "select * from deltas where type = :type"}, {"params", {{"type", "generic"}}}}},
        {"gift,ask",
         Json{{"query", "select * from deltas where in_array(type,:types)"}, {"params", {{"types", "gift,ask"}}}}},
        {"x' or 1=1 --",
         Json{{"query", "select * from deltas where type = :type"}, {"params", {{"type", "x' or 1=1 --"}}}}},
    };
    for (const auto& c : cases) {
        queryOwn(c.type);
        EXPECT_EQ(last().url, "https://dv.example/user.blob.queryDeltas.php/");
        EXPECT_EQ(header(last(), "X-Operation"), "user.blob.queryDeltas");
        EXPECT_EQ(jsonBody(last()), c.body);
    }
}

TEST_F(StorageDeltasTest, OwnDeltasCarryIdValueExpiryAndType) {
    queryOwn();
    answer(Json{
        {"error", 0},
        {"deltas",
         {{{"delta_id", "d1"}, {"v64", platform::base64Encode("gift")}, {"expires", 1767300000}, {"type", "generic"}},
          {{"delta_id", 17}, {"v64", ""}}}}});
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(status["error"], 0);
    ASSERT_TRUE(deltas && deltas->size() == 2);
    EXPECT_EQ((*deltas)[0].id, "d1");
    EXPECT_EQ((*deltas)[0].value, "gift");
    // The server counts in seconds, the client in milliseconds: 1767300000 * 1000.
    EXPECT_EQ((*deltas)[0].expires, 1767300000000LL);
    EXPECT_EQ((*deltas)[0].type, "generic");
    // A numeric delta_id is accepted and turned into text.
    EXPECT_EQ((*deltas)[1].id, "17");
    EXPECT_EQ((*deltas)[1].value, "");
    EXPECT_EQ((*deltas)[1].expires, std::nullopt);
}

TEST_F(StorageDeltasTest, QueryOutcomes) {
    queryOwn();
    // A success without a "deltas" key counts as an empty list, not as a failure.
    answer(Json{{"error", 0}});
    ASSERT_TRUE(deltas.has_value());
    EXPECT_TRUE(deltas->empty());
    queryOwn();
    answer(Json{{"error", 403}});
    EXPECT_EQ(status["error"], 403);
    EXPECT_FALSE(deltas.has_value());
    queryOwn();
    http->fail(lastId(), "down");
    pump();
    EXPECT_EQ(status["error"], 1);
    EXPECT_FALSE(deltas.has_value());
    EXPECT_TRUE(sawDebug("Error getting Deltas"));
    queryOwn();
    // The server reports success, but a value that can't be decoded turns the outcome into error
    // 31 and no list is handed over.
    answer(Json{{"error", 0}, {"deltas", {{{"delta_id", "d1"}, {"v64", "not base64!"}}}}});
    EXPECT_EQ(status["error"], 31);
    EXPECT_FALSE(deltas.has_value());
    queryOwn();
    // The same code covers a "deltas" that is not an array.
    answer(Json{{"error", 0}, {"deltas", "nope"}});
    EXPECT_EQ(status["error"], 31);
}

TEST_F(StorageDeltasTest, FriendDeltasCarryIdAndValueOnly) {
    std::optional<std::vector<Delta>> got;
    storage().getFriendDeltas(
        "2002", [&](const Json&, const DeltasResult& r) { got = r.deltas; }, std::string("generic"));
    EXPECT_EQ(last().url, "https://dv.example/friend.blob.queryDeltas.php/2002");
    EXPECT_EQ(header(last(), "X-Operation"), "friend.blob.queryDeltas");
    EXPECT_EQ(jsonBody(last())["params"], (Json{{"type", "generic"}}));
    // The reply does carry expires and type, so their absence below comes from the client dropping
    // them.
    answer(Json{{"error", 0}, {"deltas", {{{"delta_id", "d9"}, {"v64", "eHk="}, {"expires", 5}, {"type", "t"}}}}});
    ASSERT_TRUE(got && got->size() == 1);
    EXPECT_EQ((*got)[0].id, "d9");
    EXPECT_EQ((*got)[0].value, "xy");
    EXPECT_FALSE((*got)[0].expires || (*got)[0].type);
}

TEST_F(StorageDeltasTest, DeleteReportsTheStatusAlone) {
    std::vector<Json> seen;
    storage().deleteUserDeltas({}, [&](const Json& s) { seen.push_back(s); });
    EXPECT_EQ(last().url, "https://dv.example/user.blob.deleteDeltas.php/");
    // An empty id list still sends a request, with an empty array as its value.
    EXPECT_EQ(plainBody(last()), "{\"deltas\":[]}");
    answer(Json{{"error", 0}, {"time", 1767225600}});
    storage().deleteUserDeltas({"a", "b"}, [&](const Json& s) { seen.push_back(s); });
    EXPECT_EQ(jsonBody(last()), (Json{{"deltas", {"a", "b"}}}));
    answer(Json{{"error", 500}});
    // The ids are joined with commas, and the code follows the text without a space.
    EXPECT_TRUE(sawDebug("Delete deltas a,b error code500"));
    storage().deleteUserDeltas({"c"}, [&](const Json& s) { seen.push_back(s); });
    http->fail(lastId(), "down");
    pump();
    ASSERT_EQ(seen.size(), 3u);
    // The whole object is compared: the reply's "time" must not reach the callback.
    EXPECT_EQ(seen[0], (Json{{"error", 0}}));
    EXPECT_EQ(seen[1], (Json{{"error", 500}}));
    EXPECT_EQ(seen[2]["error"], 1);
    EXPECT_TRUE(sawDebug("Error deleting Deltas"));
}

TEST_F(StorageDeltasTest, AddFriendDeltaPassesTheIdWhateverTheError) {
    std::vector<std::pair<Json, std::optional<std::string>>> seen;
    auto cb = [&](const Json& s, const DeltaIdResult& r) { seen.emplace_back(s, r.deltaId); };
    // The explicit length keeps the trailing zero byte: 1 + 4 + 1 = 6. Without it the string would
    // end at that byte and hold 5.
    storage().addFriendDelta("2002", std::string("\x01gift\x00", 6), "generic", cb);
    EXPECT_EQ(last().url, "https://dv.example/friend.blob.addDelta.php/2002/generic");
    EXPECT_EQ(header(last(), "X-Operation"), "friend.blob.addDelta");
    // The bytes go out raw, with no base64 around them.
    EXPECT_EQ(plainBody(last()), std::string("\x01gift\x00", 6));
    answer(Json{{"error", 0}, {"delta_id", "d5"}});
    storage().addFriendDelta("2002", "x", "generic", cb);
    // Despite error 50 the id must come through; the next call repeats the error without an id and
    // gets an empty optional.
    answer(Json{{"error", 50}, {"delta_id", "d6"}});
    storage().addFriendDelta("2002", "x", "generic", cb);
    answer(Json{{"error", 50}});
    storage().addFriendDelta("2002", "x", "generic", cb);
    http->fail(lastId(), "down");
    pump();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(Json{{"error", 0}}, std::optional<std::string>("d5")));
    EXPECT_EQ(seen[1], std::make_pair(Json{{"error", 50}}, std::optional<std::string>("d6")));
    EXPECT_EQ(seen[2], std::make_pair(Json{{"error", 50}}, std::optional<std::string>()));
    EXPECT_EQ(seen[3].first["error"], 1);
    EXPECT_EQ(seen[3].second, std::nullopt);
    EXPECT_TRUE(sawDebug("Error adding delta"));
}

TEST_F(StorageDeltasTest, FriendBlobsAreReadButNeverCached) {
    std::optional<BlobsResult> got;
    Json st;
    auto cb = [&](const Json& s, const std::optional<BlobsResult>& r) {
        st = s;
        got = r;
    };
    storage().getFriendBlob("2002", {"mobileuser", "x"}, cb);
    // The types are joined with a comma, which is escaped as %2C in the path.
    EXPECT_EQ(last().url, "https://dv.example/friend.blob.get.php/2002/mobileuser%2Cx");
    EXPECT_EQ(header(last(), "X-Operation"), "friend.blob.get");
    answer(
        Json{{"error", 0}, {"blobs", {{"mobileuser", {{"error", 0}, {"blob64", "eHk="}}}, {"x", {{"error", 404}}}}}});
    EXPECT_EQ(st["error"], 0);
    ASSERT_TRUE(got && got->blobs);
    EXPECT_EQ(got->blobs->at("mobileuser").value, "xy");
    // Errors are kept per type: "x" fails with 404 while the call as a whole reports 0.
    EXPECT_EQ(got->blobs->at("x").error, 404);
    EXPECT_FALSE(got->blobs->at("x").value.has_value());
    EXPECT_EQ(cache->size(), 0u);
    storage().getFriendBlob("2002", {"mobileuser"}, cb);
    // An error from the server gives no result at all, whereas the transport failure below gives a
    // result whose blobs are unset. Callers must check both levels before reading the map.
    answer(Json{{"error", 50}});
    EXPECT_EQ(st["error"], 50);
    EXPECT_FALSE(got.has_value());
    storage().getFriendBlob("2002", {"mobileuser"}, cb);
    http->fail(lastId(), "down");
    pump();
    EXPECT_EQ(st["error"], 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->blobs.has_value());
}
