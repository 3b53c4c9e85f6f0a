#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/DorvakError.h"
#include "dorvak/client/Time.h"

using namespace dorvak;
using namespace dorvak::test;

using AuthTest = ClientFixture;

TEST_F(AuthTest, TokenFields) {
    struct Case {
        std::string token, qid, signature;
        int64_t expires;
    };
    const std::vector<Case> cases = {
        {"1001.1767229200.AAAAAA==|sig", "1001", "sig", 1767229200000LL},
        {"dv:1001.1767229200.AAAAAA==|sig", "1001", "sig", 1767229200000LL},
        {"dv:1001:extra.1767229200.AAAAAA==|sig|more", "1001", "sig", 1767229200000LL},
        {"dv:1001.soon.AAAAAA==|sig", "1001", "sig", 0},
        {"dv:1001", "1001", "", 0},
        {"dv:1001.-5.AAAAAA==.more|s", "1001", "s", -5000},
    };
    auto& auth = root->authService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auth.setAuthorization(c.token);
        EXPECT_EQ(auth.Authorization(), c.token);
        EXPECT_EQ(auth.Qid(), c.qid);
        EXPECT_EQ(auth.Signature(), c.signature);
        EXPECT_EQ(auth.Expires(), c.expires);
    }
}

TEST_F(AuthTest, FlagBits) {
    struct Case {
        uint32_t f;
        Json flags;
    };
    const std::vector<Case> cases = {
        {0x105, Json{{"premium", 1}, {"suspect", 0}, {"impersonated", 4}, {"fuzz", 1}, {"age", 0}}},
        {0xA0000, Json{{"premium", 0}, {"suspect", 0}, {"impersonated", 0}, {"fuzz", 0}, {"age", 10}}},
        {0xFFFFFFFF, Json{{"premium", 1}, {"suspect", 2}, {"impersonated", 4}, {"fuzz", 255}, {"age", 15}}},
    };
    auto& auth = root->authService();
    for (const auto& c : cases) {
        auth.setAuthorization(makeToken("7", 3600, c.f));
        EXPECT_EQ(auth.Flags(), c.flags) << c.f;
    }
    auth.setAuthorization("dv:7.1767229200.AAAAAAAA|s"); // six bytes: the first four count
    EXPECT_EQ(auth.flagBits(), 0);
    for (const char* bad : {"dv:7.1767229200.AAA=|s", "dv:7.1767229200.!!!!|s", "dv:7.1767229200|s"}) {
        auth.setAuthorization(bad);
        EXPECT_THROW(auth.Flags(), DorvakError) << bad;
    }
}

TEST_F(AuthTest, WithoutATokenEveryFieldFails) {
    auto& auth = root->authService();
    EXPECT_THROW(auth.setAuthorization(std::nullopt), DorvakError);
    EXPECT_FALSE(auth.Authorization().has_value());
    EXPECT_EQ(auth.refreshTimer(), 0u);
    EXPECT_THROW(auth.Qid(), DorvakError);
    EXPECT_THROW(auth.Signature(), DorvakError);
    EXPECT_THROW(auth.Expires(), DorvakError);
    EXPECT_THROW(auth.Flags(), DorvakError);
    EXPECT_FALSE(auth.init());
}

TEST_F(AuthTest, RefreshDelayFiresBeforeExpiry) {
    struct Case {
        int64_t left;
        std::optional<int64_t> delay;
    };
    const std::vector<Case> cases = {
        {3600000, 3000000}, {900001, 300001}, {900000, 898000},  {10000, 8000},           {2500, 500},
        {2000, 0},          {1, 0},           {0, std::nullopt}, {-700000, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Auth::refreshDelay(c.left), c.delay) << c.left;
}

TEST_F(AuthTest, TimerRefreshesTheTokenAndANewTokenReplacesTheTimer) {
    auto& auth = root->authService();
    auth.setAuthorization(makeToken("1001", 10)); // refresh due at 8 s
    auth.setAuthorization(makeToken("1001", 60)); // replaces it: due at 58 s
    loop().advance(57999);
    EXPECT_TRUE(http->requests().empty());
    loop().advance(1);
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(last().url, "https://dv.example/user.auth_token.refresh.php");
    EXPECT_EQ(header(last(), "X-Operation"), "user.auth_token.refresh");
    EXPECT_EQ(header(last(), "Q-Compression"), "gzcompress");
    answer(Json{{"error", 0}, {"auth_token", makeToken("1001", 7200)}});
    EXPECT_EQ(auth.Authorization(), makeToken("1001", 7200));
    EXPECT_NE(auth.refreshTimer(), 0u);
    loop().advance(7200000);
    EXPECT_EQ(http->requests().size(), 2u); // only the new token's timer fired, once
}

TEST_F(AuthTest, RefreshFailuresKeepTheToken) {
    auto& auth = root->authService();
    const std::string token = makeToken("1001", 10);
    auth.setAuthorization(token);
    loop().advance(8000);
    answer(Json{{"error", 403}});
    EXPECT_EQ(auth.Authorization(), token);
    EXPECT_TRUE(sawDebug("Could not refresh auth_token - error code 403"));
    auth.refresh();
    http->fail(lastId(), "down");
    pump();
    EXPECT_EQ(auth.Authorization(), token);
    EXPECT_TRUE(sawDebug("Could not refresh auth_token"));
    auth.refresh();
    answer(Json{{"error", 0}}); // success without a token must not wipe ours
    EXPECT_EQ(auth.Authorization(), token);
    // Nor may one whose flags do not decode: no request could be made with it afterwards.
    for (const char* bad : {"dv:1001.1767229200.AAA=|s", "dv:1001.1767229200|s", "garbage"}) {
        SCOPED_TRACE(bad);
        auth.refresh();
        answer(Json{{"error", 0}, {"auth_token", bad}});
        EXPECT_EQ(auth.Authorization(), token);
        EXPECT_TRUE(sawDebug("Could not refresh auth_token - answer with an unusable auth_token"));
        EXPECT_NO_THROW(auth.flagBits());
    }
}

TEST_F(AuthTest, ExpiredTokenStartsNoTimer) {
    auto& auth = root->authService();
    auth.setAuthorization(makeToken("1001", -1));
    EXPECT_EQ(auth.refreshTimer(), 0u);
    auth.setAuthorization(makeToken("1001", 1));
    EXPECT_NE(auth.refreshTimer(), 0u);
}

using TimeTest = ClientFixture;

TEST_F(TimeTest, FollowsTheDeviceClockUntilAnAnswer) {
    auto& t = root->timekeeper();
    EXPECT_EQ(t.time(), clock->wallMs());
    clock->advance(1234);
    EXPECT_EQ(t.time(), clock->wallMs());
    EXPECT_EQ(t.skew(), 0);
}

TEST_F(TimeTest, SkewIsWholeSecondsTowardZero) {
    auto& t = root->timekeeper();
    t.update(clock->wallMs() - 5500);
    EXPECT_EQ(t.skew(), 5);
    t.update(clock->wallMs() + 5500);
    EXPECT_EQ(t.skew(), -5);
    clock->advance(10000); // both clocks move on together
    EXPECT_EQ(t.skew(), -5);
    EXPECT_EQ(t.time(), clock->wallMs() + 5500);
}
