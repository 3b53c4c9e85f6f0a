#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/Meta.h"

using namespace dorvak;
using namespace dorvak::test;

class MetaTest : public ClientFixture {
protected:
    Meta& meta() { return root->metaService(); }
    ResultCallback tagged(int tag) {
        return [this, tag](const Json& s, const Json& r) { answers.push_back({tag, s, r}); };
    }
    Json ok(const std::string& cas) {
        return Json{{"status", {{"error", 0}, {"message", ""}}}, {"result", {{"cas", cas}}}};
    }
    struct Answer {
        int tag;
        Json status, result;
    };
    std::vector<Answer> answers;
    std::vector<int> tags() const {
        std::vector<int> t;
        for (const auto& a : answers) t.push_back(a.tag);
        return t;
    }
};

TEST_F(MetaTest, UpdatesWaitForEachOtherAndMergeIntoOnePendingUpdate) {
    meta().userUpdateMeta(Json{{"a", 1}}, tagged(1));
    EXPECT_EQ(last().url, "https://mqs.example/meta.user.update");
    EXPECT_EQ(header(last(), "If-Match"), std::nullopt); // no version known yet
    EXPECT_EQ(jsonBody(last()), (Json{{"version", "1"}, {"fields", {{"a", 1}}}}));
    meta().userUpdateMeta(Json{{"b", 2}}, tagged(2));
    meta().userUpdateMeta(Json{{"c", 3}}, tagged(3));
    EXPECT_EQ(http->requests().size(), 1u);
    answer(ok("m1"));
    EXPECT_EQ(tags(), (std::vector<int>{1}));
    ASSERT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(header(last(), "If-Match"), "m1");
    EXPECT_EQ(jsonBody(last())["fields"], (Json{{"b", 2}, {"c", 3}}));
    meta().userUpdateMeta(Json{{"d", 4}}, tagged(4));
    answer(ok("m2"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(jsonBody(last())["fields"], (Json{{"b", 2}, {"c", 3}, {"d", 4}}));
    meta().userUpdateMeta(Json{{"b", 2}}, tagged(5)); // changes nothing: rides on the update under way
    answer(ok("m3"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(http->requests().size(), 3u);
    EXPECT_FALSE(meta().updating());
    EXPECT_EQ(meta().cas(), "m3");
    EXPECT_TRUE(sawDebug("update_reqired=false"));
}

TEST_F(MetaTest, AFieldSentAtOnceStillCountsAsAChangeWhenQueued) {
    meta().userUpdateMeta(Json{{"a", 1}});
    meta().userUpdateMeta(Json{{"a", 1}});
    answer(ok("m1"));
    EXPECT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(jsonBody(last())["fields"], (Json{{"a", 1}}));
}

TEST_F(MetaTest, FailureDropsTheAccumulatedFieldsButSendsThePendingUpdate) {
    meta().userUpdateMeta(Json{{"a", 1}}, tagged(1));
    meta().userUpdateMeta(Json{{"b", 2}}, tagged(2));
    http->fail(lastId(), "down");
    pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status["error"], 1);
    EXPECT_TRUE(answers[0].result.is_null());
    ASSERT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(jsonBody(last())["fields"], Json::object());
    answer(ok("m1"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
}

TEST_F(MetaTest, FailedUpdateKeepsTheVersion) {
    meta().userUpdateMeta(Json{{"a", 1}});
    answer(ok("m1"));
    meta().userUpdateMeta(Json{{"a", 2}}, tagged(1));
    answer(Json{{"status", {{"error", 409}, {"message", "stale"}}}, {"result", Json::object()}});
    EXPECT_EQ(meta().cas(), "m1");
    EXPECT_TRUE(sawDebug("meta.user.update failed with error=409 msg=stale"));
    EXPECT_EQ(answers[0].status["error"], 409);
}

TEST_F(MetaTest, AnswerWithoutStatusKeepsCallbacksForTheNextAnswer) {
    meta().userUpdateMeta(Json{{"a", 1}}, tagged(1));
    http->respond(lastId(), 200, "not json");
    pump();
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(meta().updating());
    EXPECT_EQ(loop().errorCount(), 1);
    meta().userUpdateMeta(Json{{"b", 1}}, tagged(2));
    answer(ok("m1"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
}

TEST_F(MetaTest, GetSetsTheVersionWhateverTheStatus) {
    meta().userGetMeta(tagged(1));
    EXPECT_EQ(last().url, "https://mqs.example/meta.user.get");
    EXPECT_EQ(jsonBody(last()), (Json{{"version", "1"}}));
    answer(Json{{"status", {{"error", 500}}}, {"result", {{"cas", "g1"}, {"fields", Json::object()}}}});
    EXPECT_EQ(meta().cas(), "g1");
    EXPECT_EQ(tags(), (std::vector<int>{1}));
    meta().userUpdateMeta(Json{{"a", 1}});
    EXPECT_EQ(header(last(), "If-Match"), "g1");
}
