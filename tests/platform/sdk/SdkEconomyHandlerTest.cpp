// The sandbox store: its catalog, each purchase mode, deliveries kept until finished and
// delivered again after a restart, signed receipts, and no key or receipt in its files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/W3cDateTime.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "platform/sdk/SdkJournal.h"

using namespace platform;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// SetUp writes this to the key file, and the receipt test signs with it again to check the
// signature in each delivery.
const std::string kSessionKey = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";
// A long run of one letter is easy to look for: the last test searches the text of every stored
// file for it.
const std::string kEconomyKey(128, 'e');

// The delegate's twelve ids as the economy module hands them over.
Json slotIds() {
    // The list has seven names followed by five nulls, twelve in all. An id is the prefix, the
    // name and a "1", as in ECONOMY_handlePurchase1, and answers() builds the same text to pick
    // out its statuses.
    Json list = Json::array();
    for (const char* n : {"onTransactionFailed", "onTransactionWarning", "handlePurchase", "onPurchaseFinished",
                          "onPurchaseWarning", "onPurchaseError", "onPurchaseCancelled"})
        list.push_back(std::string("ECONOMY_") + n + "1");
    for (int i = 0; i < 5; ++i) list.push_back(nullptr);
    return list;
}

// A catalog small enough to reason about: two priced items and one campaign item without a price.
const char* const kCatalog = R"({"items":[
  {"sku":"cash_1","code":"c.cash.1","name":"10 Cash","price":{"code":"USD","price":0.99},
   "adjustments":[{"code":"cash","amount":10}]},
  {"sku":"coin_1","code":"c.coin.1","name":"1000 Coins","price":{"code":"USD","price":0.99},
   "adjustments":[{"code":"coin","amount":1000}]}],
 "campaigns":[{"code":"camp","items":[{"sku":"bundle","code":"c.bundle","adjustments":[{"code":"cash","amount":5}]}]}]})";

// A test plays whole runs of the game by calling run() repeatedly over the same storage. Purchases
// go in through buy(), and what the delegate would have received is read back through answers().
// Statuses belong to one run, while errors and files last for the whole test.
class SdkEconomyHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetList::resetForTests(Layer::platform);
        MainLoop::resetForTests(std::make_shared<VirtualClock>());
        ::unsetenv(SdkAnonymousAccount::KEY_ENV.c_str());
        ErrorHook::setHandler([this](const std::string& s, const std::string& m) { errors.push_back(s + ": " + m); });
        ASSERT_TRUE(Storage::writeFileAtomic(Storage::storagePath(SdkAnonymousAccount::KEY_FILE), kSessionKey + "\n"));
        // The shipped catalog is looked up from the application directory, so the tests that use
        // it need this to point at the build output.
        Storage::setApplicationDir(PONDARO_BINARY_DIR);
    }
    void TearDown() override {
        if (ctx) ctx->dispose();
        ResetList::resetForTests(Layer::platform);
    }
    static void writeFile(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(Storage::writeFileAtomic(Storage::storagePath(relative), text)) << relative;
    }
    // One run of the game: a new extension, the economy started with a delegate.
    void run(bool start = true) {
        // The old context is gone before the statuses are cleared and the new one opens, so
        // nothing from the earlier run can be counted in this one. The errors are left alone,
        // which is why later checks look at the last entry.
        if (ctx) ctx->dispose();
        ctx.reset();
        statuses.clear();
        DesktopSdkExtension::install();
        ctx = NativeExtensionContext::open(DesktopSdkExtension::EXTENSION_ID);
        ASSERT_TRUE(ctx);
        ctx->setStatusListener([this](const NativeStatus& s) { statuses.push_back(s); });
        // Stopping here leaves the extension open with the economy not started, which lets a test
        // show that deliveries wait for the start-up.
        if (!start) return;
        ctx->call("economy_initialize");
        // The handler ids travel as JSON text in the first argument and the economy key as the
        // last one. The journal test relies on the key being last.
        ctx->call("economy_initializeWithDelegate", {writeJson(slotIds()), 7, 3, "1.0.3", "2", kEconomyKey});
        EXPECT_TRUE(
            ctx->call("economy_startupWithSnid3", {"24", "economy_cacheAvailableBlock1", "economy_startupResultBlock2"})
                .get<bool>());
        // Purchases left unfinished by an earlier run are delivered on this drain, so they are
        // already among the statuses when run() returns.
        MainLoop::instance().drain(100);
    }
    // The answers that came for one of the delegate's handlers, decoded.
    std::vector<Json> answers(const std::string& handler) {
        // The loop is drained first so that callers need not do it themselves. The statuses are
        // not used up, so asking twice for the same handler gives the same answers plus any that
        // came since.
        MainLoop::instance().drain(100);
        std::vector<Json> out;
        for (const auto& s : statuses)
            if (s.code == "ECONOMY_" + handler + "1") out.push_back(*parseJsonStrict(s.level));
        return out;
    }
    void buy(const std::string& sku) {
        // The item is found by its sku: the code "x" matches nothing in the catalog, and the
        // purchase goes through all the same.
        ctx->call("economy_purchaseItem", {writeJson(Json{{"sku", sku}, {"code", "x"}}), 1});
        MainLoop::instance().drain(100);
    }
    // The paths are included with the contents, so a secret in a file name would be found too.
    static std::string everyFile() {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(Storage::storageDir())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            all += e.path().string() + "\n" + ss.str() + "\n";
        }
        return all;
    }
    static std::string journal() {
        std::string all;
        for (const auto& l : SdkJournal(DesktopSdkExtension::JOURNAL_FILE).readLines()) all += l + "\n";
        return all;
    }

    std::shared_ptr<NativeExtensionContext> ctx;
    std::vector<NativeStatus> statuses;
    std::vector<std::string> errors;
};

