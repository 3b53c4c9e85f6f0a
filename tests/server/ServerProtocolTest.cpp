// The game-server operations over raw HTTP: versions, patches, bad input, tokens, deltas,
// friends, graph, meta and queries.
#include <gtest/gtest.h>
#include <thread>

#include "RecordStore.h"
#include "ServerDatabase.h"
#include "ServerTestSupport.h"
#include "TokenAuthority.h"
#include "dorvak/client/ErrorCodes.h"
#include "dorvak/client/qcdiffv2/RDiff.h"

using servertest::RawClient;
using servertest::RawReply;

namespace {

std::string b64(const std::string& s) { return platform::base64Encode(s); }

// Big-endian bytes, highest first: u32(10) gives 00 00 00 0A. The braces build the string from a
// list of four chars, so zero bytes count as content and the length stays four, which a C-string
// constructor would cut short.
std::string u32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A one-window patch built by hand, so it can say things the diff never would.
std::string handPatch(uint32_t sourceSize, uint32_t targetSize, const std::string& ops, uint32_t opCount) {
    // The sizes and the count go in as given, with no check against ops, so a test can write a
    // header that contradicts the operations. Only the length of ops is taken from the real
    // string. 45 bytes stand before the operations: 4 + 12 in front, then 1 + 28 for the window.
    std::string p = "QCD";
    p += '\x01';
    p += u32(1) + u32(0) + u32(0);
    p += '\x01';
    p += u32(0) + u32(sourceSize) + u32(targetSize) + u32(0) + u32(0) + u32(static_cast<uint32_t>(ops.size())) +
         u32(opCount);
    return p + ops;
}

// Nine bytes: the code 1, then the length, then the offset into the old blob. The length comes
// first, so copyOp(10, 8) means ten bytes from offset 8, which ends at 18.
std::string copyOp(uint32_t len, uint32_t off) { return std::string(1, '\x01') + u32(len) + u32(off); }
// The code 2, the length, then the bytes themselves: addOp("01234") is 1 + 4 + 5 = 10 bytes.
// Cutting the result afterwards leaves the length field claiming more bytes than follow.
std::string addOp(const std::string& bytes) {
    return std::string(1, '\x02') + u32(static_cast<uint32_t>(bytes.size())) + bytes;
}

// Googletest makes a new fixture object for each test, so each one gets its own server object and
// two fresh tokens. The helpers wrap one request each and return the reply unjudged, which lets
// the same helper serve the accepted and the refused cases.
class ServerProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to be started before the next lines, because the client is built from the
        // port it reports.
        server.start(0);
        client = std::make_unique<RawClient>(server.port());
        // Both tokens last an hour by the server's clock. A test that moves that clock further
        // ahead has to issue a new token before it can go on.
        alice = server.issueToken("alice", 3600);
        bob = server.issueToken("bob", 3600);
    }

    RawReply setBlob(const std::string& token, const std::string& data, const std::string& cas = "",
                     const std::string& type = "mobileuser") {
        httplib::Headers h;
        // An empty cas sends no If-Match header at all rather than an empty one. Without the
        // header a save can create a blob but not replace one, so a second setBlob(alice, "v2")
        // answers 409.
        if (!cas.empty()) h.emplace("If-Match", cas);
        return client->op("/dv/user.blob.set.php/" + type, "user.blob.set", token, data, h);
    }
    RawReply getBlobs(const std::string& token, const std::string& types) {
        // types may be a comma-separated list such as "mobileuser,othertype". It is URL-encoded
        // because it travels as part of the path.
        return client->op("/dv/user.blob.get.php/" + platform::urlEncode(types), "user.blob.get", token, "{}");
    }
    // Folds the outcome into one text, so a single comparison checks both that the blob exists and
    // what it holds: the decoded content, or the entry's error in angle brackets, such as "<404>"
    // for a blob that is not there.
    std::string storedBlob(const std::string& token, const std::string& type = "mobileuser") {
        auto r = getBlobs(token, type);
        auto e = r.json["blobs"][type];
        // A reply that carries no entry for the type ends up here too: the JSON lookup yields
        // null, which differs from 0, and the result is "<null>" instead of a failed base64
        // decode.
        if (e["error"] != 0) return "<" + e["error"].dump() + ">";
        return *platform::base64Decode(e["blob64"].get<std::string>());
    }
    RawReply meta(const std::string& operation, const std::string& token, nlohmann::json body,
                  const httplib::Headers& extra = {}) {
        // The last argument turns compression off: the /mqs/ operations take plain JSON bodies,
        // while the /dv/ ones used here are sent zlib-compressed.
        return client->op("/mqs/" + operation, operation, token, body.dump(), extra, false);
    }
    RawReply queryDeltas(const std::string& token, const nlohmann::json& body) {
        return client->op("/dv/user.blob.queryDeltas.php/", "user.blob.queryDeltas", token, body.dump());
    }
    // Deltas go only between players who added each other.
    void befriend() {
        // One round adds bob with alice's token, the other adds alice with bob's, because one side
        // alone only reaches the "waiting" list. The replies are not checked here; a failure shows
        // up in the test's next friend operation.
        for (const auto& [token, other] : {std::pair{alice, "bob"}, std::pair{bob, "alice"}})
            meta("graph.user.add", token,
                 {{"version", "1"}, {"uid-list", {other}}, {"graph-type", "mobile-app-snFriend"}});
    }
    RawReply addDelta(const std::string& token, const std::string& to, const std::string& type,
                      const std::string& data) {
        // The receiver and the type are in the path and the sender comes from the token, so the
        // body is nothing but the delta's content.
        return client->op("/dv/friend.blob.addDelta.php/" + to + "/" + type, "friend.blob.addDelta", token, data);
    }

    // The server is declared before the client, and members are destroyed in reverse order, so the
    // client is gone before the server it talks to.
    gameserver::GameServer server{servertest::testOptions()};
    std::unique_ptr<RawClient> client;
    std::string alice, bob;
};

TEST_F(ServerProtocolTest, EveryAnswerIsAnEnvelopeWithTheServerTime) {
    auto r = getBlobs(alice, "mobileuser");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.error(), 0);
    // Compared with the server's own clock, not the test's, since that clock can be shifted. Five
    // seconds leave room for a slow run between the answer and the check.
    EXPECT_NEAR(r.json["time"].get<double>(), server.clock().nowSeconds(), 5);
    // A missing blob does not fail the request: the envelope says 0 and the 404 sits in the entry
    // of that type. The comparison covers the whole entry, so an extra field such as CAS would
    // fail it too.
    EXPECT_EQ(r.json["blobs"]["mobileuser"], nlohmann::json({{"error", 404}}));
}

