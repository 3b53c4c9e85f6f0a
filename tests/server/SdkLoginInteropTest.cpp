// The desktop SDK stand-in and the local server together: the session the SDK's anonymous
// connect hands out logs in at "mobile_login.json" only when both sides hold the same key, and
// the real client uses the token it gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "ServerOptions.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SecretRedactor.h"

namespace {

using Json = nlohmann::ordered_json;
using platform::SdkAnonymousAccount;

// Upper bound, in milliseconds, for each wait on the main loop. A wait ends as soon as its
// condition holds, so only a lost answer costs the full time.
constexpr int64_t kWaitMs = 10000;

// Both strings stay empty when the connect failed, so callers assert on session before they use
// it.
struct Connected {
    std::string qid;
    std::string session;
};

// A status of 0 means that no answer came within the wait.
struct Login {
    int status = 0;
    nlohmann::json reply; // null when the body is not JSON
    // Gives "" for a null reply, a missing field or a field that is not a string, so callers can
    // compare the result without a throw. The contains() check must come before operator[], which
    // may not be used for an absent key on a const object.
    std::string token() const {
        return reply.is_object() && reply.contains("dvAuthToken") && reply["dvAuthToken"].is_string()
                   ? reply["dvAuthToken"].get<std::string>()
                   : "";
    }
};

// The SDK, the main loop, the HTTP client and storage are process-wide, so the fixture resets them
// around each test and owns the servers and clients a test makes.
class SdkLoginInteropTest : public ::testing::Test {
protected:
    // The key variable is cleared first because it wins over key files, and a value from the
    // caller's shell would defeat the tests that write such files. The SDK is reset before
    // install() registers it again.
    void SetUp() override {
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        resetSdk();
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        // The real client: the default one only records.
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        // ServerOnTheSdksOwnKeyFileAcceptsItsSession asserts that there is no key file at its
        // start, so storage must not carry one over from an earlier test.
        platform::Storage::resetForTests();
        platform::DesktopSdkExtension::install();
    }
    // Users go before what they use: the clients, then the SDK context, then the servers, and the
    // shared HTTP client and loop last.
    void TearDown() override {
        roots.clear();
        // Null when the test never connected or the extension could not be opened.
        if (ctx) ctx->dispose();
        ctx.reset();
        for (auto& s : servers) s->stop();
        servers.clear();
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        platform::HttpClient::resetForTests();
        platform::MainLoop::resetForTests();
        resetSdk();
    }
    static void resetSdk() {
        platform::NativeExtensionRegistry::resetForTests();
        platform::DesktopSdkExtension::resetForTests();
        platform::SecretRedactor::resetForTests();
    }

    platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    static std::string sdkKeyFile() { return platform::Storage::storagePath(SdkAnonymousAccount::KEY_FILE); }

    // The SDK's anonymous connect, as the game's bridge calls it through the native extension.
    Connected connectAnonymous() {
        // Opened and initialized once per test. Later connects reuse the context, so they also
        // show how a running SDK reacts to a changed key.
        if (!ctx) {
            ctx = platform::NativeExtensionContext::open(platform::DesktopSdkExtension::EXTENSION_ID);
            EXPECT_TRUE(ctx) << "the desktop SDK is not registered";
            if (!ctx) return {};
            ctx->setStatusListener([this](const platform::NativeStatus& s) { statuses.push_back(s); });
            ctx->call("anonymous_initialize");
        }
        // Each connect has its own code, "connect1", then "connect2", so an answer can be matched
        // to its call.
        const std::string code = "connect" + std::to_string(++serial);
        // Taken before the call, so an answer delivered during the call itself is counted too.
        const size_t before = statuses.size();
        ctx->call("anonymous_connect", {"app-id", code});
        EXPECT_TRUE(loop().runUntil([&] { return statuses.size() > before; }, kWaitMs)) << "no connect answer";
        if (statuses.size() <= before) return {};
        const auto& s = statuses.back();
        EXPECT_EQ(s.code, code);
        // The status carries the answer as JSON text in level. An errorCode of 0 means success,
        // and data then holds qid and session.
        auto answer = platform::parseJsonStrict(s.level);
        EXPECT_TRUE(answer && answer->is_object()) << "connect answer is not a JSON object";
        if (!answer || !answer->is_object()) return {};
        EXPECT_EQ((*answer)["errorCode"], 0) << (*answer)["errorStr"];
        // EXPECT does not leave the function, so this return keeps data from being read out of a
        // failed answer.
        if ((*answer)["errorCode"] != 0) return {};
        return {(*answer)["data"]["qid"].get<std::string>(), (*answer)["data"]["session"].get<std::string>()};
    }

    // A server of its own keys: empty sessionKey, so the key comes from the environment or the file.
    gameserver::GameServer& startServer(const std::string& sessionKeyFile, const std::string& sessionKey = "") {
        gameserver::ServerOptions o;
        o.sessionKey = sessionKey;
        o.sessionKeyFile = sessionKeyFile;
        // Token secrets are not what these tests vary, so all servers get the same one.
        o.tokenSecret = "interop-token-secret";
        o.keepAlive = false; // stop() at once
        // Held by pointer, so a returned reference stays valid when a later call grows the vector.
        servers.push_back(std::make_unique<gameserver::GameServer>(o));
        // Port 0 lets the system pick a free port, so several servers can run at once; callers
        // take the address from baseUrl().
        servers.back()->start(0);
        return *servers.back();
    }