TEST_F(SdkEconomyHandlerTest, TheShippedCatalogHasTheStoresItemsAndThePromotionCampaign) {
    run();
    auto catalog = parseJsonStrict(ctx->call("economy_catalog").get<std::string>());
    ASSERT_TRUE(catalog) << "the shipped catalog is served";
    int cash = 0, coin = 0, sale = 0;
    std::set<int> priorities;
    for (const auto& item : (*catalog)["items"]) {
        for (const char* key : {"sku", "code", "name"}) EXPECT_TRUE(item[key].is_string()) << item.dump();
        EXPECT_EQ(item["price"]["code"], "USD") << item["code"];
        EXPECT_TRUE(item["price"]["price"].is_number()) << item["code"];
        EXPECT_TRUE(item["priority"].is_number_integer()) << item["code"];
        // The check is fatal because the next line reads the first adjustment, which must exist.
        ASSERT_EQ(item["adjustments"].size(), 1u) << item["code"];
        const std::string grants = item["adjustments"][0]["code"];
        cash += grants == "cash";
        coin += grants == "coin";
        for (const auto& t : item["tags"]) sale += t == "sale";
        // The answer is compared as text with the item from the whole catalog, so the field order
        // and the number format must agree as well.
        EXPECT_EQ(ctx->call("economy_itemWithSku", {item["sku"]}), writeJson(item));
        EXPECT_EQ(ctx->call("economy_itemWithCode", {item["code"]}), writeJson(item));
    }
    EXPECT_GE(cash, 6);
    EXPECT_GE(coin, 6);
    EXPECT_GT(sale, 0);
    auto campaign = parseJsonStrict(
        ctx->call("economy_campaignWithCode", {"com.quarn.pd.campaign.progressive"}).get<std::string>());
    ASSERT_TRUE(campaign);
    const auto& first = (*campaign)["items"][0];
    EXPECT_EQ(first["adjustments"][0]["type"], "GRANT_CURRENCY");
    // This item stands in a campaign, and the lookup by sku must find it there too, or the
    // promotion could be shown but not bought.
    EXPECT_EQ(ctx->call("economy_itemWithSku", {first["sku"]}), writeJson(first)) << "campaign items can be bought";
    EXPECT_EQ(ctx->call("economy_itemWithSku", {"nothing"}), nullptr);
    EXPECT_EQ(ctx->call("economy_campaignWithCode", {"nothing"}), nullptr);
    // The message is put together only when the check fails, and then there is at least one error
    // for front() to return.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SdkEconomyHandlerTest, TheOwnCatalogServesAndADamagedOneIsReported) {
    writeFile(SdkEconomyHandler::CATALOG_FILE, kCatalog);
    run();
    // The two are compared as parsed values because the spaces and line breaks of the file need
    // not survive.
    EXPECT_EQ(*parseJsonStrict(ctx->call("economy_catalog").get<std::string>()), *parseJsonStrict(kCatalog));
    writeFile(SdkEconomyHandler::CATALOG_FILE, "{\"items\":[");
    run();
    EXPECT_NE(ctx->call("economy_itemWithSku", {"pd_cash_pack_1"}), nullptr) << "the shipped catalog serves instead";
    // The errors of both runs are in the list, so exactly one also shows that the intact catalog
    // in the first run raised none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sdk/economy_catalog.json cannot be read"), std::string::npos) << errors[0];
}