TEST_F(ServerProtocolTest, SavesFollowCompareAndSet) {
    auto created = setBlob(alice, "v1");
    ASSERT_EQ(created.error(), 0) << created.body;
    std::string cas1 = created.json["CAS"];

    EXPECT_EQ(setBlob(alice, "v2").error(), 409) << "no If-Match on an existing blob only creates";
    EXPECT_EQ(setBlob(alice, "v2", "not-the-version").error(), 409);
    // Two saves were refused above, one without a version and one with a wrong one. Reading back
    // shows that neither of them replaced the content.
    EXPECT_EQ(storedBlob(alice), "v1");

    auto next = setBlob(alice, "v2", cas1);
    ASSERT_EQ(next.error(), 0);
    std::string cas2 = next.json["CAS"];
    EXPECT_NE(cas2, cas1);
    // cas1 was a valid version until the previous save replaced it. This is the case of a second
    // device that still holds the older copy.
    EXPECT_EQ(setBlob(alice, "v3", cas1).error(), 409) << "a stale version loses";
    EXPECT_EQ(setBlob(alice, "x", cas1, "othertype").error(), 409) << "If-Match on a blob that does not exist";

    // Two types in one request: the one that exists comes with its content and the other with its
    // own 404, while the envelope's error stays 0.
    auto read = getBlobs(alice, "mobileuser,othertype");
    ASSERT_EQ(read.error(), 0);
    const auto& e = read.json["blobs"]["mobileuser"];
    EXPECT_EQ(e["CAS"], cas2);
    EXPECT_EQ(*platform::base64Decode(e["blob64"].get<std::string>()), "v2");
    // The checksum is that of the blob's raw content, not of the base64 text that carries it.
    EXPECT_EQ(e["header"]["md5"], platform::md5Hex("v2"));
    EXPECT_EQ(read.json["blobs"]["othertype"]["error"], 404);
}

TEST_F(ServerProtocolTest, BlobsBelongToTheTokensPlayer) {
    // Both players save to the same path, which names the type but no player. The owner comes from
    // the token alone, so bob's save without If-Match is a creation and not a conflict with
    // alice's blob.
    ASSERT_EQ(setBlob(alice, "alice's").error(), 0);
    EXPECT_EQ(storedBlob(bob), "<404>");
    ASSERT_EQ(setBlob(bob, "bob's").error(), 0) << "bob's first save creates his own blob";
    EXPECT_EQ(storedBlob(alice), "alice's");
}

TEST_F(ServerProtocolTest, APatchRebuildsTheNewBlob) {
    std::string oldBlob = R"({"level":12,"score":41000,"time":1767225600,"coins":[1,2,3,4,5,6,7,8,9,10,11,12]})";
    std::string newBlob = R"({"level":13,"score":45120,"time":1767229200,"coins":[1,2,3,4,5,6,7,8,9,10,11,12]})";
    std::string cas = setBlob(alice, oldBlob).json["CAS"];
    // The patch is made by the client's own diff code, so this checks that the server's reading of
    // a patch agrees with it. The hand-built patches in another test cover what the diff does not
    // produce.
    std::string patch = dorvak::RDiff().genDiff2(oldBlob, newBlob);
    // The two headers guard the two ends: If-Match names the version the patch was made from, and
    // X-Blob-Checksum is the MD5 of the complete new blob, which the rebuilt result has to match.
    auto r = client->op("/dv/user.blob.patch.php/mobileuser", "user.blob.patch", alice, patch,
                        {{"If-Match", cas}, {"X-Blob-Checksum", platform::md5Hex(newBlob)}});
    ASSERT_EQ(r.error(), 0) << r.body;
    EXPECT_NE(r.json["CAS"], cas);
    EXPECT_EQ(storedBlob(alice), newBlob);
}

TEST_F(ServerProtocolTest, CopiesNestedPastTheClientsLimitAreRefusedAndStoreNothing) {
    // nested(3) is "[[[]]]": valid JSON whose depth equals the argument, so refusals cannot be put
    // down to broken syntax.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The outer object adds a level, making 100001. The text is only about 200 kB and compresses
    // very well.
    const std::string deep = "{\"a\":" + nested(100000) + "}";
    const std::string cas = setBlob(alice, "{}").json["CAS"];
    befriend();
    // Taken after the first save and the friendships but before the cases. The requests are sent
    // while the array below is being initialised, so a snapshot taken after it would already
    // include whatever they had stored.
    const std::string before = server.database().snapshot();
    struct Case {
        const char* name;
        RawReply reply;
    };
    // Apart from the depth these requests are in order: they carry the current version, the patch
    // fits the stored "{}", and alice and bob are friends. Without befriend() the delta would be
    // refused for lack of friendship instead.
    const Case cases[] = {
        {"blob", setBlob(alice, deep, cas)},
        {"blob just past the limit", setBlob(alice, nested(513), cas)},
        {"multi-set entry",
         client->op("/dv/user.blob.mset.php/", "user.blob.mset", alice,
                    nlohmann::json{{"mobileuser", {{"blob64", platform::base64Encode(deep)}, {"cas", cas}}}}.dump())},
        {"patched blob", client->op("/dv/user.blob.patch.php/mobileuser", "user.blob.patch", alice,
                                    dorvak::RDiff().genDiff2("{}", deep),
                                    {{"If-Match", cas}, {"X-Blob-Checksum", platform::md5Hex(deep)}})},
        {"delta", addDelta(alice, "bob", "generic", nested(600))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reply.status, 400) << c.name << ": " << c.reply.body;
        EXPECT_EQ(c.reply.error(), 31) << c.name;
        // Error 31 is shared by many kinds of bad input, so the text is checked as well, to be
        // sure that the depth was the reason.
        EXPECT_NE(c.reply.body.find("nested deeper than 512 levels"), std::string::npos)
            << c.name << ": " << c.reply.body;
    }
    EXPECT_EQ(server.database().snapshot(), before);
    // This save still uses the first version. Its success marks the exact border, 512 accepted and
    // 513 refused, and shows once more that none of the cases replaced the blob.
    EXPECT_EQ(setBlob(alice, nested(512), cas).error(), 0) << "the limit itself is allowed";
}

