// The game's web endpoints: login, renewals, error records, customer service, purchases.
#include <gtest/gtest.h>

#include "ReceiptVerdicts.h"
#include "RecordStore.h"
#include "RuntimeData.h"
#include "ServerTestSupport.h"
#include "SessionVerifier.h"
#include "WebEndpoints.h"

using servertest::RawClient;
using servertest::RawReply;

namespace {

class WebEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.start(0);
        client = std::make_unique<RawClient>(server.port());
    }
    std::string session(const std::string& qid, const std::string& snid = "1") {
        return gameserver::SessionVerifier::sessionText(servertest::kSessionKey, snid, qid);
    }
    RawReply login(const std::string& sessionText) {
        return client->form("/mobile_login.json", {{"platform", "ANDROID"}, {"session", sessionText}});
    }

    gameserver::GameServer server{servertest::testOptions()};
    std::unique_ptr<RawClient> client;
};

TEST_F(WebEndpointsTest, LoginGivesATokenForTheSessionsPlayer) {
    auto r = login(session("1001"));
    ASSERT_EQ(r.status, 200) << r.body;
    std::string token = r.json["dvAuthToken"];
    EXPECT_EQ(token.substr(0, token.find('.')), "1:1001");
    auto blobs = client->op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token, "{}");
    EXPECT_EQ(blobs.error(), 0) << "the token works on the game server";
    EXPECT_EQ(server.records().count("players"), 1);
}

TEST_F(WebEndpointsTest, LoginRefusesSessionsThatDoNotCheck) {
    std::string good = session("1001");
    nlohmann::json forged = nlohmann::json::parse(good);
    forged["qid"] = "1002"; // somebody else's id under 1001's signature
    std::string upper = good;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string cases[] = {
        "",
        "not json",
        forged.dump(),
        gameserver::SessionVerifier::sessionText("another key", "1", "1001"),
        gameserver::SessionVerifier::sessionText(servertest::kSessionKey, "1", "10.01"), // not a safe id
        R"({"snid":"1","qid":"1001"})",
        upper,
    };
    for (const auto& s : cases) {
        auto r = login(s);
        EXPECT_EQ(r.status, 403) << s;
        EXPECT_FALSE(r.json.is_object() && r.json.contains("dvAuthToken")) << s;
    }
    EXPECT_EQ(server.records().count("players"), 0);
}

TEST_F(WebEndpointsTest, LoginReplyCarriesTheRuntimeValues) {
    auto r = login(session("1001"));
    ASSERT_EQ(r.status, 200);
    const auto& rd = r.json["runtimeData"];
    for (const char* key : {"qrt_ver", "MOBILE_SLOT_MACHINE", "MOBILE_QRT_CHECK_LIMIT", "MOBILE_LOG_LEVEL",
                            "MOBILE_POWERUP_PRICES", "MOBILE_DESPERATE_BUY_BASE_PRICE"})
        EXPECT_TRUE(rd.contains(key)) << key;
    EXPECT_EQ(rd["MOBILE_ADNET_ENABLE_ANDROID"], "false");

    // Structured values travel as JSON text, as the game reads them.
    auto slot = nlohmann::json::parse(rd["MOBILE_SLOT_MACHINE"].get<std::string>());
    ASSERT_TRUE(slot["payout"].is_array());
    ASSERT_FALSE(slot["payout"].empty());
    for (const auto& row : slot["payout"]) {
        for (const char* f : {"Id", "FirstReel", "SecondReel", "ThirdReel", "NormalSpinFreeSpin", "NormalSpinPaySpin",
                              "MegaSpinPaySpin"})
            EXPECT_TRUE(row.contains(f)) << f;
    }
    EXPECT_EQ(slot["payout"][0]["FirstReel"], "purple grape");
    auto prices = nlohmann::json::parse(rd["MOBILE_POWERUP_PRICES"].get<std::string>());
    for (const char* p : {"extra_bubbles", "add_friends", "extended_guide", "scroll_peak"})
        EXPECT_TRUE(prices[p].contains("cost")) << p;
    EXPECT_TRUE(nlohmann::json::parse(rd["MOBILE_LOG_LEVEL"].get<std::string>()).contains("default"));
    EXPECT_TRUE(r.json["experiments"].is_array());
}