TEST_F(SdkEconomyHandlerTest, PurchaseModes) {
    writeFile(SdkEconomyHandler::CATALOG_FILE, kCatalog);
    // byCheat sets the mode through the override while the settings say "approve", so the last
    // case passes only if the override wins over the file. A handler that is absent from the map
    // must receive nothing.
    struct Case {
        const char* mode;
        bool byCheat;
        std::map<std::string, size_t> answered; // handler -> answers
    };
    const std::vector<Case> cases = {
        {"approve", false, {{"handlePurchase", 1}}},
        {"cancel", false, {{"onPurchaseCancelled", 1}}},
        {"error", false, {{"onPurchaseError", 1}}},
        {"warning", false, {{"onPurchaseWarning", 1}}},
        {"noAnswer", false, {}},
        {"deliverTwice", false, {{"handlePurchase", 2}}},
        {"cancel", true, {{"onPurchaseCancelled", 1}}},
    };
    const std::vector<std::string> handlers = {"handlePurchase", "onPurchaseCancelled", "onPurchaseError",
                                               "onPurchaseWarning"};
    for (const auto& c : cases) {
        SdkEconomyHandler::setPurchaseModeOverride(c.byCheat ? c.mode : "");
        writeFile(DesktopSdkExtension::SETTINGS_FILE,
                  writeJson(Json{{"economyPurchaseMode", c.byCheat ? "approve" : c.mode}}));
        // The approved purchases are never finished in this test. Without the removal, the one
        // from the first case would be delivered again in the next run, and "cancel" would show
        // one handlePurchase where none is expected.
        Storage::removeFile(Storage::storagePath(SdkEconomyHandler::PENDING_FILE));
        run();
        buy("cash_1");
        for (const auto& h : handlers) {
            auto it = c.answered.find(h);
            EXPECT_EQ(answers(h).size(), it == c.answered.end() ? 0u : it->second) << c.mode << " " << h;
        }
        if (std::string(c.mode) == "cancel" || std::string(c.mode) == "error") {
            const std::string h = std::string(c.mode) == "cancel" ? "onPurchaseCancelled" : "onPurchaseError";
            EXPECT_EQ(answers(h)[0]["data"]["itemSku"], "cash_1") << c.mode;
        }
        auto delivered = answers("handlePurchase");
        // Only "deliverTwice" gives two answers. They must match in every field, the transaction
        // id included, because this is one purchase reported twice and the game must be able to
        // recognise that.
        if (delivered.size() == 2) {
            EXPECT_EQ(delivered[0], delivered[1]) << "the same delivery twice";
        }
    }
    // The override is not tied to a context and lasts from run to run, so it is set back before
    // the settings file is tested again.
    SdkEconomyHandler::setPurchaseModeOverride("");
    writeFile(DesktopSdkExtension::SETTINGS_FILE, "{\"economyPurchaseMode\":\"sometimes\"}");
    run();
    buy("cash_1");
    // The pending file is not removed before this run, but the last case was a cancelled purchase
    // and left nothing in it, so the count is one.
    EXPECT_EQ(answers("handlePurchase").size(), 1u) << "an unknown mode approves";
    EXPECT_NE(errors.back().find("economyPurchaseMode"), std::string::npos);
    buy("no_such_sku");
    ASSERT_EQ(answers("onPurchaseError").size(), 1u);
    EXPECT_EQ(answers("onPurchaseError")[0]["errorCode"], 40);
}