TEST_F(ServerProtocolTest, BadPatchesAnswer412AndStoreNothing) {
    // Sixteen bytes, the size the hand-made patches below name as their source. The case with 17
    // differs from it on purpose.
    const std::string oldBlob = "0123456789abcdef";
    std::string cas = setBlob(alice, oldBlob).json["CAS"];
    // The first ten bytes of the old blob, which copyOp(10, 0) with a target size of 10 produces.
    // Cases that break the patch itself keep this right checksum, so the checksum is not what
    // refuses them.
    const std::string wanted = "0123456789";
    // A COPY of 10 from offset 8 ends at 18, past the 16 bytes of the old blob. The shortened ADD
    // keeps 7 of its 10 bytes, so it announces five bytes of data and two follow. A COPY of 5
    // leaves a target of 10 half filled. The last two cases use a sound patch and break the
    // checksum.
    struct Case {
        const char* name;
        std::string patch;
        std::string checksum;
        int error;
    } cases[] = {
        {"COPY past the end of the old blob", handPatch(16, 10, copyOp(10, 8), 1), platform::md5Hex(wanted), 412},
        {"COPY offset far outside", handPatch(16, 4, copyOp(4, 0xFFFFFFF0u), 1), platform::md5Hex("0123"), 412},
        {"made for another old blob", handPatch(17, 10, copyOp(10, 0), 1), platform::md5Hex(wanted), 412},
        {"ADD running past the patch", handPatch(16, 10, addOp("01234").substr(0, 7), 1), platform::md5Hex(wanted),
         412},
        {"target size not reached", handPatch(16, 10, copyOp(5, 0), 1), platform::md5Hex(wanted), 412},
        {"not a patch", "hello", platform::md5Hex(wanted), 412},
        {"checksum of another blob", handPatch(16, 10, copyOp(10, 0), 1), platform::md5Hex("other"), 412},
        {"no checksum", handPatch(16, 10, copyOp(10, 0), 1), "", 412},
    };
    const std::string before = server.database().snapshot();
    for (const auto& c : cases) {
        httplib::Headers h{{"If-Match", cas}};
        // An empty checksum stands for leaving the header out, not for sending it empty.
        if (!c.checksum.empty()) h.emplace("X-Blob-Checksum", c.checksum);
        auto r = client->op("/dv/user.blob.patch.php/mobileuser", "user.blob.patch", alice, c.patch, h);
        EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.body;
    }
    // The snapshot is compared once after the loop, so a patch that was refused but still left
    // something behind would be noticed, whichever case it was.
    EXPECT_EQ(server.database().snapshot(), before);
    // The same well-formed patch with a stale version is a conflict, not a bad patch.
    auto stale =
        client->op("/dv/user.blob.patch.php/mobileuser", "user.blob.patch", alice, handPatch(16, 10, copyOp(10, 0), 1),
                   {{"If-Match", "stale"}, {"X-Blob-Checksum", platform::md5Hex(wanted)}});
    // 409 tells the client that its copy is out of date, 412 that the patch itself did not work
    // out. The patch and its checksum are right here, so the version is the one thing left to
    // refuse.
    EXPECT_EQ(stale.error(), 409);
    EXPECT_EQ(storedBlob(alice), oldBlob);
}

TEST_F(ServerProtocolTest, BadInputGetsAnErrorAndChangesNothing) {
    std::string cas = setBlob(alice, "kept").json["CAS"];
    const std::string blob = "replacement";
    // The signature is the MD5 of the uncompressed content. One case below signs the compressed
    // bytes instead and gets 412 for it.
    const std::string signature = platform::md5Hex(blob);
    // A valid token, the matching operation and the current version: with a right signature and
    // compression added, this save would go through. Each case therefore fails for the reason in
    // its name.
    const httplib::Headers base{{"Q-Authorization", alice}, {"X-Operation", "user.blob.set"}, {"If-Match", cas}};
    // httplib's Headers is a multimap, so emplace adds an entry and does not replace one. That is
    // why the case with another operation spells out its whole header list: going through this
    // helper it would send X-Operation twice.
    auto with = [&](httplib::Headers extra) {
        httplib::Headers h = base;
        for (auto& [k, v] : extra) h.emplace(k, v);
        return h;
    };
    // 9 MiB of one repeated character shrink to a small body, so the size of what arrives does not
    // give it away and the limit has to hold while inflating. Its signature is right for the full
    // content.
    std::string bomb = platform::zlibCompress(std::string(9u << 20, '{'));
    // One byte over the limit on the body as received. It is sent without Q-Compression and with a
    // correct signature, which leaves the size as the reason for the refusal.
    std::string huge(server.options().maxCompressedBody + 1, 'x');
    // The HTTP status and the envelope's error are separate values and need not agree: a body that
    // is too large answers 413 with error 416, and malformed input answers 400 with error 31.
    struct Case {
        const char* name;
        std::string body;
        httplib::Headers headers;
        int httpStatus;
        int error;
    } cases[] = {
        {"wrong signature", platform::zlibCompress(blob),
         with({{"X-Signature", platform::md5Hex("something else")}, {"Q-Compression", "gzcompress"}}), 412, 412},
        {"no signature", platform::zlibCompress(blob), with({{"Q-Compression", "gzcompress"}}), 412, 412},
        {"signature of the compressed bytes", platform::zlibCompress(blob),
         with({{"X-Signature", platform::md5Hex(platform::zlibCompress(blob))}, {"Q-Compression", "gzcompress"}}), 412,
         412},
        {"corrupt zlib body", platform::zlibCompress(blob).substr(0, 6) + "garbage",
         with({{"X-Signature", signature}, {"Q-Compression", "gzcompress"}}), 400, 31},
        {"unknown compression", blob, with({{"X-Signature", signature}, {"Q-Compression", "lz4"}}), 400, 31},
        {"inflates past the limit", bomb,
         with({{"X-Signature", platform::md5Hex(std::string(9u << 20, '{'))}, {"Q-Compression", "gzcompress"}}), 413,
         416},
        {"body past the limit", huge, with({{"X-Signature", platform::md5Hex(huge)}}), 413, 416},
        {"operation of another address",
         platform::zlibCompress(blob),
         {{"Q-Authorization", alice},
          {"X-Operation", "user.blob.get"},
          {"X-Signature", signature},
          {"Q-Compression", "gzcompress"},
          {"If-Match", cas}},
         400,
         31},
    };
    const std::string before = server.database().snapshot();
    for (const auto& c : cases) {
        // Sent through post, which takes finished bytes and headers, because these cases need
        // control over the signature and the compression.
        auto r = client->post("/dv/user.blob.set.php/mobileuser", c.body, c.headers);
        EXPECT_EQ(r.status, c.httpStatus) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.body;
    }
    EXPECT_EQ(server.database().snapshot(), before);
    EXPECT_EQ(storedBlob(alice), "kept");
}