    // The login form as the game posts it.
    Login login(gameserver::GameServer& server, const std::string& session, bool withPlatform = true) {
        platform::HttpRequest req;
        req.method = "POST";
        req.url = server.baseUrl() + "mobile_login.json";
        std::vector<std::pair<std::string, std::string>> fields{{"session", session}};
        // With the platform field the form is a login, without it a token renewal.
        if (withPlatform) fields.insert(fields.begin(), {"platform", "ANDROID"});
        req.setForm(fields);
        std::optional<platform::HttpResponse> got;
        platform::HttpClient::instance().send(req, [&](const platform::HttpResponse& r) { got = r; });
        EXPECT_TRUE(loop().runUntil([&] { return got.has_value(); }, kWaitMs)) << "no login answer";
        Login out;
        if (!got) return out;
        out.status = got->status;
        // With exceptions off, a body that is not JSON gives a discarded value. It is turned into
        // null, so the test can still report the status.
        out.reply = nlohmann::json::parse(got->body, nullptr, false);
        if (out.reply.is_discarded()) out.reply = nullptr;
        return out;
    }

    // Each device gets an empty store of its own. Two devices with one token share nothing
    // locally, so what one reads of the other's data came through the server.
    std::shared_ptr<dorvak::Dorvak> device(gameserver::GameServer& server, const std::string& token) {
        auto root = dorvak::Dorvak::create();
        EXPECT_TRUE(root->init("0.0.0", Json{{"dv_services_url", server.servicesUrl()}, {"mqs_url", server.mqsUrl()}}));
        root->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
        root->auth()->setAuthorization(token);
        roots.push_back(root);
        return root;
    }

    // ASSERT needs a function that returns void, and it leaves only this helper: the calling test
    // goes on after a failed write.
    static void writeKeyFile(const std::string& path, const std::string& text) {
        ASSERT_TRUE(platform::Storage::writeFileAtomic(path, text)) << path;
    }

