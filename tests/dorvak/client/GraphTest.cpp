#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/Graph.h"
#include "dorvak/client/Query.h"

using namespace dorvak;
using namespace dorvak::test;

using GraphTest = ClientFixture;

TEST_F(GraphTest, EveryOperationPostsItsBodyUncompressedToTheMetaQueryServer) {
    IGraph& g = *root->graph();
    const IGraph::Ids ids = {"2002", "2003"};
    struct Case {
        std::function<void()> call;
        std::string name;
        Json body;
    };
    const std::vector<Case> cases = {
        {[&] { g.userAddToGraph("mobile-app-snFriend", ids); }, "graph.user.add",
         Json{{"version", "1"}, {"uid-list", ids}, {"graph-type", "mobile-app-snFriend"}}},
        {[&] { g.userRemoveFromGraph("t", ids); }, "graph.user.remove",
         Json{{"version", "1"}, {"uid-list", ids}, {"graph-type", "t"}}},
        {[&] { g.areUsersGraphMembers("t", ids); }, "graph.user.checkmembership",
         Json{{"version", "1"}, {"uid-list", ids}, {"graph-type", "t"}}},
        {[&] {
             g.getGraphMembers({"t", "u"});
         },
         "graph.user.getmembers", Json{{"version", "1"}, {"graph-type", {"t", "u"}}}},
        {[&] { g.getGraphMembersConfirmation({"t"}); }, "graph.user.getconfirmlist",
         Json{{"version", "1"}, {"graph-type", {"t"}}}},
        {[&] { g.getGraphMembersWaiting({"t"}); }, "graph.user.getwaitlist",
         Json{{"version", "1"}, {"graph-type", {"t"}}}},
        {[&] { g.getGraphMembership(ids); }, "graph.user.getgraphlist", Json{{"version", "1"}, {"uid-list", ids}}},
        {[&] { root->query()->userGraphQuery("t", "members of t"); }, "query.user.graph",
         Json{{"version", "1"}, {"stmt", "members of t"}, {"graph-type", "t"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(last().url, "https://mqs.example/" + c.name);
        EXPECT_EQ(header(last(), "X-Operation"), c.name);
        EXPECT_EQ(header(last(), "Q-Compression"), std::nullopt);
        EXPECT_EQ(header(last(), "X-Signature"), platform::md5Hex(last().body));
        EXPECT_EQ(platform::parseJsonStrict(last().body), c.body);
    }
    EXPECT_TRUE(sawDebug("Debug: mqs_url=https://mqs.example/"));
}

TEST_F(GraphTest, CallbackGetsStatusAndResult) {
    std::vector<std::pair<Json, Json>> seen;
    auto cb = [&](const Json& s, const Json& r) { seen.emplace_back(s, r); };
    IGraph& g = *root->graph();
    g.userAddToGraph("mobile-app-snFriend", {"2002"}, cb);
    const Json result = {{"data", {{"2002", {{"graph-list", "members"}}}}}};
    answer(Json{{"status", {{"error", 0}, {"message", ""}}}, {"result", result}});
    g.userAddToGraph("mobile-app-snFriend", {"2002"}, cb);
    http->respond(lastId(), 200, "<html>");
    pump();
    g.userAddToGraph("mobile-app-snFriend", {"2002"}, cb);
    http->fail(lastId(), "down");
    pump();
    g.userAddToGraph("mobile-app-snFriend", {"2002"}); // no callback: nothing to call
    answer(Json{{"status", {{"error", 0}}}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(Json{{"error", 0}, {"message", ""}}, result));
    EXPECT_EQ(seen[1], std::make_pair(Json(), Json())); // a non-JSON answer has neither member
    EXPECT_EQ(seen[2].first["error"], 1);
    EXPECT_TRUE(seen[2].second.is_null());
}

TEST_F(GraphTest, WithoutAServerAddressRequestsFailCleanly) {
    auto fresh = Dorvak::create();
    fresh->setHttpClient(http);
    ASSERT_TRUE(fresh->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}}));
    fresh->authService().setAuthorization(makeToken("1001"));
    Json status;
    fresh->graph()->getGraphMembership({"1"}, [&](const Json& s, const Json&) { status = s; });
    pump();
    EXPECT_EQ(status["error"], 1);
    EXPECT_TRUE(http->requests().empty());
}