TEST_F(ServerProtocolTest, TokensAreCheckedOnEveryRequest) {
    std::string tampered = alice;
    // Picks a character that is sure to differ from the present one: '0' becomes '1' and anything
    // else becomes '0'. Writing a fixed character would now and then leave the token as it was.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    std::string otherPlayer = alice;
    // The replacement has five letters like the original, so the length and the other fields stay
    // the same and only the signature no longer fits.
    otherPlayer.replace(otherPlayer.find("alice"), 5, "mallo");
    gameserver::TokenAuthority foreign("another secret");
    // 401 stands for a request without a token, 403 for one whose token is refused. The token
    // signed with another secret is well formed and has 60 seconds left, so its signature alone is
    // wrong; the expired one is properly signed but ended a second ago.
    struct Case {
        const char* name;
        std::string token;
        int httpStatus;
        int error;
    } cases[] = {
        {"no token", "", 401, 401},
        {"tampered signature", tampered, 403, 403},
        {"other player, same signature", otherPlayer, 403, 403},
        {"signed by another secret", foreign.issue("1", "alice", server.clock().nowSeconds() + 60), 403, 403},
        {"not a token", "hello", 403, 403},
        {"expired", server.issueToken("alice", -1), 403, 403},
    };
    for (const auto& c : cases) {
        auto r = getBlobs(c.token, "mobileuser");
        EXPECT_EQ(r.status, c.httpStatus) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.body;
    }
}

TEST_F(ServerProtocolTest, ARemovedPlayersTokenNoLongerWorksUntilTheyLogInAgain) {
    ASSERT_EQ(setBlob(alice, "v1").error(), 0);
    // The rows are removed directly in the database while alice's token remains correctly signed
    // and unexpired. Her blob goes as well, so the next save, sent without If-Match, would count
    // as a creation and succeed if the signature were the only thing checked.
    server.database().write([](gameserver::SqlTransaction& tx) {
        tx.prepare("DELETE FROM players WHERE qid = 'alice'").run();
        tx.prepare("DELETE FROM blobs WHERE qid = 'alice'").run();
        tx.commit();
        return 0;
    });
    const std::string before = server.database().snapshot();
    EXPECT_EQ(setBlob(alice, "v2").error(), 403) << "a blob for a player who is gone";
    EXPECT_EQ(getBlobs(alice, "mobileuser").error(), 403);
    // Refreshing is refused too. Otherwise the old token could be exchanged for a new one without
    // a login.
    EXPECT_EQ(client->op("/dv/user.auth_token.refresh.php", "user.auth_token.refresh", alice, "{}").error(), 403);
    // The refused requests must not bring the player's or the blob's row back as a side effect.
    EXPECT_EQ(server.database().snapshot(), before);
    EXPECT_EQ(getBlobs(bob, "mobileuser").error(), 0) << "other players are not touched";

    // Logging in again (what the game does on a 403) records the player, and the new token works.
    auto login =
        client->form("/mobile_login.json", {{"platform", "ANDROID"}, {"session", server.sessionText("1", "alice")}});
    ASSERT_EQ(login.status, 200) << login.body;
    std::string renewed = login.json["dvAuthToken"];
    EXPECT_EQ(setBlob(renewed, "v2").error(), 0);
    // Bob, who was there throughout, and alice, recorded again by the login: one row each.
    EXPECT_EQ(server.records().count("players"), 2);
}

TEST_F(ServerProtocolTest, TokensHaveTheClientsFormAndCanBeRefreshed) {
    // "<snid>:<qid>.<expiry>.<flags>|<signature>", flags four bytes of base64.
    size_t bar = alice.find('|');
    ASSERT_NE(bar, std::string::npos);
    std::string signedPart = alice.substr(0, bar);
    // The first dot ends "<snid>:<qid>" and the second ends the expiry. This works because a
    // player id holds no dot; the graph operations refuse an id such as "a.b|c".
    size_t d1 = signedPart.find('.'), d2 = signedPart.find('.', d1 + 1);
    EXPECT_EQ(signedPart.substr(0, d1), "1:alice");
    // The digits between the two dots, so the length is d2 - d1 - 1: with dots at 7 and 18 it is
    // 10. The expiry is an absolute time in seconds, here the 3600 seconds from SetUp counted from
    // now.
    EXPECT_NEAR(std::stoll(signedPart.substr(d1 + 1, d2 - d1 - 1)), server.clock().nowSeconds() + 3600, 5);
    EXPECT_EQ(platform::base64Decode(signedPart.substr(d2 + 1))->size(), 4u);

    auto r = client->op("/dv/user.auth_token.refresh.php", "user.auth_token.refresh", alice, "{}");
    ASSERT_EQ(r.error(), 0) << r.body;
    std::string renewed = r.json["auth_token"];
    EXPECT_EQ(getBlobs(renewed, "mobileuser").error(), 0);

    // Two hours ahead, past the one hour that alice's token lasts. Shifting the server's clock
    // replaces waiting; the token itself is unchanged and worked before this line.
    server.clock().setOffsetSeconds(7200);
    EXPECT_EQ(getBlobs(alice, "mobileuser").error(), 403) << "expired by the server's clock";
    EXPECT_EQ(client->op("/dv/user.auth_token.refresh.php", "user.auth_token.refresh", alice, "{}").error(), 403)
        << "an expired token cannot be refreshed";
}