TEST_F(WebEndpointsTest, TokenAndRuntimeRenewal) {
    auto renewal = client->form("/mobile_login.json", {{"session", session("1001")}});
    ASSERT_EQ(renewal.status, 200);
    EXPECT_TRUE(renewal.json["dvAuthToken"].is_string());
    EXPECT_FALSE(renewal.json.contains("runtimeData"));

    std::string version = login(session("1001")).json["runtimeData"]["qrt_ver"];
    auto current = client->form(
        "/mobile_login.json",
        {{"platform", "ANDROID"}, {"session", session("1001")}, {"qrt_ver", version}, {"action", "runtime_renew"}});
    EXPECT_EQ(current.status, 200);
    EXPECT_EQ(current.body, "") << "nothing to send when the version is current";
    auto outdated = client->form(
        "/mobile_login.json",
        {{"platform", "ANDROID"}, {"session", session("1001")}, {"qrt_ver", "0"}, {"action", "runtime_renew"}});
    EXPECT_EQ(outdated.json["runtimeData"]["qrt_ver"], version);
    EXPECT_FALSE(outdated.json.contains("dvAuthToken"));
    auto refused = client->form("/mobile_login.json", {{"session", "{}"}, {"action", "runtime_renew"}});
    EXPECT_EQ(refused.status, 403);
}

TEST_F(WebEndpointsTest, ErrorRecordsAreStored) {
    nlohmann::json batch =
        nlohmann::json::array({{{"m", "ERROR [Game]: boom"}, {"qid", "1001"}, {"ct", "Thu Jan 1 00:00:00 2026 UTC"}},
                               {{"m", "ERROR [Game]: again"}, {"qid", "1001"}, {"ct", "Thu Jan 1 00:00:01 2026 UTC"}}});
    auto r =
        client->form("/mobile_error.json", {{"version", "1.0.0"}, {"payload", batch.dump()}, {"caps", "os=Linux"}});
    EXPECT_EQ(r.json["stored"], 2);
    auto single =
        client->form("/mobile_error.json",
                     {{"message", "ERROR [Game]: one"}, {"caps", "os=Linux"}, {"version", "1.0.0"}, {"qid", "1001"}});
    EXPECT_EQ(single.json["stored"], 1);
    EXPECT_EQ(server.records().count("error_records"), 3);

    // A batch larger than a plain form post is still taken.
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) big.push_back({{"m", std::string(300, 'e')}, {"qid", "1001"}, {"ct", "t"}});
    EXPECT_EQ(client->form("/mobile_error.json", {{"version", "1"}, {"payload", big.dump()}}).json["stored"], 100);

    for (const auto& bad : {std::string("[{\"qid\":\"1\"}]"), std::string("not json"), std::string("{}")}) {
        auto b = client->form("/mobile_error.json", {{"version", "1"}, {"payload", bad}});
        EXPECT_EQ(b.status, 400) << bad;
    }
    EXPECT_EQ(server.records().count("error_records"), 103);
}

TEST_F(WebEndpointsTest, CustomerServiceNeedsASession) {
    auto r = client->form("/mobile_c_s.json", {{"session", session("1001")}, {"caps", "os=Linux"}});
    ASSERT_EQ(r.status, 200);
    std::string url = r.json["csUrl"];
    EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(server.port()) + "/", 0), 0u);
    httplib::Client page("127.0.0.1", server.port());
    auto got = page.Get(url.substr(url.find('/', 7)).c_str());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(client->form("/mobile_c_s.json", {{"session", "{}"}}).status, 403);
}

