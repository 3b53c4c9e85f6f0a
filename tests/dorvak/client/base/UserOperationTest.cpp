#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/DorvakError.h"
#include "dorvak/client/Time.h"
#include "dorvak/client/base/UserOperation.h"

using namespace dorvak;
using namespace dorvak::test;

namespace {

struct Outcome {
    int answers = 0, failures = 0;
    Json envelope;
};

std::shared_ptr<UserOperation> runOp(Dorvak& root, Outcome& out, const std::string& url, bool compression = true,
                                     const IXOperation::Headers& headers = {},
                                     std::optional<std::string> data = std::nullopt) {
    auto op = std::make_shared<UserOperation>("user.blob.set", root.authService(), url, compression);
    op->run([&out](const Json& e) { ++out.answers, out.envelope = e; },
            [&out](const Json& e) { ++out.failures, out.envelope = e; }, headers, std::move(data));
    return op;
}

// Answers inside send(), as a careless HTTP layer might.
class ImmediateFailure : public platform::HttpClient {
protected:
    platform::HttpRequestId startRequest(platform::HttpRequest, platform::HttpCallback done) override {
        platform::HttpResponse r;
        r.error = "connection refused";
        done(r);
        return 1;
    }
    void cancelRequest(platform::HttpRequestId) override {}
};

} // namespace

using UserOperationTest = ClientFixture;

TEST_F(UserOperationTest, HeadersComeInTheirOrderAndTheSignatureCoversTheUncompressedBody) {
    ASSERT_TRUE(root->init(
        "0.0.0", Json{{"dv_services_url", "https://dv.example/"}, {"GameRevision", "r42"}, {"sessionId", "host-7"}}));
    Outcome out;
    runOp(*root, out, "https://dv.example/user.blob.set.php/mobileuser", true, {{"If-Match", "c1"}},
          std::string("{\"a\":1}"));
    const auto& r = last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(headerNames(r), (std::vector<std::string>{"Q-Authorization", "X-Operation", "Q-GameRevision",
                                                        "Q-SessionId", "X-Signature", "Q-Compression", "If-Match"}));
    EXPECT_EQ(header(r, "Q-Authorization"), makeToken("1001"));
    EXPECT_EQ(header(r, "X-Operation"), "user.blob.set");
    EXPECT_EQ(header(r, "Q-GameRevision"), "r42");
    EXPECT_EQ(header(r, "Q-SessionId"), "host-7");
    EXPECT_EQ(header(r, "X-Signature"), platform::md5Hex("{\"a\":1}"));
    EXPECT_EQ(header(r, "Q-Compression"), "gzcompress");
    EXPECT_EQ(header(r, "Content-Type"), std::nullopt);
    EXPECT_EQ(platform::zlibUncompress(r.body), "{\"a\":1}");
    EXPECT_EQ(r.timeoutMs, 30000);
}