TEST_F(ServerProtocolTest, DeltasAreQueriedAndDeletedOnlyByTheirOwner) {
    // The two have not added each other yet, so the delta is refused. The count of two further
    // down also shows that "before" was not stored.
    EXPECT_EQ(addDelta(alice, "bob", "generic", "before").error(), dorvak::ErrorCodes::ACCESS_DENIED);
    befriend();
    ASSERT_EQ(addDelta(alice, "bob", "generic", "gift one").error(), 0);
    ASSERT_EQ(addDelta(alice, "bob", "bonus", "gift two").error(), 0);
    ASSERT_EQ(addDelta(bob, "alice", "generic", "for alice").error(), 0);

    auto all = queryDeltas(bob, {{"query", "select * from deltas"}, {"params", nlohmann::json::object()}});
    ASSERT_EQ(all.error(), 0) << all.body;
    // Three deltas are stored by now, but the one sent to alice is not bob's. "select * from
    // deltas" covers the caller's own deltas, whatever its wording suggests.
    ASSERT_EQ(all.json["deltas"].size(), 2u);
    const auto& first = all.json["deltas"][0];
    EXPECT_EQ(*platform::base64Decode(first["v64"].get<std::string>()), "gift one");
    EXPECT_EQ(first["type"], "generic");
    EXPECT_EQ(first["sender"], "alice");
    EXPECT_GT(first["expires"].get<int64_t>(), server.clock().nowSeconds());

    auto typed =
        queryDeltas(bob, {{"query", "select * from deltas where type = :type"}, {"params", {{"type", "generic"}}}});
    EXPECT_EQ(typed.json["deltas"].size(), 1u);
    // The list arrives as one comma-separated text, not as a JSON array. "other" matches nothing
    // and does no harm, and the two remaining names find both deltas.
    auto listed = queryDeltas(bob, {{"query", "select * from deltas where in_array(type,:types)"},
                                    {"params", {{"types", "bonus,generic,other"}}}});
    EXPECT_EQ(listed.json["deltas"].size(), 2u);

    nlohmann::json ids = nlohmann::json::array();
    for (const auto& d : all.json["deltas"]) ids.push_back(d["delta_id"]);
    auto stolen = client->op("/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas", alice,
                             nlohmann::json{{"deltas", ids}}.dump());
    // Deleting ids that belong to someone else is not an error: the request succeeds and reports 0
    // deleted. The caller has to look at the count, not at the error.
    EXPECT_EQ(stolen.error(), 0);
    EXPECT_EQ(stolen.json["deleted"], 0) << "alice cannot delete bob's deltas";
    EXPECT_EQ(queryDeltas(bob, {{"query", "select * from deltas"}}).json["deltas"].size(), 2u);

    auto own = client->op("/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas", bob,
                          nlohmann::json{{"deltas", ids}}.dump());
    EXPECT_EQ(own.json["deleted"], 2);
    EXPECT_TRUE(queryDeltas(bob, {{"query", "select * from deltas"}}).json["deltas"].empty());
    // Bob's deletion left the delta that he had sent to alice, because being the sender does not
    // make it his.
    EXPECT_EQ(queryDeltas(alice, {{"query", "select * from deltas"}}).json["deltas"].size(), 1u);

    // One second past the lifetime of a delta. The clock has to move before the new token is
    // issued, since alice's first token lasts one hour and may have run out by then. Her delta is
    // the one still stored, which is why the query below is made as alice.
    server.clock().setOffsetSeconds(server.options().deltaTtlSeconds + 1);
    std::string later = server.issueToken("alice", 3600);
    EXPECT_TRUE(queryDeltas(later, {{"query", "select * from deltas"}}).json["deltas"].empty())
        << "expired deltas are not handed out";
}

TEST_F(ServerProtocolTest, QueriesOtherThanTheThreeShapesAreRefused) {
    befriend();
    ASSERT_EQ(addDelta(alice, "bob", "generic", "x").error(), 0);
    // The accepted shapes are no condition, "type = :type" and "in_array(type,:types)". The
    // entries try a second statement, another table, a condition written into the text, a
    // parameter that is missing, holds quotes or is a number, a body without a query and a body
    // that is a list.
    const nlohmann::json refused[] = {
        {{"query", "select * from deltas; delete from deltas"}, {"params", nlohmann::json::object()}},
        {{"query", "select * from blobs"}, {"params", nlohmann::json::object()}},
        {{"query", "select * from deltas where type = 'generic' or 1=1"}, {"params", nlohmann::json::object()}},
        {{"query", "select * from deltas where type = :type"}, {"params", nlohmann::json::object()}},
        {{"query", "select * from deltas where type = :type"}, {"params", {{"type", "x' OR '1'='1"}}}},
        {{"query", "select * from deltas where in_array(type,:types)"}, {"params", {{"types", 5}}}},
        {{"params", nlohmann::json::object()}},
        nlohmann::json::array(),
    };
    for (const auto& body : refused) {
        auto r = queryDeltas(bob, body);
        EXPECT_EQ(r.error(), 31) << body.dump();
    }
    // Blanks and letter case do not matter; the parameter is bound, not pasted.
    auto r = queryDeltas(
        bob, {{"query", "  SELECT *   FROM deltas  WHERE type = :type"}, {"params", {{"type", "generic"}}}});
    EXPECT_EQ(r.json["deltas"].size(), 1u);
    // The delta is still there, so the "delete from deltas" appended in the first refused query
    // did not run.
    EXPECT_EQ(server.records().count("deltas"), 1);
}

TEST_F(ServerProtocolTest, FriendBlobsNeedFriendsOnBothSides) {
    ASSERT_EQ(setBlob(alice, "alice's progress").error(), 0);
    // The token says who is reading and the path says whose blob it is. The two can differ here,
    // unlike in user.blob.get, and the friendship decides whether the read is allowed.
    auto friendBlob = [&](const std::string& token, const std::string& owner) {
        return client->op("/dv/friend.blob.get.php/" + owner + "/mobileuser", "friend.blob.get", token, "{}");
    };
    auto friendDeltas = [&](const std::string& token, const std::string& owner) {
        return client->op("/dv/friend.blob.queryDeltas.php/" + owner, "friend.blob.queryDeltas", token,
                          R"({"query":"select * from deltas","params":{}})");
    };
    auto add = [&](const std::string& token, const std::string& other) {
        return meta("graph.user.add", token,
                    {{"version", "1"}, {"uid-list", {other}}, {"graph-type", "mobile-app-snFriend"}});
    };
    EXPECT_EQ(friendBlob(bob, "alice").error(), 50);

    auto one = add(bob, "alice");
    // "waiting" is bob's view: he has added alice and she has not added him. The operation itself
    // succeeds, yet the friend reads below still answer 50.
    EXPECT_EQ(one.json["result"]["data"]["alice"]["graph-list"], "waiting");
    EXPECT_EQ(friendBlob(bob, "alice").error(), 50) << "adding someone alone does not make them a friend";
    EXPECT_EQ(friendDeltas(bob, "alice").error(), 50);

    auto both = add(alice, "bob");
    EXPECT_EQ(both.json["status"]["error"], 0);
    EXPECT_EQ(both.json["result"]["data"]["bob"]["graph-list"], "members");
    auto allowed = friendBlob(bob, "alice");
    ASSERT_EQ(allowed.error(), 0) << allowed.body;
    EXPECT_EQ(*platform::base64Decode(allowed.json["blobs"]["mobileuser"]["blob64"].get<std::string>()),
              "alice's progress");
    // A friend gets the content but not the version, which is what a save over an existing blob
    // needs.
    EXPECT_FALSE(allowed.json["blobs"]["mobileuser"].contains("CAS"));
    EXPECT_EQ(friendDeltas(bob, "alice").error(), 0);

    // Alice removes only her own side and bob's entry is left alone, but a friendship needs both,
    // so bob loses access at once.
    meta("graph.user.remove", alice, {{"version", "1"}, {"uid-list", {"bob"}}, {"graph-type", "mobile-app-snFriend"}});
    EXPECT_EQ(friendBlob(bob, "alice").error(), 50);
}