TEST_F(WebEndpointsTest, PurchaseCheckAndReceipt) {
    auto check = [&](const std::string& s, const std::string& bundle, const std::string& price) {
        return client->form("/mobile_purchase.json",
                            {{"session", s}, {"bundleid", bundle}, {"version", "1.0"}, {"price", price}});
    };
    // Every answer is an "allow" record with status 200, so the game shows its refusal dialog
    // rather than a network retry; only well-formed checks of a valid session are recorded.
    const std::string valid = session("1001");
    struct Case {
        const char* name;
        std::string session, bundle, price;
        bool allow;
        bool recorded;
    } cases[] = {
        {"whole dollars", valid, "cash_pack_1", "4", true, true},
        {"free item", valid, "cash_pack_1", "0", true, true},
        {"above the cap", valid, "cash_pack_1", "1001", false, true},
        {"a fraction, which the client never sends", valid, "cash_pack_1", "4.99", false, false},
        {"negative", valid, "cash_pack_1", "-1", false, false},
        {"not a number", valid, "cash_pack_1", "4'; drop table x", false, false},
        {"no price", valid, "cash_pack_1", "", false, false},
        {"no item", valid, "", "4", false, false},
        {"forged session", "{}", "cash_pack_1", "4", false, false},
    };
    int64_t recorded = 0;
    for (const auto& c : cases) {
        auto r = check(c.session, c.bundle, c.price);
        EXPECT_EQ(r.status, 200) << c.name;
        ASSERT_TRUE(r.json.is_object() && r.json["allow"].is_boolean()) << c.name << ": " << r.body;
        EXPECT_EQ(r.json["allow"].get<bool>(), c.allow) << c.name;
        if (c.recorded) ++recorded;
        EXPECT_EQ(server.records().count("purchase_checks"), recorded) << c.name;
    }
    server.web().setPurchasesAllowed(false);
    EXPECT_FALSE(check(valid, "cash_pack_1", "4").json["allow"].get<bool>());
    EXPECT_EQ(server.records().count("purchase_checks"), recorded + 1) << "a refused check is still recorded";

    std::string receipt = platform::base64Encode(std::string(200, 'r'), true);
    ASSERT_NE(receipt.find('\n'), std::string::npos) << "the client breaks its base64 into lines";
    EXPECT_EQ(client->form("/mobile_purchase_receipt.json", {{"receipt", receipt}}).error(), 0);
    EXPECT_EQ(client->form("/mobile_purchase_receipt.json", {}).status, 400);
    EXPECT_EQ(client->form("/mobile_purchase_receipt.json", {{"receipt", "not base64!"}}).status, 400);
    EXPECT_EQ(server.receiptVerdicts().count(), 1) << "one verdict per accepted post";
    EXPECT_EQ(server.records().count("receipts"), 0) << "the receipt itself is never stored";
}

TEST(RuntimeDataTest, ShippedFileHasTheRequiredValues) {
    auto rd = gameserver::RuntimeData::load(gameserver::ServerOptions().runtimeDataPath);
    EXPECT_FALSE(rd.version().empty());
    EXPECT_TRUE(rd.values()["MOBILE_SLOT_MACHINE"].is_string());
}

TEST(RuntimeDataTest, BadFilesAreRefusedByName) {
    struct Case {
        nlohmann::ordered_json doc;
        const char* mentions;
    } cases[] = {
        {nlohmann::ordered_json::array(), "not a JSON object"},
        {{{"runtimeData", "x"}}, "runtimeData"},
        {{{"runtimeData", {{"qrt_ver", "1"}}}}, "MOBILE_SLOT_MACHINE"},
    };
    for (const auto& c : cases) {
        try {
            gameserver::RuntimeData::fromJson(c.doc, "sample.json");
            ADD_FAILURE() << c.mentions;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("sample.json"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(gameserver::RuntimeData::load("/nonexistent/runtime.json"), std::runtime_error);
}

} // namespace
