// The social-network module over the desktop stand-in, against the pondaro-server program on
// loopback: the sessions it hands out for both networks log in, and only those.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IAuth.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkSocialNetwork.h"
#include "qdk/Qdk.h"
#include "qdk/kinloop/IKinloop.h"
#include "server/ServerProgram.h"

namespace {

using Json = nlohmann::ordered_json;
using platform::SdkAnonymousAccount;

// pondaro-server as a child process on a free port, on the key file the SDK stand-in uses.
class ServerProcess : public servertest::ServerProgram {
public:
    bool start(const std::string& keyFile) {
        return ServerProgram::start({{"--port", "0", "--db", ":memory:", "--session-key-file", keyFile},
                                     {},
                                     {SdkAnonymousAccount::KEY_ENV + "="},
                                     {}});
    }
    // The login form as the game posts it; the status and the token, if any.
    std::pair<int, std::string> login(const std::string& session) const {
        httplib::Client client("127.0.0.1", port());
        auto r = client.Post("/mobile_login.json", httplib::Params{{"platform", "ANDROID"}, {"session", session}});
        if (!r) return {0, ""};
        auto body = nlohmann::json::parse(r->body, nullptr, false);
        std::string token;
        if (body.is_object() && body.contains("dvAuthToken") && body["dvAuthToken"].is_string())
            token = body["dvAuthToken"];
        return {r->status, token};
    }
};

class KinloopServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetList::resetForTests(platform::Layer::qdk);
        platform::MainLoop::resetForTests(std::make_shared<platform::VirtualClock>());
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        platform::DesktopSdkExtension::install();
        qdk::Qdk::initialize();
    }
    void TearDown() override { platform::ResetList::resetForTests(platform::Layer::qdk); }

    // A connect through the module; the qid it answers, or "" when none came.
    std::string connect(const std::string& network) {
        std::optional<Json> got;
        qdk::Qdk::kinloop()->connectToSN(network, "app", std::nullopt, [&](const Json& a) { got = a; });
        platform::MainLoop::instance().drain(100);
        if (!got || !got->contains("data")) return "";
        return (*got)["data"]["qid"].get<std::string>();
    }
    static std::string tokenQid(const std::string& token) {
        auto root = dorvak::Dorvak::create();
        root->init("0.0.0", Json{{"dv_services_url", "http://127.0.0.1:1/dv/"}});
        root->auth()->setAuthorization(token);
        return root->auth()->Qid();
    }
};

TEST_F(KinloopServerTest, SessionsOfBothNetworksLogInAsTheirPlayers) {
    ASSERT_TRUE(
        platform::Storage::writeFileAtomic(platform::Storage::storagePath(platform::SdkSocialNetwork::FILE),
                                           R"({"me":"700000000000007","accounts":[{"qid":"700000000000007"}]})"));
    const std::string social = connect("1");
    const std::string anonymous = connect("24");
    ASSERT_EQ(social, "700000000000007");
    ASSERT_TRUE(SdkAnonymousAccount::validQid(anonymous));
    auto sn = qdk::Qdk::kinloop();
    // The first session makes the stand-in's key file; the server reads the same one.
    ASSERT_TRUE(sn->getUserSession("1").is_string());
    if (!ServerProcess::built()) GTEST_SKIP() << "pondaro-server not built";
    ServerProcess server;
    ASSERT_TRUE(server.start(platform::Storage::storagePath(SdkAnonymousAccount::KEY_FILE)));

    for (const auto& [network, qid] : {std::pair{std::string("1"), social}, std::pair{std::string("24"), anonymous}}) {
        SCOPED_TRACE(network);
        auto session = sn->getUserSession(network);
        ASSERT_TRUE(session.is_string());
        auto [status, token] = server.login(session.get<std::string>());
        EXPECT_EQ(status, 200);
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(tokenQid(token), qid);

        // Another player's id under this signature is refused.
        auto forged = nlohmann::json::parse(session.get<std::string>());
        forged["qid"] = "123456789012345";
        EXPECT_EQ(server.login(forged.dump()).first, 403);
    }

    // A session that is not JSON, as the failure mode hands out, is refused too.
    ASSERT_TRUE(
        platform::Storage::writeFileAtomic(platform::Storage::storagePath(platform::DesktopSdkExtension::SETTINGS_FILE),
                                           R"({"kinloopFailure":"badSession"})"));
    qdk::Qdk::resetForTests();
    platform::DesktopSdkExtension::install();
    qdk::Qdk::initialize();
    connect("1");
    auto bad = qdk::Qdk::kinloop()->getUserSession("1");
    ASSERT_TRUE(bad.is_string());
    EXPECT_EQ(server.login(bad.get<std::string>()).first, 403);
}

} // namespace