TEST_F(ServerProtocolTest, GraphListsFollowBothSides) {
    auto call = [&](const std::string& op, const std::string& token, nlohmann::json body) {
        // Adds the version that these operations demand and checks the status, so the lines below
        // can use the data directly. Requests that are meant to fail call meta themselves.
        body["version"] = "1";
        auto r = meta(op, token, body);
        EXPECT_EQ(r.json["status"]["error"], 0) << op << ": " << r.body;
        return r.json["result"]["data"];
    };
    const std::string g = "mobile-app-snFriend";
    EXPECT_EQ(call("graph.user.add", alice, {{"uid-list", nlohmann::json::array()}, {"graph-type", g}}),
              nlohmann::json::object())
        << "a player without friends posts an empty list";
    // After these three lines alice sees four cases: bob is mutual, carol was added by her alone,
    // dave added her without an answer, and erin, who appears below, has no link at all. They give
    // members, waiting, confirm and none.
    call("graph.user.add", alice, {{"uid-list", {"bob", "carol"}}, {"graph-type", g}});
    call("graph.user.add", bob, {{"uid-list", {"alice"}}, {"graph-type", g}});
    call("graph.user.add", server.issueToken("dave", 3600), {{"uid-list", {"alice"}}, {"graph-type", g}});

    // The list operations take an array of graph types and answer with one list per type, keyed by
    // its name. graph.user.add takes a single text instead and refuses an array.
    EXPECT_EQ(call("graph.user.getmembers", alice, {{"graph-type", {g}}})[g], nlohmann::json({"bob"}));
    EXPECT_EQ(call("graph.user.getwaitlist", alice, {{"graph-type", {g}}})[g], nlohmann::json({"carol"}));
    EXPECT_EQ(call("graph.user.getconfirmlist", alice, {{"graph-type", {g}}})[g], nlohmann::json({"dave"}));
    auto status =
        call("graph.user.checkmembership", alice, {{"uid-list", {"bob", "carol", "dave", "erin"}}, {"graph-type", g}});
    EXPECT_EQ(status["bob"]["graph-list"], "members");
    EXPECT_EQ(status["carol"]["graph-list"], "waiting");
    EXPECT_EQ(status["dave"]["graph-list"], "confirm");
    EXPECT_EQ(status["erin"]["graph-list"], "none");
    EXPECT_EQ(call("graph.user.getgraphlist", alice, {{"uid-list", {"bob", "carol"}}})["bob"]["graph-list"],
              nlohmann::json({g}));

    auto badVersion = meta("graph.user.getmembers", alice, {{"version", "2"}, {"graph-type", {g}}});
    EXPECT_EQ(badVersion.json["status"]["error"], 600);
    // '.' and '|' separate the fields of a token, and an id that contains them is refused as bad
    // input.
    auto badId = meta("graph.user.add", alice, {{"version", "1"}, {"uid-list", {"a.b|c"}}, {"graph-type", g}});
    EXPECT_EQ(badId.json["status"]["error"], 31);
}

TEST_F(ServerProtocolTest, MetaRecordsUpdateUnderAVersion) {
    auto first = meta("meta.user.get", alice, {{"version", "1"}});
    // A player without a record still gets an answer, but with no version in it, so the first
    // update is sent without If-Match.
    EXPECT_FALSE(first.json["result"].contains("cas"));
    auto u1 = meta("meta.user.update", alice, {{"version", "1"}, {"fields", {{"a", 1}}}});
    ASSERT_EQ(u1.json["status"]["error"], 0) << u1.body;
    std::string cas1 = u1.json["result"]["cas"];
    // An update merges its fields into the record: sending only "b" keeps the "a" from before, as
    // the comparison further down shows.
    auto u2 = meta("meta.user.update", alice, {{"version", "1"}, {"fields", {{"b", "two"}}}}, {{"If-Match", cas1}});
    ASSERT_EQ(u2.json["status"]["error"], 0);
    auto stale = meta("meta.user.update", alice, {{"version", "1"}, {"fields", {{"c", 3}}}}, {{"If-Match", cas1}});
    EXPECT_EQ(stale.json["status"]["error"], 409);
    auto now = meta("meta.user.get", alice, {{"version", "1"}});
    // The version is still the one from the second update, and "c" is missing from the fields: the
    // stale update changed neither.
    EXPECT_EQ(now.json["result"]["cas"], u2.json["result"]["cas"]);
    EXPECT_EQ(now.json["result"]["fields"], nlohmann::json({{"a", 1}, {"b", "two"}}));
    EXPECT_TRUE(meta("meta.user.get", bob, {{"version", "1"}}).json["result"]["fields"].empty());
}

TEST_F(ServerProtocolTest, GraphQueriesAreRecognisedNotRun) {
    const std::string g = "mobile-app-snFriend";
    meta("graph.user.add", alice, {{"version", "1"}, {"uid-list", {"bob"}}, {"graph-type", g}});
    meta("graph.user.add", bob, {{"version", "1"}, {"uid-list", {"alice"}}, {"graph-type", g}});
    auto q = [&](const std::string& stmt) {
        return meta("query.user.graph", alice, {{"version", "1"}, {"stmt", stmt}, {"graph-type", g}});
    };
    auto members = q("select * from members");
    EXPECT_EQ(members.json["result"]["data"], nlohmann::json({"bob"}));
    // The answer to a known statement is looked up by its form. A known beginning with a second
    // statement behind it is not a known form, so it gets 31 and both rows are still counted
    // below.
    EXPECT_EQ(q("select * from graph; drop table graph").json["status"]["error"], 31);
    EXPECT_EQ(q("select qid from players").json["status"]["error"], 31);
    EXPECT_EQ(server.records().count("graph"), 2);
}

TEST_F(ServerProtocolTest, MultiSetStoresAllOrNothing) {
    std::string cas = setBlob(alice, "one").json["CAS"];
    auto mset = [&](nlohmann::json body) {
        return client->op("/dv/user.blob.mset.php/", "user.blob.mset", alice, body.dump());
    };
    // The first entry has a stale version, while the second is a valid creation; a null cas means
    // that the blob must not exist yet. The second one could be stored on its own, so its absence
    // afterwards shows that the entries succeed or fail together.
    auto conflict = mset({{"mobileuser", {{"blob64", b64("two")}, {"cas", "stale"}}},
                          {"extra", {{"blob64", b64("new")}, {"cas", nullptr}}}});
    EXPECT_EQ(conflict.error(), 409);
    EXPECT_EQ(storedBlob(alice, "extra"), "<404>");
    auto ok = mset({{"mobileuser", {{"blob64", b64("two")}, {"cas", cas}}},
                    {"extra", {{"blob64", b64("new")}, {"cas", nullptr}}}});
    ASSERT_EQ(ok.error(), 0) << ok.body;
    // The new versions come back keyed by blob type, where a single save returns one text under
    // "CAS".
    EXPECT_TRUE(ok.json["CAS"]["mobileuser"].is_string());
    EXPECT_EQ(storedBlob(alice), "two");
    EXPECT_EQ(storedBlob(alice, "extra"), "new");
}