TEST_F(UserOperationTest, OptionalHeadersAndTheFillerBody) {
    struct Case {
        const char* name;
        Json params;
        bool compression;
        std::vector<std::string> names;
        std::optional<std::string> revision;
    };
    const std::vector<Case> cases = {
        {"game's table, compressed",
         Json{{"dv_services_url", "https://dv.example/"}},
         true,
         {"Q-Authorization", "X-Operation", "X-Signature", "Q-Compression"},
         std::nullopt},
        {"uncompressed",
         Json{{"dv_services_url", "https://dv.example/"}},
         false,
         {"Q-Authorization", "X-Operation", "X-Signature"},
         std::nullopt},
        {"empty values count as absent",
         Json{{"GameRevision", ""}, {"sessionId", ""}},
         true,
         {"Q-Authorization", "X-Operation", "X-Signature", "Q-Compression"},
         std::nullopt},
        {"runtime revision as fallback",
         Json{{"GameRevision", ""}, {Dorvak::RUNTIME_REVISION_KEY, "rt9"}},
         true,
         {"Q-Authorization", "X-Operation", "Q-GameRevision", "X-Signature", "Q-Compression"},
         std::string("rt9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(root->init("0.0.0", c.params));
        Outcome out;
        runOp(*root, out, "https://dv.example/x/", c.compression);
        const auto& r = last();
        EXPECT_EQ(headerNames(r), c.names);
        EXPECT_EQ(header(r, "Q-GameRevision"), c.revision);
        EXPECT_EQ(plainBody(r), UserOperation::FILLER);
        EXPECT_EQ(header(r, "X-Signature"), platform::md5Hex(UserOperation::FILLER));
        if (!c.compression) {
            EXPECT_EQ(r.body, UserOperation::FILLER);
        }
    }
}

TEST_F(UserOperationTest, AnswerEnvelopes) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool answered;
        Json envelope;
    };
    const std::vector<Case> cases = {
        {"success", 200, R"({"error":0,"CAS":"c2"})", true, Json{{"error", 0}, {"CAS", "c2"}}},
        {"null body", 200, "null", true, Json{{"error", 31}, {"errorMessage", "Unable to parse JSON: `null`"}}},
        {"empty body", 200, "", true, Json{{"error", 31}, {"errorMessage", "Unable to parse JSON: ``"}}},
        {"not JSON", 200, "<html>", true, Json{{"error", 31}, {"errorMessage", "Unable to parse JSON: `<html>`"}}},
        {"JSON but no record", 200, "[1]", true, Json{{"error", 31}, {"errorMessage", "Unable to parse JSON: `[1]`"}}},
        {"error status with an envelope", 403, R"({"error":403})", false, Json{{"error", 403}}},
        {"error status without one", 502, "Bad Gateway", false,
         Json{{"error", 1}, {"errorMessage", "IOError: `HTTP status 502`"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        runOp(*root, out, "https://dv.example/x/");
        EXPECT_TRUE(http->respond(lastId(), c.status, c.body));
        EXPECT_EQ(out.answers + out.failures, 0); // never inside respond
        pump();
        EXPECT_EQ(out.answers, c.answered ? 1 : 0);
        EXPECT_EQ(out.failures, c.answered ? 0 : 1);
        EXPECT_EQ(out.envelope, c.envelope);
    }
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    http->fail(lastId(), "connection reset");
    pump();
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.envelope, (Json{{"error", 1}, {"errorMessage", "IOError: `connection reset`"}}));
}

TEST_F(UserOperationTest, AnswerTimeSetsTheServerTimeEstimate) {
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    clock->advance(400);
    answer(Json{{"error", 0}, {"time", 1800000000}});
    EXPECT_EQ(root->timekeeper().time(), 1800000000LL * 1000 + 200);
    EXPECT_TRUE(sawDebug("Clock skew of " + std::to_string(root->timekeeper().skew()) + " seconds"));
    // A failure carries no time; neither does an answer nobody listens to.
    runOp(*root, out, "https://dv.example/x/");
    answer(Json{{"error", 403}, {"time", 1}}, 403);
    auto op = std::make_shared<UserOperation>("x", root->authService(), "https://dv.example/x/");
    op->run();
    answer(Json{{"error", 0}, {"time", 2}});
    EXPECT_EQ(root->timekeeper().time(), 1800000000LL * 1000 + 200);
}

TEST_F(UserOperationTest, TimesOutAfterThirtySecondsWithCodeOne) {
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    const auto id = lastId();
    loop().advance(29999);
    EXPECT_EQ(out.failures, 0);
    loop().advance(1);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.envelope["error"], 1);
    EXPECT_EQ(out.envelope["errorMessage"], "IOError: `timed out after 30000 ms`");
    EXPECT_FALSE(http->isPending(id)); // given up, not left hanging
    EXPECT_FALSE(http->respond(id, 200, R"({"error":0})"));
    pump();
    EXPECT_EQ(out.answers, 0);

    root->setRequestTimeoutMs(500);
    runOp(*root, out, "https://dv.example/x/");
    EXPECT_EQ(last().timeoutMs, 500);
    loop().advance(500);
    EXPECT_EQ(out.failures, 2);
}

TEST_F(UserOperationTest, AnAnswerStopsTheTimeOut) {
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    answer(Json{{"error", 0}});
    loop().advance(60000);
    EXPECT_EQ(out.answers, 1);
    EXPECT_EQ(out.failures, 0);
}

TEST_F(UserOperationTest, FailureInsideSendStillArrivesOnALaterTurn) {
    root->setHttpClient(std::make_shared<ImmediateFailure>());
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    EXPECT_EQ(out.failures, 0);
    pump();
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.envelope["errorMessage"], "IOError: `connection refused`");
    loop().advance(60000);
    EXPECT_EQ(out.failures, 1);
}

TEST_F(UserOperationTest, TokenTravelsOnlyOverHttpsOrToLoopback) {
    const std::vector<std::pair<std::string, bool>> urls = {
        {"https://dv.example/x/", true},        {"HTTPS://dv.example/x/", true},
        {"http://127.0.0.1:8123/x/", true},     {"http://127.1.2.3/x/", true},
        {"http://localhost:9/x", true},         {"http://[::1]:9/x", true},
        {"http://dv.example/x/", false},        {"http://127.0.0.1.example.com/x/", false},
        {"http://user@dv.example/x/", false},   {"http://10.0.0.1/x/", false},
        {"services/user.blob.get.php/", false}, {"ftp://127.0.0.1/x", false},
    };
    for (const auto& [url, allowed] : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(UserOperation::transportAllowed(url), allowed);
    }
    Outcome out;
    const size_t before = http->requests().size();
    runOp(*root, out, "http://dv.example/x/");
    EXPECT_EQ(http->requests().size(), before); // nothing left the client
    EXPECT_EQ(out.failures, 0);
    pump();
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.envelope["error"], 1);
}

TEST_F(UserOperationTest, NeedsATokenWithFlags) {
    auto& auth = root->authService();
    EXPECT_THROW(auth.setAuthorization(std::nullopt), DorvakError);
    EXPECT_THROW(UserOperation("x", auth, "https://dv.example/"), DorvakError);
    auth.setAuthorization("dv:1.1767229200.AAA=|sig"); // two bytes of flags
    EXPECT_THROW(UserOperation("x", auth, "https://dv.example/"), DorvakError);
    auth.setAuthorization(makeToken("1"));
    UserOperation op("x", auth, "https://dv.example/");
    auth.setAuthorization(makeToken("2"));
    EXPECT_EQ(op.token(), makeToken("1")); // copied when made
}

TEST_F(UserOperationTest, AnswersKeepAReplacedRootAlive) {
    Outcome out;
    runOp(*root, out, "https://dv.example/x/");
    std::weak_ptr<Dorvak> weak = root;
    root.reset(); // the game made a new root
    EXPECT_FALSE(weak.expired());
    answer(Json{{"error", 0}, {"time", 1800000000}});
    EXPECT_EQ(out.answers, 1);
    EXPECT_TRUE(weak.expired());
}
