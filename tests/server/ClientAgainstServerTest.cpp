// The real game-server client on the game's main loop (system clock, curl) against the local
// server on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordStore.h"
#include "ServerTestSupport.h"
#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/ErrorCodes.h"
#include "dorvak/client/IGraph.h"
#include "dorvak/client/ILogging.h"
#include "dorvak/client/IMeta.h"
#include "dorvak/client/Storage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"

namespace {

using Json = nlohmann::ordered_json;

// What one callback received.
template <class R>
struct Outcome {
    // Polled by the wait loops. If it is still false after a wait, no answer came and `status` is
    // still null.
    bool done = false;
    Json status;
    std::optional<R> result;
    // Gives -1 when there is no status or it has no error field, so a missing answer cannot be
    // mistaken for 0, the code of success.
    int error() const { return status.is_object() && status.contains("error") ? status["error"].get<int>() : -1; }
};

// Turns the client's callback calls into blocking ones. A helper sends a request, then runs the
// main loop until the callback has set `done` or ten seconds have passed. The callbacks write to a
// local of the helper by reference, so the helper has to stay in that loop while the answer is on
// its way.
class ClientAgainstServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Real sockets take real time, so the loop's timeouts have to follow the system clock.
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        // The real client: the default one only records.
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        server.start(0);
    }
    void TearDown() override {
        // The client roots go first, while the loop, the HTTP client and the server they use are
        // still there. The server stops last.
        roots.clear();
        platform::HttpClient::resetForTests();
        platform::MainLoop::resetForTests();
        server.stop();
    }

    platform::MainLoop& loop() { return platform::MainLoop::instance(); }

    template <class Pred>
    void waitFor(Pred pred, int64_t maxMs = 10000) {
        // A fatal assertion leaves only this function, not the test that called it. Tests
        // therefore check the awaited result again afterwards.
        ASSERT_TRUE(loop().runUntil(pred, maxMs)) << "no answer in time";
    }

    // One device of a player: a client root with its own cache, set up as the game sets it up.
    std::shared_ptr<dorvak::Dorvak> device(const std::string& token, Json extra = Json::object()) {
        auto root = dorvak::Dorvak::create();
        Json params{{"dv_services_url", server.servicesUrl()}, {"mqs_url", server.mqsUrl()}};
        // An extra parameter with the same name as a default replaces it, the others are added.
        params.update(extra);
        EXPECT_TRUE(root->init("0.0.0", params));
        // Each device gets a store of its own, so two devices with the same token share only what
        // the server holds.
        root->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
        root->auth()->setAuthorization(token);
        // Keeps the root alive until TearDown, even if the test drops its own pointer earlier.
        roots.push_back(root);
        return root;
    }

    // A form post to the game's web endpoint through the platform's HTTP client.
    platform::HttpResponse postForm(const std::string& name,
                                    const std::vector<std::pair<std::string, std::string>>& fields) {
        platform::HttpRequest req;
        req.method = "POST";
        req.url = server.baseUrl() + name;
        req.setForm(fields);
        std::optional<platform::HttpResponse> got;
        platform::HttpClient::instance().send(req, [&](const platform::HttpResponse& r) { got = r; });
        loop().runUntil([&] { return got.has_value(); }, 10000);
        // Without an answer in time the caller gets a default-constructed response instead of a
        // failed assertion.
        return got.value_or(platform::HttpResponse{});
    }
    // Logs in with an SDK session and returns the token for setAuthorization, or an empty string
    // when the reply has none. The first login also sends the platform field; a renewal sends the
    // session alone.
    std::string loginToken(const std::string& session, bool withPlatform = true) {
        std::vector<std::pair<std::string, std::string>> fields{{"session", session}};
        if (withPlatform) fields.insert(fields.begin(), {"platform", "ANDROID"});
        auto r = postForm("mobile_login.json", fields);
        // With exceptions switched off, a body that is not JSON becomes a discarded value. That is
        // not an object, so the function returns an empty string.
        auto j = nlohmann::json::parse(r.body, nullptr, false);
        return j.is_object() && j.contains("dvAuthToken") ? j["dvAuthToken"].get<std::string>() : "";
    }

    // `cas` is the version this save builds on, and nullopt means that the caller knows of none. A
    // successful save returns the new version, which the next save has to pass.
    Outcome<dorvak::CasResult> save(dorvak::Dorvak& root, const std::string& blob, std::optional<std::string> cas,
                                    dorvak::IStorage::MergeCallback merge = nullptr) {
        Outcome<dorvak::CasResult> out;
        root.storage()->saveUserBlob(
            "mobileuser", blob, std::move(cas),
            [&](const Json& status, const std::optional<dorvak::CasResult>& r) {
                out.status = status;
                out.result = r;
                out.done = true;
            },
            merge);
        loop().runUntil([&] { return out.done; }, 10000);
        // This does not end the test: after a timeout the outcome is still returned, with error()
        // at -1.
        EXPECT_TRUE(out.done);
        return out;
    }
    // Fetches the blob that save writes. A request can succeed while the entry has an error of its
    // own, so callers look at `status` for the request and at the entry's `error` for the blob.
    // nullopt means that no entry came back at all.
    std::optional<dorvak::BlobEntry> read(dorvak::Dorvak& root, int* status = nullptr) {
        Outcome<dorvak::BlobsResult> out;
        root.storage()->getUserBlobs({"mobileuser"}, [&](const Json& s, const std::optional<dorvak::BlobsResult>& r) {
            out.status = s;
            out.result = r;
            out.done = true;
        });
        loop().runUntil([&] { return out.done; }, 10000);
        // Written before the early returns, so the caller learns the code even when there is no
        // blob to return.
        if (status) *status = out.error();
        if (!out.result || !out.result->blobs) return std::nullopt;
        auto it = out.result->blobs->find("mobileuser");
        if (it == out.result->blobs->end()) return std::nullopt;
        return it->second;
    }
    // Fetches the deltas waiting for this player. `type` narrows them to one type or to several
    // separated by commas, and nullopt asks for them without a filter.
    Outcome<dorvak::DeltasResult> deltas(dorvak::Dorvak& root, std::optional<std::string> type = std::nullopt) {
        Outcome<dorvak::DeltasResult> out;
        root.storage()->getUserDeltas(
            [&](const Json& s, const dorvak::DeltasResult& r) {
                out.status = s;
                out.result = r;
                out.done = true;
            },
            std::move(type));
        loop().runUntil([&] { return out.done; }, 10000);
        return out;
    }
    // Adds friends from one side only. Two players become members of each other's graph once both
    // have made this call.
    Outcome<Json> graphAdd(dorvak::Dorvak& root, const std::vector<std::string>& ids) {
        Outcome<Json> out;
        root.graph()->userAddToGraph("mobile-app-snFriend", ids, [&](const Json& status, const Json& result) {
            out.status = status;
            out.result = result;
            out.done = true;
        });
        loop().runUntil([&] { return out.done; }, 10000);
        return out;
    }

    // Declared before `roots` and so destroyed after it: the client roots never outlive the
    // server.
    gameserver::GameServer server{servertest::testOptions()};
    std::vector<std::shared_ptr<dorvak::Dorvak>> roots;
};

