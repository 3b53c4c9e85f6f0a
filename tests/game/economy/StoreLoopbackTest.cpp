// A purchase from the sandbox store to the player's saved blob on the local game server, over
// loopback: the store, the profile, the model manager and the storage handler as the game runs
// them. Each "run" is one start of the game on the same storage folder and the same server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ServerDatabase.h"
#include "SqlConnection.h"
#include "SqlStatement.h"
#include "manager/player/PlayerTestSupport.h"
#include "server/ServerProgram.h"

#include "backends/curl/CurlHttpClient.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IAuth.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "engine/GlobalEngine.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/GlobalValue.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "manager/StoreManager.h"
#include "objects/PlayerInfo.h"
#include "objects/economy/Item.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "platform/sdk/SdkJournal.h"
#include "ui/ArtDialog.h"

namespace {

using namespace pondaro;
using Json = nlohmann::ordered_json;
using platform::SdkAnonymousAccount;
using platform::SdkEconomyHandler;

const std::string kQid = "100000000000777";
const std::string kKey(64, '7');
const std::string kCashPack = "com.quarn.pd.cash.1"; // 10 cash in the shipped catalog

// pondaro-server as a child process on a free port, on the key file the SDK stand-in uses.
class ServerProcess : public servertest::ServerProgram {
public:
    bool start(const std::string& keyFile, const std::string& db) {
        return ServerProgram::start(
            {{"--port", "0", "--db", db, "--session-key-file", keyFile}, {}, {SdkAnonymousAccount::KEY_ENV + "="}, {}});
    }
    // The login form as the game posts it, through the game's HTTP client: the token.
    std::string login(const std::string& session) const {
        platform::HttpRequest req;
        req.method = "POST";
        req.url = base() + "mobile_login.json";
        req.setForm({{"platform", "ANDROID"}, {"session", session}});
        std::optional<platform::HttpResponse> got;
        platform::HttpClient::instance().send(req, [&](const platform::HttpResponse& r) { got = r; });
        platform::MainLoop::instance().runUntil([&] { return got.has_value(); }, 10000);
        if (!got) return "";
        auto body = nlohmann::json::parse(got->body, nullptr, false);
        return body.is_object() && body.contains("dvAuthToken") && body["dvAuthToken"].is_string()
                   ? body["dvAuthToken"].get<std::string>()
                   : "";
    }
};

class StoreLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::built()) GTEST_SKIP() << "pondaro-server is not built";
        // A storage folder of the test's own that outlives the resets between runs.
        char tmpl[] = "/tmp/pondaro-store-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        folder_ = tmpl;
        key_ = folder_ + "/" + SdkAnonymousAccount::KEY_FILE;
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        ASSERT_TRUE(platform::Storage::writeFileAtomic(key_, kKey + "\n"));
        ASSERT_TRUE(server.start(key_, folder_ + "/server.db"));
    }
    void TearDown() override {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    // One start of the game: registries fresh, the same storage folder, the real HTTP client on
    // the system clock, the desktop SDK, the player logged in anonymously and the store made.
    void run(const std::string& mode = "approve") {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::Storage::setStorageDir(folder_);
        platform::MainLoop::resetForTests(std::make_shared<platform::SystemClock>());
        platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>());
        std::filesystem::create_directories(folder_ + "/app");
        platform::Storage::setApplicationDir(folder_ + "/app");
        gametest::writeAppFile("data/region_levels.json", playertest::regionTable());
        gametest::writeAppFile("data/game_setting.json", playertest::shippedSettings());
        gametest::writeAppFile("data/loc_language.xml", "<localization/>");
        gametest::writeAppFile("data/registerInfo", "{}");
        gametest::writeAppFile(
            "data/economy_catalog.json",
            *platform::Storage::readFile(std::string(PONDARO_BINARY_DIR) + "/data/economy_catalog.json"));
        platform::Storage::writeFileAtomic(platform::Storage::storagePath(platform::DesktopSdkExtension::SETTINGS_FILE),
                                           platform::writeJson(Json{{"economyPurchaseMode", mode}}));
        platform::DesktopSdkExtension::install();
        auto config = std::make_shared<ConfigManager>();
        GlobalValue::configManager = config;
        config->load();
        ASSERT_TRUE(loop().runUntil([&] { return config->completed() || !config->loadError().empty(); }, 10000));
        ASSERT_TRUE(config->completed()) << config->loadError();
        GlobalValue::init(nullptr);

        const std::string token = server.login(SdkAnonymousAccount::sessionTextFor(kKey, "24", kQid));
        ASSERT_FALSE(token.empty());
        // The model manager's save spacing, shortened: a second grant's save waits for it.
        GlobalValue::fullModelSyncTime = 300;
        GlobalValue::resaveBlobTime = 100;
        GlobalValue::serverPath = server.base();
        GlobalValue::dvUrl = server.base() + "dv/";
        GlobalValue::mqsUrl = server.base() + "mqs/";
        ModelManager::instance().initialize(GlobalValue::dvUrl, GlobalValue::mqsUrl, token);
        bool in = false;
        OfflineLogin::login("24", kQid, [&] { in = true; });
        ASSERT_TRUE(loop().runUntil([&] { return in; }, 10000)) << "the login's blob fetch";
        GlobalValue::initStoreKit("24");
        ASSERT_TRUE(GlobalValue::storeKitManager);
        // A purchase left unfinished comes back after the start-up and is finished once saved.
        waitFor([] { return pending().empty(); });
    }
    // Answers and saves in flight, on the real clock; false when it did not come to pass.
    template <class Pred>
    bool waitFor(Pred pred, int64_t maxMs = 5000) {
        return loop().runUntil(pred, maxMs);
    }
    void buy(const std::string& code = kCashPack) {
        auto item = GlobalValue::storeKitManager->getItemWithCode(code);
        ASSERT_TRUE(item);
        GlobalValue::storeKitManager->purchaseItem(*item, 1);
    }
    int32_t cash() const { return GlobalValue::playerProManager->playerInfo()->myCash(); }
    int32_t coins() const { return GlobalValue::playerProManager->playerInfo()->myCoins(); }
    static Json pending() {
        auto text = platform::Storage::readFile(platform::Storage::storagePath(SdkEconomyHandler::PENDING_FILE));
        if (!text) return Json::array();
        return (*platform::parseJsonStrict(*text))["purchases"];
    }
    platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    // The server's verdicts on the receipts of a transaction, oldest first.
    std::vector<std::string> receipts(const std::string& transaction) {
        gameserver::ServerDatabase db(folder_ + "/server.db");
        return db.read([&](gameserver::SqlConnection& c) {
            std::vector<std::string> out;
            auto st = c.prepare("SELECT verdict FROM receipt_verdicts WHERE transaction_id = ?1 ORDER BY id");
            st.bindText(1, transaction);
            while (st.step()) out.push_back(st.text(0));
            return out;
        });
    }
    // The transaction of the last store delivery credited to the profile.
    static std::string lastTransaction() {
        const auto& ids = GlobalValue::playerProManager->playerInfo()->deliveryIds();
        return ids.empty() ? std::string() : ids.back().substr(0, ids.back().rfind('#'));
    }

    std::string folder_;
    std::string key_;
    ServerProcess server;
};