TEST_F(ServerProtocolTest, ClientLogLinesAreStored) {
    // One request can carry several lines, and each becomes a row of its own: two texts, two rows.
    auto r = client->op("/dv/client.logger/", "client.logger", alice, R"(["30 : low on coins","40 : save failed"])");
    EXPECT_EQ(r.error(), 0);
    EXPECT_EQ(server.records().count("client_logs"), 2);
    EXPECT_EQ(client->op("/dv/client.logger/", "client.logger", alice, R"({"not":"a list"})").error(), 31);
    EXPECT_EQ(server.records().count("client_logs"), 2);
}

TEST_F(ServerProtocolTest, AnyBasePathWorksAndUnknownAddressesAreRefused) {
    // The operation is found by its "user.blob.get.php" part wherever that stands in the path, so
    // the client's base address may have any prefix, or none.
    EXPECT_EQ(client->op("/user.blob.get.php/mobileuser", "user.blob.get", alice, "{}").error(), 0);
    EXPECT_EQ(client->op("/some/deep/base/user.blob.get.php/mobileuser", "user.blob.get", alice, "{}").error(), 0);
    auto r = client->op("/dv/user.blob.nothing.php/x", "user.blob.nothing", alice, "{}");
    EXPECT_EQ(r.status, 404);
    // An address the server does not know is still answered with a JSON object, so a client can
    // read the reply in the same way as any other.
    EXPECT_TRUE(r.json.is_object());
}

} // namespace