TEST_F(ClientAgainstServerTest, FirstSaveThenSavesWithTheVersion) {
    auto phone = device(loginToken(server.sessionText("1", "1001")));
    int status = -1;
    auto none = read(*phone, &status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(none.has_value());
    // A player without a save is no failed request: the status is 0 and the entry itself says that
    // the blob is missing.
    EXPECT_EQ(none->error, dorvak::ErrorCodes::BLOB_NOT_FOUND);

    auto first = save(*phone, R"({"level":1})", std::nullopt);
    ASSERT_EQ(first.error(), 0) << first.status.dump();
    ASSERT_TRUE(first.result && first.result->cas);
    auto second = save(*phone, R"({"level":2})", first.result->cas);
    ASSERT_EQ(second.error(), 0) << second.status.dump();
    // Each save makes a new version. Were it to stay the same, a second device could not be told
    // that its copy is old.
    EXPECT_NE(*second.result->cas, *first.result->cas);

    auto now = read(*phone);
    ASSERT_TRUE(now && now->value);
    EXPECT_EQ(*now->value, R"({"level":2})");
    EXPECT_EQ(now->cas, second.result->cas);

    // A large blob that does not compress goes through as well.
    std::string big(300 * 1024, '\0');
    // A fixed seed gives the same 307200 bytes on every run. The product wraps at 32 bits and the
    // top byte is kept: the first step gives 3554416254, which shifted right by 24 is 211.
    uint32_t x = 12345;
    for (auto& c : big) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    auto large = save(*phone, big, second.result->cas);
    ASSERT_EQ(large.error(), 0) << large.status.dump();
    EXPECT_EQ(read(*phone)->value, big);
}

TEST_F(ClientAgainstServerTest, SecondDeviceSavingOnAnOldVersionGetsAConflict) {
    std::string token = loginToken(server.sessionText("1", "1001"));
    auto phone = device(token);
    auto tablet = device(token);
    std::string base = *save(*phone, "v1", std::nullopt).result->cas;
    // Both devices now stand on the same version, which the conflict below needs.
    ASSERT_EQ(read(*tablet)->cas, base);

    auto fromPhone = save(*phone, "v2 from phone", base);
    ASSERT_EQ(fromPhone.error(), 0);
    // The phone's save has replaced `base`, so the tablet now builds on a version that is no
    // longer current.
    auto fromTablet = save(*tablet, "v2 from tablet", base);
    EXPECT_EQ(fromTablet.error(), dorvak::ErrorCodes::VERSION_MISMATCH);
    EXPECT_FALSE(fromTablet.result && fromTablet.result->cas);

    // As the game does after a conflict: read the server's copy again and save on its version.
    auto fresh = read(*tablet);
    ASSERT_TRUE(fresh && fresh->value);
    EXPECT_EQ(*fresh->value, "v2 from phone");
    // This save also makes the phone's version old, which sets up the conflict for the merge
    // below.
    EXPECT_EQ(save(*tablet, "v3 from tablet", fresh->cas).error(), 0);

    // With a merge callback the client hands over base, own and latest copies instead of
    // calling the save's callback.
    std::string mergedLatest;
    // Two flags let the wait end whichever callback is called, so a wrong one shows up at once and
    // not as a timeout.
    bool merged = false, called = false;
    // Called directly, because the save helper waits for the save's own callback, and that one
    // stays silent when the merge takes over.
    phone->storage()->saveUserBlob(
        "mobileuser", "v3 from phone", fromPhone.result->cas,
        [&](const Json&, const std::optional<dorvak::CasResult>&) { called = true; },
        [&](const std::string& baseCopy, const std::string& mine, const std::string& latest, const std::string&) {
            // The base is the text saved under the version passed in, not the server's current
            // one, which is "v3 from tablet" by now.
            EXPECT_EQ(baseCopy, "v2 from phone");
            EXPECT_EQ(mine, "v3 from phone");
            mergedLatest = latest;
            merged = true;
        });
    waitFor([&] { return merged || called; });
    EXPECT_TRUE(merged);
    EXPECT_EQ(mergedLatest, "v3 from tablet");
}

TEST_F(ClientAgainstServerTest, ExpiredTokenIsRefusedAndRenewedThroughTheLogin) {
    std::string session = server.sessionText("1", "1001");
    auto phone = device(loginToken(session));
    std::string cas = *save(*phone, "v1", std::nullopt).result->cas;

    // Moves the server's clock two token lifetimes ahead, so the token is well past its expiry
    // without any real waiting.
    server.clock().setOffsetSeconds(2 * server.options().tokenTtlSeconds);
    auto refused = save(*phone, "v2", cas);
    EXPECT_EQ(refused.error(), dorvak::ErrorCodes::FORBIDDEN);

    // The game's renewal: the SDK session alone to the login endpoint, then the new token.
    std::string renewed = loginToken(session, false);
    ASSERT_FALSE(renewed.empty());
    phone->auth()->setAuthorization(renewed);
    // The same version still works, because the refused save changed nothing on the server.
    auto after = save(*phone, "v2", cas);
    EXPECT_EQ(after.error(), 0) << after.status.dump();

    // The client's own refresh swaps in a fresh token (a later expiry) while the old one is good.
    server.clock().setOffsetSeconds(server.clock().offsetSeconds() + 60);
    phone->authService().refresh();
    // The refresh is called without a callback here, so the loop polls the token. A timeout is
    // caught by the assertion after it.
    loop().runUntil([&] { return phone->auth()->Authorization() != renewed; }, 10000);
    ASSERT_NE(phone->auth()->Authorization(), renewed);
    EXPECT_EQ(phone->auth()->Qid(), "1001");
    EXPECT_EQ(read(*phone)->value, "v2");
}

TEST_F(ClientAgainstServerTest, DroppedReplyTimesOutAsCodeOne) {
    auto phone = device(loginToken(server.sessionText("1", "1001")));
    std::string cas = *save(*phone, "v1", std::nullopt).result->cas;
    // Set after the first save, so the setup runs with the normal timeout. It stays in force for
    // the later requests of this device.
    phone->setRequestTimeoutMs(300);
    // Hits just one request: the next save of the same kind gets its answer.
    server.faults().set(gameserver::FaultSwitches::Kind::Drop, "user.blob.set", 1);

    auto lost = save(*phone, "v2", cas);
    EXPECT_EQ(lost.error(), dorvak::ErrorCodes::UNKNOWN);
    EXPECT_NE(lost.status.value("errorMessage", "").find("IOError"), std::string::npos) << lost.status.dump();
    server.faults().releaseHeld();

    // The save reached the server; only its answer was lost, so the old version now conflicts.
    EXPECT_EQ(save(*phone, "v3", cas).error(), dorvak::ErrorCodes::VERSION_MISMATCH);
    // After a lost answer the client cannot know the new version, so it has to read before it can
    // save again.
    auto fresh = read(*phone);
    EXPECT_EQ(fresh->value, "v2");
    EXPECT_EQ(save(*phone, "v3", fresh->cas).error(), 0);
}

TEST_F(ClientAgainstServerTest, DeltasAreSentPulledAndDeleted) {
    auto alice = device(loginToken(server.sessionText("1", "alice")));
    auto bob = device(loginToken(server.sessionText("1", "bob")));
    // A lambda, since the same delta is sent twice: once before the two are friends, when it must
    // be refused, and once after.
    auto post = [&] {
        Outcome<dorvak::DeltaIdResult> sent;
        alice->storage()->addFriendDelta("bob", R"({"kind":"energy"})", "generic",
                                         [&](const Json& s, const dorvak::DeltaIdResult& r) {
                                             sent.status = s;
                                             sent.result = r;
                                             sent.done = true;
                                         });
        waitFor([&] { return sent.done; });
        return sent;
    };
    // Only friends (both added each other) may leave each other deltas.
    EXPECT_EQ(post().error(), dorvak::ErrorCodes::ACCESS_DENIED);
    graphAdd(*alice, {"bob"});
    graphAdd(*bob, {"alice"});
    auto sent = post();
    ASSERT_EQ(sent.error(), 0);
    ASSERT_TRUE(sent.result->deltaId);

    auto pulled = deltas(*bob);
    ASSERT_EQ(pulled.error(), 0);
    ASSERT_TRUE(pulled.result->deltas);
    ASSERT_EQ(pulled.result->deltas->size(), 1u);
    // Refers into `pulled`, which lives until the end of the test. The later calls return results
    // of their own and leave it untouched.
    const auto& d = pulled.result->deltas->front();
    EXPECT_EQ(d.id, *sent.result->deltaId);
    EXPECT_EQ(d.value, R"({"kind":"energy"})");
    EXPECT_EQ(d.type, "generic");
    EXPECT_EQ(d.sender, "alice");
    // The expiry is compared with wall time in milliseconds. A missing one counts as 0 and fails.
    EXPECT_GT(d.expires.value_or(0), loop().clock().wallMs());
    EXPECT_EQ(deltas(*bob, "generic").result->deltas->size(), 1u);
    // A list matches when one of its types fits, while "bonus" alone leaves the delta out.
    EXPECT_EQ(deltas(*bob, "bonus,generic").result->deltas->size(), 1u);
    EXPECT_TRUE(deltas(*bob, "bonus").result->deltas->empty());
    // The sender does not find the delta among her own.
    EXPECT_TRUE(deltas(*alice).result->deltas->empty());

    auto remove = [&](dorvak::Dorvak& who) {
        Outcome<int> out;
        who.storage()->deleteUserDeltas({d.id}, [&](const Json& s) {
            out.status = s;
            out.done = true;
        });
        loop().runUntil([&] { return out.done; }, 10000);
        return out.error();
    };
    // Deleting someone else's delta reports success without removing anything, so the code alone
    // proves nothing and the next line counts again.
    EXPECT_EQ(remove(*alice), 0);
    EXPECT_EQ(deltas(*bob).result->deltas->size(), 1u) << "alice cannot delete bob's delta";
    EXPECT_EQ(remove(*bob), 0);
    EXPECT_TRUE(deltas(*bob).result->deltas->empty());
}

TEST_F(ClientAgainstServerTest, FriendBlobNeedsBothPlayersInTheGraph) {
    auto alice = device(loginToken(server.sessionText("1", "alice")));
    auto bob = device(loginToken(server.sessionText("1", "bob")));
    ASSERT_EQ(save(*alice, "alice's progress", std::nullopt).error(), 0);
    // Asked three times: with no link, with bob's side only, and with both sides. Only the last
    // may succeed.
    auto friendBlob = [&] {
        Outcome<dorvak::BlobsResult> out;
        bob->storage()->getFriendBlob("alice", {"mobileuser"},
                                      [&](const Json& s, const std::optional<dorvak::BlobsResult>& r) {
                                          out.status = s;
                                          out.result = r;
                                          out.done = true;
                                      });
        loop().runUntil([&] { return out.done; }, 10000);
        return out;
    };
    EXPECT_EQ(friendBlob().error(), dorvak::ErrorCodes::ACCESS_DENIED);

    auto bobAdds = graphAdd(*bob, {"alice"});
    EXPECT_EQ(bobAdds.error(), 0);
    // Bob has added alice but she has not added him, so she is not listed as a member yet.
    EXPECT_NE((*bobAdds.result)["data"]["alice"]["graph-list"], "members");
    EXPECT_EQ(friendBlob().error(), dorvak::ErrorCodes::ACCESS_DENIED);

    // Alice's call completes the pair with bob, while "stranger" has never added her. One reply
    // thus shows both results.
    auto aliceAdds = graphAdd(*alice, {"bob", "stranger"});
    EXPECT_EQ((*aliceAdds.result)["data"]["bob"]["graph-list"], "members");
    EXPECT_NE((*aliceAdds.result)["data"]["stranger"]["graph-list"], "members");
    auto allowed = friendBlob();
    ASSERT_EQ(allowed.error(), 0) << allowed.status.dump();
    const auto& entry = allowed.result->blobs->at("mobileuser");
    EXPECT_EQ(entry.error, 0);
    EXPECT_EQ(entry.value, "alice's progress");
}

TEST_F(ClientAgainstServerTest, PatchedSaveRebuildsTheBlobOnTheServer) {
    // This parameter is what sets the device apart from those in the other tests, and its second
    // save is expected to go out as a patch.
    auto phone = device(loginToken(server.sessionText("1", "1001")), Json{{"qcdiff", "true"}});
    std::string blob(3000, 'x');
    // Lowercase letters whose pattern shifts: i * 7 alone would repeat every 26 bytes, and i / 13
    // moves it on. Position 0 gives 'a', position 26 gives (182 + 2) % 26 = 2, so 'c'.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    std::string cas = *save(*phone, blob, std::nullopt).result->cas;
    std::string changed = blob;
    // One byte in the middle changes, to a character that the pattern never produces, so it is
    // certain to differ.
    changed[1500] = '#';
    auto patched = save(*phone, changed, cas);
    ASSERT_EQ(patched.error(), 0) << patched.status.dump();
    // A full save would also leave the right text on the server, so only this count shows which
    // way it went.
    EXPECT_EQ(server.requestCount("user.blob.patch"), 1) << "the change went as a patch";
    // A second device starts with an empty store, so its copy has to come from the server and not
    // from the phone's cache.
    auto other = device(phone->auth()->Authorization().value());
    EXPECT_EQ(read(*other)->value, changed);
}

TEST_F(ClientAgainstServerTest, MetaAndRemoteLogReachTheServer) {
    auto phone = device(loginToken(server.sessionText("1", "1001")));
    Outcome<Json> updated;
    phone->meta()->userUpdateMeta(Json{{"nick", "Ana"}}, [&](const Json& s, const Json& r) {
        updated.status = s;
        updated.result = r;
        updated.done = true;
    });
    waitFor([&] { return updated.done; });
    EXPECT_EQ(updated.error(), 0);
    Outcome<Json> got;
    phone->meta()->userGetMeta([&](const Json& s, const Json& r) {
        got.status = s;
        got.result = r;
        got.done = true;
    });
    waitFor([&] { return got.done; });
    EXPECT_EQ((*got.result)["fields"]["nick"], "Ana");
    // Nothing was written between the two calls, so the read must show the version that the update
    // returned.
    EXPECT_EQ((*got.result)["cas"], (*updated.result)["cas"]);

    phone->logging()->log(60, "flushed at once");
    // The log call is given no callback, so the test polls the server's records until exactly one
    // entry is there.
    waitFor([&] { return server.records().count("client_logs") == 1; });
}

} // namespace