TEST_F(SdkEconomyHandlerTest, ADeliveryIsSignedAndUniqueAcrossRuns) {
    writeFile(SdkEconomyHandler::CATALOG_FILE, kCatalog);
    std::set<std::string> ids;
    for (int r = 0; r < 2; ++r) {
        run();
        buy("cash_1");
        buy("coin_1");
        for (const auto& a : answers("handlePurchase")) {
            const Json& d = a["data"];
            EXPECT_EQ(a["errorCode"], 0);
            EXPECT_EQ(d["quantity"], 1);
            EXPECT_TRUE(W3cDateTime::parse(d["timestamp"].get<std::string>())) << d["timestamp"];
            const std::string id = d["transactionIdentifier"];
            // insert() reports false for an id already in the set, which outlives the runs, so a
            // counter that started again at each launch would fail here in the second round.
            EXPECT_TRUE(ids.insert(id).second) << "unique: " << id;
            auto receipt = parseJsonStrict(d["receiptData"].get<std::string>());
            ASSERT_TRUE(receipt);
            EXPECT_EQ((*receipt)["transactionIdentifier"], id);
            // The signature covers the transaction id, the store's sku and the time, so a change
            // to any of the three no longer matches it.
            EXPECT_EQ((*receipt)["sig"],
                      SdkEconomyHandler::receiptSignature(kSessionKey, id, d["itemProcessorSku"], d["timestamp"]));
            // Finishing matters for the next round: an unfinished purchase would be delivered
            // again with its old id, and the uniqueness check would fail. Two runs of two
            // purchases give the four ids expected at the end.
            ctx->call("economy_finishPurchase", {writeJson(d)});
        }
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(SdkEconomyHandlerTest, UnfinishedPurchasesComeBackAfterTheNextStartUpUntilFinished) {
    writeFile(SdkEconomyHandler::CATALOG_FILE, kCatalog);
    run();
    buy("cash_1");
    buy("coin_1");
    auto first = answers("handlePurchase");
    ASSERT_EQ(first.size(), 2u);
    // The second purchase is finished before the first, so finishing must go by the transaction
    // and not by the order of arrival.
    ctx->call("economy_finishPurchase", {writeJson(first[1]["data"])});
    MainLoop::instance().drain(100);
    EXPECT_EQ(answers("onPurchaseFinished").size(), 1u);

    // The game was stopped before it finished the first one.
    run(false);
    EXPECT_TRUE(answers("handlePurchase").empty()) << "nothing before the start-up";
    run();
    auto again = answers("handlePurchase");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["data"]["transactionIdentifier"], first[0]["data"]["transactionIdentifier"]);
    // The pending file holds no receipt, so it is built again from the stored fields. It comes out
    // equal only if the id, the sku and the time are kept exactly as they were.
    EXPECT_EQ(again[0]["data"]["receiptData"], first[0]["data"]["receiptData"]) << "signed again, the same";
    ctx->call("economy_finishPurchase", {writeJson(again[0]["data"])});
    run();
    EXPECT_TRUE(answers("handlePurchase").empty());
    ctx->call("economy_finishPurchase", {writeJson(again[0]["data"])}); // finished twice: ignored

    // The file breaks off in the middle. The start-up must still succeed, deliver nothing, report
    // the file by name and leave its text unchanged.
    writeFile(SdkEconomyHandler::PENDING_FILE, "{\"purchases\":");
    run();
    EXPECT_TRUE(answers("handlePurchase").empty());
    EXPECT_NE(errors.back().find("sdk/economy_pending.json cannot be read"), std::string::npos) << errors.back();
    EXPECT_EQ(*Storage::readFile(Storage::storagePath(SdkEconomyHandler::PENDING_FILE)), "{\"purchases\":")
        << "left for a look";
}

TEST_F(SdkEconomyHandlerTest, NoKeyInItsFilesAndNoReceiptInItsJournal) {
    writeFile(SdkEconomyHandler::CATALOG_FILE, kCatalog);
    run();
    buy("cash_1");
    auto delivered = answers("handlePurchase");
    ASSERT_EQ(delivered.size(), 1u);
    const std::string receipt = delivered[0]["data"]["receiptData"];
    // The signature is taken out of the receipt and looked for alone, which finds it even where
    // the receipt around it is written in another form.
    const std::string sig = (*parseJsonStrict(receipt))["sig"];
    ctx->call("economy_finishPurchase", {writeJson(delivered[0]["data"])});
    // One purchase is finished and one stays open, so both the journalled finish call, which
    // carried a full receipt, and a pending file with an entry are there to be searched.
    buy("coin_1"); // left pending
    const std::string files = everyFile();
    EXPECT_EQ(files.find(kEconomyKey), std::string::npos) << "the economy key is kept nowhere";
    EXPECT_EQ(files.find(sig), std::string::npos) << "no receipt in any file, the journal included";
    // Both searches must stop at the same place, so the first mention of the field must have the
    // mask directly after it.
    EXPECT_EQ(files.find("receiptData"), files.find("receiptData\":\"[redacted]")) << files;
    const std::string j = journal();
    EXPECT_NE(j.find("call economy_initializeWithDelegate"), std::string::npos);
    // The key is the last argument of the call, so its mask stands directly before the bracket
    // that closes the list.
    EXPECT_NE(j.find("\"[redacted]\"]"), std::string::npos) << "the key's place is masked: " << j;
    auto pending = parseJsonStrict(*Storage::readFile(Storage::storagePath(SdkEconomyHandler::PENDING_FILE)));
    ASSERT_TRUE(pending);
    // Only coin_1 is left; the finished cash_1 must be gone from the file.
    ASSERT_EQ((*pending)["purchases"].size(), 1u);
    EXPECT_FALSE((*pending)["purchases"][0].contains("receiptData"));
}

} // namespace