TEST_F(StoreLoopbackTest, APurchaseIsGrantedSavedAndFinished) {
    ASSERT_NO_FATAL_FAILURE(run());
    const int32_t before = cash();
    buy();
    EXPECT_TRUE(waitFor([] { return pending().size() == 1; })) << "kept until finished";
    EXPECT_TRUE(waitFor([] { return pending().empty(); })) << "finished once the save succeeded";
    EXPECT_EQ(cash(), before + 10);
    // The economy's start-up in the SDK journal, its key masked; no receipt there either.
    std::string journal;
    for (const auto& l : platform::SdkJournal(platform::DesktopSdkExtension::JOURNAL_FILE).readLines())
        journal += l + "\n";
    ASSERT_FALSE(GlobalValue::hmac.empty());
    EXPECT_EQ(journal.find(GlobalValue::hmac), std::string::npos);
    EXPECT_NE(journal.find("call economy_initializeWithDelegate"), std::string::npos);
    EXPECT_NE(journal.find(",\"2\",\"[redacted]\"]"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("\"sig\""), std::string::npos) << "a receipt's signature";
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 10) << "on the server";
}

TEST_F(StoreLoopbackTest, ADoubleDeliveryGrantsOnce) {
    ASSERT_NO_FATAL_FAILURE(run("deliverTwice"));
    const int32_t before = cash();
    buy();
    EXPECT_TRUE(waitFor([] { return pending().size() == 1; }));
    EXPECT_TRUE(waitFor([] { return pending().empty(); }));
    EXPECT_EQ(cash(), before + 10);
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 10);
}