    std::shared_ptr<platform::NativeExtensionContext> ctx;
    // Never emptied during a test, so connectAnonymous() looks for growth and not for a first
    // entry.
    std::vector<platform::NativeStatus> statuses;
    int serial = 0;
    std::vector<std::unique_ptr<gameserver::GameServer>> servers;
    std::vector<std::shared_ptr<dorvak::Dorvak>> roots;
};

TEST_F(SdkLoginInteropTest, SharedKeyFileGivesATokenOfTheSessionsPlayerThatSavesAndReads) {
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // Written before the first connect and before the server starts, so both find this key and
    // neither has to make one.
    writeKeyFile(sdkKeyFile(), key + "\n");
    auto& server = startServer(sdkKeyFile());

    Connected c = connectAnonymous();
    ASSERT_FALSE(c.session.empty());
    auto session = platform::parseJsonStrict(c.session);
    ASSERT_TRUE(session);
    EXPECT_EQ((*session)["snid"], "24");
    EXPECT_EQ((*session)["qid"], c.qid);

    Login in = login(server, c.session);
    ASSERT_EQ(in.status, 200) << in.reply.dump();
    const std::string token = in.token();
    ASSERT_FALSE(token.empty()) << in.reply.dump();
    EXPECT_TRUE(in.reply.contains("runtimeData"));

    auto phone = device(server, token);
    // The client was given only the token, so the id it reports shows which player the token was
    // issued for.
    EXPECT_EQ(phone->auth()->Qid(), c.qid);

    std::optional<dorvak::CasResult> saved;
    Json saveStatus;
    bool saveDone = false;
    phone->storage()->saveUserBlob("mobileuser", R"({"level":7,"coins":120})", std::nullopt,
                                   [&](const Json& s, const std::optional<dorvak::CasResult>& r) {
                                       saveStatus = s;
                                       saved = r;
                                       saveDone = true;
                                   });
    ASSERT_TRUE(loop().runUntil([&] { return saveDone; }, kWaitMs)) << "no save answer";
    // A missing error field reads as -1, so it fails the check instead of passing as 0.
    ASSERT_EQ(saveStatus.value("error", -1), 0) << saveStatus.dump();
    ASSERT_TRUE(saved && saved->cas);

    // A second device of the same player reads what the first one saved.
    auto tablet = device(server, token);
    std::optional<dorvak::BlobsResult> blobs;
    Json readStatus;
    bool readDone = false;
    tablet->storage()->getUserBlobs({"mobileuser"}, [&](const Json& s, const std::optional<dorvak::BlobsResult>& r) {
        readStatus = s;
        blobs = r;
        readDone = true;
    });
    ASSERT_TRUE(loop().runUntil([&] { return readDone; }, kWaitMs)) << "no read answer";
    ASSERT_EQ(readStatus.value("error", -1), 0) << readStatus.dump();
    ASSERT_TRUE(blobs && blobs->blobs && blobs->blobs->count("mobileuser"));
    const auto& entry = blobs->blobs->at("mobileuser");
    ASSERT_TRUE(entry.value);
    EXPECT_EQ(*entry.value, R"({"level":7,"coins":120})");
    // The read must give the same version as the save returned, not just the same text.
    EXPECT_EQ(entry.cas, saved->cas);
}

// The SDK signs with the 'a' key, while one server has 'b' from a file and the other 'c' from its
// options. The one session is tried four times, as login and as renewal on each server, and must
// get 403 each time.
TEST_F(SdkLoginInteropTest, DifferentKeysOnTheTwoSidesGiveNoToken) {
    writeKeyFile(sdkKeyFile(), std::string(64, 'a') + "\n");
    const std::string serverFile = platform::Storage::storagePath("server.session-key");
    writeKeyFile(serverFile, std::string(64, 'b') + "\n");

    auto& fromFile = startServer(serverFile);
    auto& fromOptions = startServer("", std::string(64, 'c'));
    Connected c = connectAnonymous();
    ASSERT_FALSE(c.session.empty());
    for (auto* server : {&fromFile, &fromOptions}) {
        SCOPED_TRACE(server->sessionKeySource());
        for (bool withPlatform : {true, false}) { // login and token renewal
            Login in = login(*server, c.session, withPlatform);
            EXPECT_EQ(in.status, 403) << in.reply.dump();
            EXPECT_EQ(in.token(), "") << "a token for a session signed with another key";
        }
    }
}

// A local run shares one key file: the server reads the file the SDK made, and both sides read
// a hand-written one the same way.
TEST_F(SdkLoginInteropTest, ServerOnTheSdksOwnKeyFileAcceptsItsSession) {
    // Makes sure that the key file found after the connect is one the SDK made itself.
    ASSERT_FALSE(platform::Storage::exists(sdkKeyFile()));
    Connected first = connectAnonymous(); // makes session.key
    ASSERT_FALSE(first.session.empty());
    ASSERT_TRUE(platform::Storage::exists(sdkKeyFile()));
    const std::string key = *SdkAnonymousAccount::sessionKey();
    {
        auto& server = startServer(sdkKeyFile());
        EXPECT_EQ(server.sessionKeySource(), "file " + sdkKeyFile());
        Login in = login(server, first.session);
        ASSERT_EQ(in.status, 200) << in.reply.dump();
        ASSERT_FALSE(in.token().empty());
        EXPECT_EQ(device(server, in.token())->auth()->Qid(), first.qid);
        // Nothing the SDK wrote shows the key or the signature.
        for (const auto& line : platform::SdkJournal(platform::DesktopSdkExtension::JOURNAL_FILE).readLines()) {
            EXPECT_EQ(line.find(key), std::string::npos) << line;
            EXPECT_EQ(line.find(SdkAnonymousAccount::sign(key, "24", first.qid)), std::string::npos) << line;
        }
    }

    // Key files edited by hand: the same trimmed text is the key on both sides.
    const std::string k = "hand-written-key-0123456789";
    // Every text must trim to k. "blanks around" is 32 characters long: 2 blanks, the 27 of k,
    // then a blank, a tab and a line break.
    const std::vector<std::pair<const char*, std::string>> texts{
        {"bare", k},
        {"line break", k + "\n"},
        {"CRLF", k + "\r\n"},
        {"blank lines after", k + "\n\n"},
        {"blanks around", "  " + k + " \t\n"},
        {"leading line break", "\n" + k + "\n"},
    };
    // The file is rewritten before each connect and each new server, so both sides have to read
    // the new text.
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        writeKeyFile(sdkKeyFile(), text);
        Connected c = connectAnonymous();
        ASSERT_FALSE(c.session.empty());
        EXPECT_EQ(c.qid, first.qid) << "the player id is kept across key changes";
        auto& server = startServer(sdkKeyFile());
        Login in = login(server, c.session);
        EXPECT_EQ(in.status, 200) << in.reply.dump();
        EXPECT_FALSE(in.token().empty());
        // And the session really is under the trimmed key, not just the same on both sides.
        EXPECT_EQ(c.session, SdkAnonymousAccount::sessionTextFor(k, "24", c.qid));
    }

    // The environment setting wins over the key files on both sides.
    ::setenv(SdkAnonymousAccount::KEY_ENV.c_str(), "key-from-the-environment", 1);
    // The two files hold different keys, so the login below passes only if both sides took the key
    // from the environment. Had either used its file, the signature would not match.
    writeKeyFile(sdkKeyFile(), std::string(64, 'd') + "\n");
    const std::string otherFile = platform::Storage::storagePath("other.session-key");
    writeKeyFile(otherFile, std::string(64, 'e') + "\n");
    Connected viaEnv = connectAnonymous();
    ASSERT_FALSE(viaEnv.session.empty());
    auto& envServer = startServer(otherFile);
    EXPECT_EQ(envServer.sessionKeySource(), "environment");
    Login in = login(envServer, viaEnv.session);
    EXPECT_EQ(in.status, 200) << in.reply.dump();
    EXPECT_FALSE(in.token().empty());
}

} // namespace