namespace {

// Malformed bodies, fields and headers on every operation that reads them: each gets an error
// answer and nothing stored changes.
TEST_F(ServerProtocolTest, MalformedRequestsAreRefusedAndChangeNothing) {
    std::string cas = setBlob(alice, "kept").json["CAS"];
    befriend();
    // Gives alice a stored delta, next to her blob and her friend. The malformed deletes and
    // removals below then have something they could damage, which the snapshot would show.
    ASSERT_EQ(addDelta(bob, "alice", "generic", "for alice").error(), 0);
    const std::string g = "mobile-app-snFriend";
    // befriend() has already added bob, so this repeats an existing entry. Adding someone twice
    // succeeds.
    ASSERT_EQ(meta("graph.user.add", alice, {{"version", "1"}, {"uid-list", {"bob"}}, {"graph-type", g}})
                  .json["status"]["error"],
              0);
    // All cases are sent with alice's valid token, so the body or the path is what gets refused.
    // Two of them put a good entry before a bad one, to show that the good one is not stored
    // before the rest has been checked. A missing version has its own error, 600, where other bad
    // bodies give 31.
    struct Case {
        const char* name;
        std::string path;
        std::string operation;
        std::string body;
        bool compress;
        int httpStatus;
        int error;
    } cases[] = {
        // game-server operations (zlib bodies)
        {"delta query not JSON", "/dv/user.blob.queryDeltas.php/", "user.blob.queryDeltas", "{\"query\":", true, 400,
         31},
        {"delta query with invalid UTF-8", "/dv/user.blob.queryDeltas.php/", "user.blob.queryDeltas",
         "{\"query\":\"\xff\xfe\"}", true, 400, 31},
        {"delete body not JSON", "/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas", "deltas=1", true, 400,
         31},
        {"delete body without deltas", "/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas", "{}", true, 400,
         31},
        {"delete ids not a list", "/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas", R"({"deltas":"1,2"})",
         true, 400, 31},
        {"delete id of the wrong type", "/dv/user.blob.deleteDeltas.php/", "user.blob.deleteDeltas",
         R"({"deltas":["1",{"id":1}]})", true, 400, 31},
        {"mset not an object", "/dv/user.blob.mset.php/", "user.blob.mset", "[]", true, 400, 31},
        {"mset empty", "/dv/user.blob.mset.php/", "user.blob.mset", "{}", true, 400, 31},
        {"mset entry not base64", "/dv/user.blob.mset.php/", "user.blob.mset",
         R"({"extra":{"blob64":"no*base64","cas":null}})", true, 400, 31},
        {"mset bad type name", "/dv/user.blob.mset.php/", "user.blob.mset", R"({"a/b":{"blob64":"AAAA"}})", true, 400,
         31},
        {"mset cas not a text", "/dv/user.blob.mset.php/", "user.blob.mset", R"({"extra":{"blob64":"AAAA","cas":5}})",
         true, 400, 31},
        {"mset good entry then a bad one", "/dv/user.blob.mset.php/", "user.blob.mset",
         R"({"extra":{"blob64":"AAAA","cas":null},"more":{"nothing":1}})", true, 400, 31},
        {"blob read of no type", "/dv/user.blob.get.php/", "user.blob.get", "{}", true, 400, 31},
        {"blob read of a bad type", "/dv/user.blob.get.php/a%20b", "user.blob.get", "{}", true, 400, 31},
        {"blob save without a type", "/dv/user.blob.set.php/", "user.blob.set", "x", true, 400, 31},
        {"delta to a bad player id", "/dv/friend.blob.addDelta.php/bo.b/generic", "friend.blob.addDelta", "x", true,
         400, 31},
        {"delta without a type", "/dv/friend.blob.addDelta.php/bob", "friend.blob.addDelta", "x", true, 400, 31},
        {"delta too large", "/dv/friend.blob.addDelta.php/bob/generic", "friend.blob.addDelta",
         std::string(server.options().maxDeltaSize + 1, 'd'), true, 413, 416},
        {"friend blob without a type", "/dv/friend.blob.get.php/bob", "friend.blob.get", "{}", true, 400, 31},
        {"friend deltas with text after the id", "/dv/friend.blob.queryDeltas.php/bob/x", "friend.blob.queryDeltas",
         R"({"query":"select * from deltas"})", true, 400, 31},
        {"log lines not texts", "/dv/client.logger/", "client.logger", R"(["30 : ok",7])", true, 400, 31},
        {"log batch not JSON", "/dv/client.logger/", "client.logger", "30 : line", true, 400, 31},
        // meta-query operations (plain bodies)
        {"graph body not JSON", "/mqs/graph.user.add", "graph.user.add", "version=1", false, 400, 31},
        {"graph body without version", "/mqs/graph.user.add", "graph.user.add",
         R"({"uid-list":["carol"],"graph-type":"mobile-app-snFriend"})", false, 400, 600},
        {"graph add without uid-list", "/mqs/graph.user.add", "graph.user.add",
         R"({"version":"1","graph-type":"mobile-app-snFriend"})", false, 400, 31},
        {"graph add of a text, not a list", "/mqs/graph.user.add", "graph.user.add",
         R"({"version":"1","uid-list":"carol","graph-type":"mobile-app-snFriend"})", false, 400, 31},
        {"graph add with a list of types", "/mqs/graph.user.add", "graph.user.add",
         R"({"version":"1","uid-list":["carol"],"graph-type":["mobile-app-snFriend"]})", false, 400, 31},
        {"graph add, good id then a bad one", "/mqs/graph.user.add", "graph.user.add",
         R"({"version":"1","uid-list":["carol","x:y"],"graph-type":"mobile-app-snFriend"})", false, 400, 31},
        {"graph remove without a type", "/mqs/graph.user.remove", "graph.user.remove",
         R"({"version":"1","uid-list":["bob"]})", false, 400, 31},
        {"member list of no types", "/mqs/graph.user.getmembers", "graph.user.getmembers",
         R"({"version":"1","graph-type":[]})", false, 400, 31},
        {"meta update, fields not an object", "/mqs/meta.user.update", "meta.user.update",
         R"({"version":"1","fields":[1,2]})", false, 400, 31},
        {"meta update, body a list", "/mqs/meta.user.update", "meta.user.update", "[]", false, 400, 31},
        {"graph query without stmt", "/mqs/query.user.graph", "query.user.graph",
         R"({"version":"1","graph-type":"mobile-app-snFriend"})", false, 400, 31},
    };
    const std::string before = server.database().snapshot();
    for (const auto& c : cases) {
        auto r = client->op(c.path, c.operation, alice, c.body, {}, c.compress);
        EXPECT_EQ(r.status, c.httpStatus) << c.name << ": " << r.body;
        EXPECT_EQ(r.error(), c.error) << c.name << ": " << r.body;
        // The plain bodies mark the meta operations. Their answers repeat the error inside
        // "status", and both places have to agree.
        if (!c.compress) {
            EXPECT_EQ(r.json["status"]["error"], c.error) << c.name << ": the meta answer carries a status";
        }
    }
    // Missing headers on a save that would otherwise go through.
    const std::string blob = "replacement";
    // A complete and correct save on the current version. Dropping a single header from it is
    // therefore the only reason for each refusal below.
    const httplib::Headers full{{"Q-Authorization", alice},
                                {"X-Operation", "user.blob.set"},
                                {"X-Signature", platform::md5Hex(blob)},
                                {"Q-Compression", "gzcompress"},
                                {"If-Match", cas}};
    // Without If-Match the request is still well formed: it asks to create a blob that already
    // exists, so it ends as a conflict, HTTP 200 with error 409.
    const struct {
        const char* header;
        int httpStatus;
        int error;
    } missing[] = {
        {"Q-Authorization", 401, 401}, {"X-Operation", 400, 31}, {"X-Signature", 412, 412},
        {"Q-Compression", 412, 412}, // the zlib bytes are then the body, which the signature does not match
        {"If-Match", 200, 409},
    };
    for (const auto& m : missing) {
        httplib::Headers h = full;
        // Erasing by name removes the header altogether. It works on a copy, so the next round
        // starts from the full set again.
        h.erase(m.header);
        auto r = client->post("/dv/user.blob.set.php/mobileuser", platform::zlibCompress(blob), h);
        EXPECT_EQ(r.status, m.httpStatus) << "without " << m.header << ": " << r.body;
        EXPECT_EQ(r.error(), m.error) << "without " << m.header << ": " << r.body;
    }
    EXPECT_EQ(server.database().snapshot(), before);
    EXPECT_EQ(storedBlob(alice), "kept");
}

// The server's threads share one database: of many devices saving on the same version at the
// same moment exactly one wins, and the version each winner got is the one stored.
TEST_F(ServerProtocolTest, ConcurrentSavesOnOneVersionLetExactlyOneWin) {
    std::string cas = setBlob(alice, "base").json["CAS"];
    constexpr int kDevices = 8;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        // Sized before the threads start, so each one writes to its own element and no lock is
        // needed; growing the vector meanwhile would move the elements under them.
        std::vector<RawReply> replies(kDevices);
        std::vector<std::thread> devices;
        for (int d = 0; d < kDevices; ++d) {
            // d is captured by value because the loop changes it while the threads run. The others
            // are captured by reference, which holds because they outlive the join and cas is not
            // changed before it.
            devices.emplace_back([&, d] {
                // Each thread has its own client, so the requests do not queue behind one shared
                // connection object and can meet inside the server.
                RawClient own(server.port());
                httplib::Headers h{{"If-Match", cas}};
                replies[d] = own.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", alice,
                                    "round " + std::to_string(round) + " device " + std::to_string(d), h);
            });
        }
        // The replies may be read only after every thread has finished. It also has to come before
        // the ASSERT lines, which leave the test: destroying a thread that was not joined ends the
        // program.
        for (auto& t : devices) t.join();
        int winners = 0;
        std::string winner, winnerCas;
        for (int d = 0; d < kDevices; ++d) {
            ASSERT_EQ(replies[d].status, 200) << replies[d].body;
            if (replies[d].error() == 0) {
                ++winners;
                winner = "round " + std::to_string(round) + " device " + std::to_string(d);
                winnerCas = replies[d].json["CAS"];
            } else {
                // The seven others must lose by a plain conflict. Any other error would mean that
                // the simultaneous saves disturbed each other in some other way.
                EXPECT_EQ(replies[d].error(), 409) << replies[d].body;
            }
        }
        ASSERT_EQ(winners, 1) << "round " << round;
        auto read = getBlobs(alice, "mobileuser");
        // Counting winners is not enough: the stored version and content must both come from the
        // device that was told it had won, not from one that was refused.
        EXPECT_EQ(read.json["blobs"]["mobileuser"]["CAS"], winnerCas);
        EXPECT_EQ(*platform::base64Decode(read.json["blobs"]["mobileuser"]["blob64"].get<std::string>()), winner);
        // The next round needs the version just stored. With the old one all eight saves would be
        // stale and there would be no winner.
        cas = winnerCas;
    }
}

} // namespace