TEST_F(StoreLoopbackTest, AKillBetweenGrantAndSaveGrantsExactlyOnceAfterTheRestart) {
    ASSERT_NO_FATAL_FAILURE(run());
    const int32_t before = cash();
    // The save waits for the network; the game ends before it goes out.
    GlobalEngine::setDisableNetwork(true);
    buy();
    EXPECT_TRUE(waitFor([&] { return cash() == before + 10; })) << "granted in memory only";
    waitFor([] { return false; }, 300); // the save would have had its time
    ASSERT_EQ(pending().size(), 1u) << "not finished";
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 10) << "delivered again after the start-up and granted once";
    EXPECT_TRUE(pending().empty());
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 10) << "not delivered a third time";
}

// The grant is on the device, its save never answered (the server gone), and the game ends
// before the purchase is finished: at the next start the purchase comes back, is credited no
// more, is finished, and its receipt goes out then, once; its money was counted once (the blob
// keeps whole dollars).
TEST_F(StoreLoopbackTest, APurchaseFinishedAfterARestartPostsItsReceiptOnce) {
    ASSERT_NO_FATAL_FAILURE(run());
    const int32_t before = cash();
    server.stop(SIGTERM);
    buy("com.quarn.pd.cash.3"); // 60 cash for 4.99
    EXPECT_TRUE(waitFor([&] { return cash() == before + 60; }));
    EXPECT_DOUBLE_EQ(GlobalValue::consumingMoney, 4.99);
    const std::string transaction = lastTransaction();
    ASSERT_FALSE(transaction.empty());
    waitFor([] { return false; }, 500); // the save's answer would have had its time
    ASSERT_EQ(pending().size(), 1u) << "not finished";
    ASSERT_TRUE(server.start(key_, folder_ + "/server.db")) << "the server again, on the same database";
    EXPECT_TRUE(receipts(transaction).empty()) << "not before it is finished";
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 60) << "delivered again and credited no more";
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(waitFor([&] { return !receipts(transaction).empty(); })) << "the receipt of the finished purchase";
    EXPECT_EQ(receipts(transaction), std::vector<std::string>{"valid"});
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 60) << "not delivered a third time";
    EXPECT_DOUBLE_EQ(GlobalValue::consumingMoney, 4) << "counted once";
    waitFor([] { return false; }, 300);
    EXPECT_EQ(receipts(transaction), std::vector<std::string>{"valid"}) << "posted once";
}

// A purchase inside a level, where saves wait for the level's end: the store is given back at
// once, and the purchase is finished with the economy when the save lands.
TEST_F(StoreLoopbackTest, APurchaseWhileSavesWaitGivesTheStoreBackAtOnceAndFinishesWhenTheSaveLands) {
    ASSERT_NO_FATAL_FAILURE(run());
    const int32_t before = cash();
    GlobalEngine::setDisableNetwork(true);
    const int completions = GlobalValue::playerProManager->purchaseCompletions();
    buy();
    EXPECT_TRUE(waitFor([&] { return cash() == before + 10; }));
    EXPECT_EQ(GlobalValue::playerProManager->purchaseCompletions(), completions + 1) << "the store's mask is lifted";
    waitFor([] { return false; }, 500);
    EXPECT_EQ(pending().size(), 1u) << "not finished while the grant is not on the server";
    EXPECT_TRUE(receipts(lastTransaction()).empty());
    GlobalEngine::setDisableNetwork(false); // the level ends
    EXPECT_TRUE(waitFor([] { return pending().empty(); })) << "finished once the save landed";
    EXPECT_TRUE(waitFor([&] { return !receipts(lastTransaction()).empty(); }));
    EXPECT_EQ(GlobalValue::playerProManager->purchaseCompletions(), completions + 1) << "the store is not opened again";
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), before + 10);
}

// The player's other device saved meanwhile: the grant's save is answered 409, the server's copy
// wins ("$OutOfSync"), the delivery, which that copy lacks, is credited on top of it once, and the
// purchase is finished once that save succeeded.
TEST_F(StoreLoopbackTest, AConflictOnTheGrantsSaveCreditsTheDeliveryOnceOnTheServersCopy) {
    ASSERT_NO_FATAL_FAILURE(run());
    // A first copy on the server, saved by this device.
    ModelManager::loggedInUserBlob()->setEnergy(14);
    bool first = false;
    ModelManager::instance().saveBlobsNow(
        [&](bool ok, const std::string&, int32_t, const std::shared_ptr<StoreDelivery>&) { first = ok; });
    ASSERT_TRUE(waitFor([&] { return first; }));
    // The other device: a client of its own, the same player.
    auto device = dorvak::Dorvak::create();
    device->init("0.0.0", Json{{"dv_services_url", GlobalValue::dvUrl}, {"mqs_url", GlobalValue::mqsUrl}});
    device->setLocalstore(std::make_shared<dorvak::InMemoryLocalStore>());
    device->auth()->setAuthorization(server.login(SdkAnonymousAccount::sessionTextFor(kKey, "24", kQid)));
    auto stored = [&](std::string* cas = nullptr) {
        bool done = false;
        Json out;
        device->storage()->getUserBlobs({"mobileuser"}, [&](const Json&, const std::optional<dorvak::BlobsResult>& r) {
            done = true;
            if (!r || !r->blobs || !r->blobs->count("mobileuser")) return;
            const auto& e = r->blobs->at("mobileuser");
            if (e.value) out = Json::parse(*e.value, nullptr, false);
            if (cas && e.cas) *cas = *e.cas;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return out;
    };
    std::string cas;
    Json theirs = stored(&cas);
    ASSERT_TRUE(theirs.is_object());
    theirs["cash"] = 777;
    bool saved = false;
    device->storage()->saveUserBlob(
        "mobileuser", theirs.dump(), cas,
        [&](const Json& st, const std::optional<dorvak::CasResult>&) { saved = st.value("error", -1) == 0; });
    ASSERT_TRUE(waitFor([&] { return saved; }));

    int syncs = 0;
    bool outOfSync = false;
    ModelManager::instance().addEventListener(ModelSaveEvent::MODEL_SYNC, [&](platform::Event&) { ++syncs; });
    buy();
    ASSERT_TRUE(waitFor([&] {
        outOfSync = outOfSync || (ArtDialogManager::isShowing() && ArtDialog::getInstance()->text() == "$OutOfSync");
        return syncs == 1 && pending().empty();
    })) << "synced and finished";
    EXPECT_TRUE(outOfSync) << "the player is told";
    EXPECT_EQ(cash(), 787) << "the other device's cash and the delivery, once";
    Json now = stored();
    EXPECT_EQ(now["cash"], 787);
    ASSERT_EQ(now["deliveryIds"].size(), 1u);
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), 787) << "not credited again after a restart";
}

TEST_F(StoreLoopbackTest, ThePromotionIsBoughtOnceTheServersRiskCheckAllowsIt) {
    ASSERT_NO_FATAL_FAILURE(run());
    GlobalValue::snManager->setUserSession(SdkAnonymousAccount::sessionTextFor(kKey, "24", kQid));
    const int32_t cashBefore = cash(), coinsBefore = coins();
    GlobalValue::storeKitManager->purchasePromotionProduct();
    EXPECT_TRUE(waitFor([&] { return cash() == cashBefore + 50 && coins() == coinsBefore + 5000; }))
        << "the starter bundle's cash and coins";
    EXPECT_TRUE(waitFor([] { return pending().empty(); }));
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(cash(), cashBefore + 50);
    EXPECT_EQ(coins(), coinsBefore + 5000);
}

} // namespace
