// The store manager over the economy module and a scripted native side, with the rest of the
// game behind a recording double: start-up, payload readers, each purchase outcome, the ad
// threshold, the promotion paths, and deliveries granted once and finished only once saved.
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "logging/Logger.h"
#include "logging/LoggingTarget.h"
#include "manager/GlobalValue.h"
#include "manager/StoreManager.h"
#include "objects/economy/Item.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptedNativeExtension.h"
#include "qdk/CallBackTable.h"
#include "qdk/Qdk.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// Everything the store asks of the game, in the order asked. The profile's part as the real one
// keeps it: each grant once by its id, a transaction's money with its first grant, the
// transaction unfinished until the store finishes it, and the server's word on the grants held
// back until land() (or at once with onServer).
struct FakeServices : IStoreServices {
    // Ordered record that the tests compare as a whole list, so one extra, missing or reordered
    // call fails them. moneySpent(), isDelivered() and qid() add no entry, so expected lists are
    // silent about those three.
    std::vector<std::string> seen;
    std::set<std::string> delivered; // "transaction#position"
    // Filled by buy() and emptied by finishTransaction(). Membership is what makes that call
    // return true, and the redelivery test depends on it to tell whether a receipt is due.
    std::set<std::string> unfinished;
    bool refuse = false;   // the profile takes no grant (no profile yet)
    bool onServer = false; // the server holds every grant at once
    bool retryShown = true;
    // Callbacks held by whenOnServer() while onServer is false, keyed by transaction. A second
    // wait for the same transaction would replace the first one's callback.
    std::map<std::string, Callback> waiting;
    std::string riskBody; // empty: the check fails as a network error
    // Counts the risk requests, so a test can tell a retry that really starts the check over from
    // one that only closes the dialog.
    int riskChecks = 0;
    // The buttons of the last dialog shown; a test presses one by calling it. They hold nothing
    // until confirm() or retryInternet() has run.
    Callback confirmFirst, retry, retryCancel;

    void setPurchaseType(const std::string& t) override { seen.push_back("type " + t); }
    // Reads the same global that buy() adds to, so a test sets the starting total by assigning
    // GlobalValue::consumingMoney.
    double moneySpent() override { return GlobalValue::consumingMoney; }
    bool isDelivered(const std::string& tx, int32_t pos) override {
        return delivered.count(tx + "#" + std::to_string(pos)) != 0;
    }
    // Shared body of buyCash() and buyCoins(). The attempt is recorded before it is judged, so a
    // refused or repeated grant still shows up in seen. False covers both cases; isDelivered()
    // separates them, being true for a repeat and false for a refusal.
    bool buy(const char* what, double amount, const std::string& tx, int32_t pos, double money) {
        const std::string id = tx + "#" + std::to_string(pos);
        seen.push_back(std::string(what) + " " + platform::writeJson(Json(amount)) + " " + id);
        if (refuse || delivered.count(id)) return false;
        bool first = true;
        // The grant is the first if no delivered id starts with this transaction's prefix. The "#"
        // is part of the prefix so that "t1" does not match "t10#0". This must be worked out
        // before the new id is inserted, or no grant would ever count as the first.
        for (const auto& d : delivered) first = first && d.rfind(tx + "#", 0) != 0;
        // A bundle priced 1.99 with three adjustments reaches this method three times with the
        // same money, yet adds 1.99 and not 5.97.
        if (first) GlobalValue::consumingMoney += money;
        delivered.insert(id);
        unfinished.insert(tx);
        return true;
    }
    bool buyCash(double amount, const std::string& tx, int32_t pos, double money) override {
        return buy("cash", amount, tx, pos, money);
    }
    bool buyCoins(double amount, const std::string& tx, int32_t pos, double money) override {
        return buy("coins", amount, tx, pos, money);
    }
    void completePurchase() override { seen.push_back("complete"); }
    // With onServer set, the callback runs inside this call, so the purchase is finished before
    // the delivery returns. Otherwise nothing happens until land() is called for the transaction.
    void whenOnServer(const std::string& tx, size_t n, Callback done) override {
        seen.push_back("wait " + tx + " " + std::to_string(n));
        if (onServer) return done();
        waiting[tx] = std::move(done);
    }
    // A save lands with the transaction's grants.
    void land(const std::string& tx) {
        auto it = waiting.find(tx);
        ASSERT_NE(it, waiting.end()) << tx;
        // The callback is moved out and its entry erased before it runs, so whatever it does to
        // the waiting map cannot disturb the entry in use.
        Callback done = std::move(it->second);
        waiting.erase(it);
        done();
    }
    bool finishTransaction(const std::string& tx) override {
        seen.push_back("finish " + tx);
        // The erase count makes the answer true once per unfinished transaction; a second finish,
        // or one for a transaction that was never granted, gives false.
        return unfinished.erase(tx) > 0;
    }
    void hideAd() override { seen.push_back("hideAd"); }
    void alert(const std::string& title, const std::string& text, const std::string& button) override {
        seen.push_back("alert " + title + " " + text + " " + button);
    }
    // Of the two callbacks, the first button's is kept and the second's is dropped, so tests can
    // press OK here but not Cancel.
    void confirm(const std::string& title, const std::string& text, const std::string& first, const std::string& second,
                 Callback onFirst, Callback) override {
        seen.push_back("confirm '" + title + "' " + text + " " + first + " " + second);
        confirmFirst = std::move(onFirst);
    }
    // The callbacks are stored even when the dialog is reported as not shown. The return value
    // tells the store whether the user will get to choose; on false the store has to end the
    // purchase itself, which the "network off" case checks.
    bool retryInternet(Callback onRetry, Callback onCancel) override {
        seen.push_back(retryShown ? "retry dialog" : "retry dialog not shown");
        retry = std::move(onRetry);
        retryCancel = std::move(onCancel);
        return retryShown;
    }
    std::string qid() override { return "1001"; }
    // Replies before returning, so a whole promotion path has run by the time
    // purchasePromotionProduct() comes back and no main loop step is needed. An empty riskBody
    // selects the failure callback, which means an empty reply cannot be scripted as a success.
    void quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version, double price,
                      std::function<void(const std::string&)> onReply, Callback onFailure) override {
        ++riskChecks;
        seen.push_back("risk " + qid + " " + bundleId + " " + version + " " + platform::writeJson(Json(price)));
        if (riskBody.empty())
            onFailure();
        else
            onReply(riskBody);
    }
    void trackPurchaseReceipt(const std::string& receipt) override { seen.push_back("receipt " + receipt); }
    void contactCS() override { seen.push_back("contactCS"); }
};

// Keeps only the store's own log category, so lines from other parts cannot break the exact
// comparisons. An entry is the level, a space and the message, as in "2 TARVO cache available.";
// tests check the level through that prefix.
struct Capture : qdk::LoggingTarget {
    std::vector<std::string> lines;
    void logEvent(const qdk::LogEvent& e) override {
        if (e.category() == "pondaro.StoreManager") lines.push_back(std::to_string(e.level) + " " + e.message);
    }
};

// Built to exercise several rules at once: a fractional amount (12.7), one code that is neither
// cash nor coin (gems), a price in USD, and an extra field "x" that must survive when the item is
// sent back to the module as text.
const char* const kCashAndCoins =
    R"({"sku":"pd_bundle","code":"com.quarn.pd.bundle","price":{"code":"USD","price":1.99},)"
    R"("adjustments":[{"code":"cash","amount":12.7},{"code":"coin","amount":500},{"code":"gems","amount":3}],"x":1})";

// Fixture with a scripted native side below the store and recording services above it. The usual
// order is freshSdk(), then native->setResult(), then make(), then slot(). Answers scripted before
// freshSdk() are lost with the old native side, and slot() needs the callback ids that make()
// collects.
class StoreManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        // With a virtual clock, time moves only when a test advances it, so long waits cost
        // nothing and outcomes do not depend on real timing.
        platform::MainLoop::resetForTests(std::make_shared<platform::VirtualClock>());
        freshSdk();
        capture = std::make_shared<Capture>();
        qdk::Logger::addTarget(capture);
        GlobalValue::qAppLiveId = "1234567";
        GlobalValue::sku = 3;
        GlobalValue::version = "1.0.3";
        GlobalValue::hmac = std::string(128, 'a');
        // The spending test is built around this limit: a total of 1.99 or exactly 2 keeps the
        // ads, 3.98 hides them.
        GlobalValue::thresholdForHidingAd = 2;
        services = std::make_shared<FakeServices>();
    }
    void TearDown() override {
        // The store goes before the layer is reset, so that it is not destroyed after the state it
        // was built on.
        store.reset();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
    }
    // A new native side with no scripted answers, for each case of a table.
    void freshSdk() {
        // The store was built over the economy of the SDK that is about to be reset, so it has to
        // go first.
        store.reset();
        qdk::Qdk::resetForTests();
        qdk::CallBackTable::resetForTests();
        native = std::make_shared<platform::ScriptedNativeExtension>();
        // The factory captures its own copy of the pointer and not the fixture, so it keeps
        // returning this native side, and keeps it alive, even after the member is replaced by the
        // next freshSdk().
        auto n = native;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
        qdk::Qdk::initialize();
    }
    // Builds the store and then forgets what start-up recorded, so expectations cover only what
    // the test itself triggers. The native calls are not cleared: finished() still counts
    // everything since the last freshSdk().
    void make(const std::string& snid = "24") {
        store = std::make_shared<StoreManager>(snid, services, qdk::Qdk::economy());
        // The first argument of this call is the JSON list of callback ids. The loop does not stop
        // at the first match, so after a second make() on the same native side the ids of the
        // newest store win.
        for (const auto& c : native->calls)
            if (c.name == "economy_initializeWithDelegate")
                slots = *platform::parseJsonStrict(c.args[0].get<std::string>());
        services->seen.clear();
        capture->lines.clear();
    }
    // Plays a native callback: id names the registered callback and level carries its payload as
    // text. Draining the main loop afterwards lets the handler finish, so callers can check
    // results on the next line.
    void answer(const std::string& id, const std::string& level) {
        native->deliver(id, level);
        platform::MainLoop::instance().drain(100);
    }
    // Turns a handler name into its position in the list the store registered; "handlePurchase" is
    // 2, so the third id is used. The table must keep the store's registration order, or payloads
    // would reach the wrong handler. An unknown name throws from at().
    void slot(const char* name, const Json& payload) {
        static const std::map<std::string, size_t> index = {{"onTransactionFailed", 0},
                                                            {"onTransactionWarning", 1},
                                                            {"handlePurchase", 2},
                                                            {"onPurchaseFinished", 3},
                                                            {"onPurchaseWarning", 4},
                                                            {"onPurchaseError", 5},
                                                            {"onPurchaseCancelled", 6},
                                                            {"onRestoreNonConsumablePurchasesInitiated", 7},
                                                            {"onRestoreNonConsumablePurchasesError", 8},
                                                            {"onTransactionFinished", 9},
                                                            {"onSyncTimeout", 10},
                                                            {"onSync", 11}};
        answer(slots[index.at(name)].get<std::string>(), platform::writeJson(payload));
    }
    // A well-formed delivery. The sku is what the store looks the item up by, and the transaction
    // id is repeated in the receipt so a test can tell whose receipt was sent. Quantity is 3 on
    // purpose, to show that it does not multiply the grants.
    static Json delivery(const std::string& tx, const std::string& sku = "pd_bundle") {
        Json d = {{"itemCode", "com.quarn.pd.bundle"}, {"quantity", 3},           {"timestamp", "2026-12-31T10:46:11Z"},
                  {"transactionIdentifier", tx},       {"itemProcessorSku", sku}, {"receiptData", "RECEIPT-" + tx}};
        return Json{{"errorCode", 0}, {"data", d}};
    }
    // The purchases reported to the module as finished, in order, each as the JSON text that was
    // passed. The list starts empty again after freshSdk(), because it is read from the current
    // native side.
    std::vector<std::string> finished() const {
        std::vector<std::string> out;
        for (const auto& c : native->calls)
            if (c.name == "economy_finishPurchase") out.push_back(c.args[0].get<std::string>());
        return out;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : capture->lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::shared_ptr<platform::ScriptedNativeExtension> native;
    std::shared_ptr<Capture> capture;
    std::shared_ptr<FakeServices> services;
    std::shared_ptr<StoreManager> store;
    Json slots;
};

TEST_F(StoreManagerTest, StartUpInitialisesTheEconomyWithTheRegistrysValues) {
    // The trailing letters check the conversion to a number: the module must receive 1234567, read
    // from the leading digits.
    GlobalValue::qAppLiveId = "1234567abc";
    store = std::make_shared<StoreManager>("1", services, qdk::Qdk::economy());
    ASSERT_EQ(native->calls.size(), 3u);
    EXPECT_EQ(native->calls[0].name, "economy_initialize");
    const auto& init = native->calls[1];
    EXPECT_EQ(init.name, "economy_initializeWithDelegate");
    auto list = *platform::parseJsonStrict(init.args[0].get<std::string>());
    // Twelve ids match the twelve names in slot(); a handler added to or removed from the store
    // has to change both places.
    ASSERT_EQ(list.size(), 12u);
    for (const auto& id : list) EXPECT_TRUE(id.is_string()) << "every slot is registered";
    EXPECT_EQ(init.args[1], 1234567);
    EXPECT_EQ(init.args[2], 3);
    EXPECT_EQ(init.args[3], "1.0.3");
    EXPECT_EQ(init.args[4], "2");
    EXPECT_EQ(init.args[5], GlobalValue::hmac);
    EXPECT_EQ(native->calls[2].name, "economy_startupWithSnid3");
    EXPECT_EQ(native->calls[2].args[0], "1");

    struct Case {
        const char* payload;
        const char* line;
    };
    // Success needs an error code that is present and zero, as a number or as the text "0". The
    // last payload has no code at all: it is reported as an error although the code printed for it
    // is 0.
    const Case cases[] = {
        {R"({"errorCode":0})", "TARVO initialization complete"},
        {R"({"errorCode":"0"})", "TARVO initialization complete"},
        {R"({"errorCode":40,"errorMsg":"no sku"})", "TARVO initialization error: Invalid Item SKU, message: no sku"},
        {R"({"errorMsg":"nothing"})", "TARVO initialization error: Unsupported Error Code(0), message: nothing"},
    };
    for (const auto& c : cases) {
        capture->lines.clear();
        // Starts the module again with fresh callback ids, so one store can serve all the
        // payloads. The second argument is the id of the cache callback and the third that of the
        // completion callback, which receives the payload under test.
        store->resetSnid("24");
        const auto& call = native->calls.back();
        ASSERT_EQ(call.name, "economy_startupWithSnid3");
        answer(call.args[1].get<std::string>(), "{}");
        answer(call.args[2].get<std::string>(), c.payload);
        EXPECT_EQ(capture->lines, (std::vector<std::string>{"2 TARVO cache available.", std::string("2 ") + c.line}))
            << c.payload;
    }
    EXPECT_EQ(capture->lines.size(), 2u);
}

// Pins how payloads are read. The data member is returned when there is one, otherwise the payload
// itself. At the top level errorStr wins over errorMsg; inside data errorMsg wins over errorStr,
// and a null errorMsg is passed over. A top-level message beats one inside data.
TEST_F(StoreManagerTest, PayloadReaders) {
    struct Case {
        const char* payload;
        const char* data; // getReturnData
        // Empty optional means that no message was found, which is different from an empty
        // message.
        std::optional<std::string> message;
        // Numbers are cut to whole ones (2.9 gives 2) and texts are read by their leading digits
        // ("42abc" gives 42, "x1" gives 0). A missing code gives 0 in a payload with other
        // content, but -1 for an empty object or for something that is not an object.
        int32_t code;
    };
    const Case cases[] = {
        {R"({"errorStr":"s","errorMsg":"m","errorCode":7})", R"({"errorStr":"s","errorMsg":"m","errorCode":7})", "s",
         7},
        {R"({"errorMsg":"m","data":{"errorStr":"ds"}})", R"({"errorStr":"ds"})", "m", 0},
        {R"({"data":{"errorMsg":"dm","errorStr":"ds","errorCode":"42abc"}})",
         R"({"errorMsg":"dm","errorStr":"ds","errorCode":"42abc"})", "dm", 42},
        {R"({"data":{"errorMsg":null,"errorStr":"ds","errorCode":-3}})",
         R"({"errorMsg":null,"errorStr":"ds","errorCode":-3})", "ds", -3},
        {R"({"data":{}})", "{}", std::nullopt, 0},
        {R"({"data":"text"})", R"("text")", std::nullopt, 0},
        {R"({"errorCode":"x1"})", R"({"errorCode":"x1"})", std::nullopt, 0},
        {R"({"errorCode":2.9})", R"({"errorCode":2.9})", std::nullopt, 2},
        {R"({})", "{}", std::nullopt, -1},
        {R"([1])", "[1]", std::nullopt, -1},
    };
    for (const auto& c : cases) {
        Json p = *platform::parseJsonStrict(c.payload);
        EXPECT_EQ(StoreManager::getReturnData(p), *platform::parseJsonStrict(c.data)) << c.payload;
        EXPECT_EQ(StoreManager::getErrorMessage(p), c.message) << c.payload;
        EXPECT_EQ(StoreManager::getErrorCode(p), c.code) << c.payload;
    }
}

// The screen is given back as soon as the grants are made; the economy hears that the purchase
// is finished only once the server holds them, however long that takes (a level keeps saves back).
TEST_F(StoreManagerTest, ADeliveryGrantsEachAdjustmentGivesTheScreenBackAndFinishesOnceTheServerHoldsIt) {
    native->setResult("economy_itemWithSku", kCashAndCoins);
    make();
    slot("handlePurchase", delivery("t1"));
    // Positions follow the adjustment list, 0 to 2, and make up the grant ids. The wait is given
    // the number of grants, 3, and comes after "complete", so the screen does not depend on the
    // server.
    EXPECT_EQ(services->seen,
              (std::vector<std::string>{"cash 12 t1#0", "coins 500 t1#1", "coins 3 t1#2", "complete", "wait t1 3"}))
        << "in list order, cut to whole numbers, any other code as coins; the quantity (3) is not read";
    EXPECT_TRUE(logged("Successful purchase of 'pd_bundle'"));
    // Three grants carried the price, and it is counted once.
    EXPECT_DOUBLE_EQ(GlobalValue::consumingMoney, 1.99);
    // Lets a long stretch of virtual time pass, which would expose any timer that finished the
    // purchase without the server's word.
    platform::MainLoop::instance().advance(600000);
    EXPECT_TRUE(finished().empty()) << "not while the grants are on the device only";
    services->seen.clear();
    services->land("t1");
    ASSERT_EQ(finished().size(), 1u);
    EXPECT_EQ(finished()[0], platform::writeJson(delivery("t1")["data"])) << "the delivered object, unchanged";
    // The receipt follows the finish, because it is sent only when finishTransaction() reports
    // that this call ended the transaction.
    EXPECT_EQ(services->seen, (std::vector<std::string>{"finish t1", "receipt RECEIPT-t1"}))
        << "the screen is not opened a second time";
    for (const auto& l : capture->lines) EXPECT_EQ(l.find("RECEIPT"), std::string::npos) << "never logged: " << l;
}

// Delivered again at the next start: nothing is granted twice and the money is not counted
// twice; the receipt goes out once, when the purchase is finished, whichever start that is.
TEST_F(StoreManagerTest, ARedeliveryGrantsNothingMoreAndItsReceiptGoesOutOnceWhenFinished) {
    struct Case {
        const char* what;
        bool finishedBefore; // the first start finished it (a redelivery the store should not send)
        bool receipt;
    };
    const Case cases[] = {{"killed before it was finished", false, true}, {"finished before", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One services object lives through both starts of a case, as the saved profile would,
        // while the store and the native side are replaced. That is how the second start can know
        // the grants of the first.
        services = std::make_shared<FakeServices>();
        freshSdk();
        native->setResult("economy_itemWithSku", kCashAndCoins);
        make();
        // Both cases share the global total, so it is cleared for each; otherwise the second case
        // would begin at 1.99.
        GlobalValue::consumingMoney = 0;
        slot("handlePurchase", delivery("t1"));
        // Either way a new native side replaces the first one, so the count of finished purchases
        // below covers the second start alone.
        if (c.finishedBefore) {
            services->land("t1");
            freshSdk();
            native->setResult("economy_itemWithSku", kCashAndCoins);
        } else {
            store.reset(); // the run ends
            freshSdk();
            native->setResult("economy_itemWithSku", kCashAndCoins);
        }
        make();
        services->onServer = true;
        slot("handlePurchase", delivery("t1"));
        // The store asks for the grants again and the recording shows it, but buy() turns them
        // down as already delivered. The sequence therefore looks like a first delivery while
        // neither the grants nor the money grow.
        EXPECT_EQ(
            std::vector<std::string>(services->seen.begin(), services->seen.begin() + 5),
            (std::vector<std::string>{"cash 12 t1#0", "coins 500 t1#1", "coins 3 t1#2", "complete", "wait t1 3"}));
        // If the first start was cut short, "t1" is still unfinished, the finish returns true and
        // the receipt goes out. If it had been finished, the finish returns false and is the last
        // entry.
        EXPECT_EQ(services->seen.back(), c.receipt ? "receipt RECEIPT-t1" : "finish t1");
        // The module is told in both cases, even when the profile had already closed the
        // transaction; otherwise the store could go on delivering it.
        EXPECT_EQ(finished().size(), 1u);
        EXPECT_DOUBLE_EQ(GlobalValue::consumingMoney, 1.99);
    }
}

TEST_F(StoreManagerTest, AGrantTheProfileDoesNotTakeLeavesThePurchaseUnfinished) {
    native->setResult("economy_itemWithSku", kCashAndCoins);
    make();
    // Grants now fail without being marked as delivered, which is what sets this apart from a
    // redelivery, where they also fail but the purchase may be finished.
    services->refuse = true;
    slot("handlePurchase", delivery("t1"));
    EXPECT_TRUE(finished().empty());
    EXPECT_TRUE(logged("stays unfinished"));
    EXPECT_EQ(services->seen.back(), "complete") << "the screen is given back all the same";
    EXPECT_TRUE(services->waiting.empty());
    // Delivered again once the profile is there: granted then, once.
    services->refuse = false;
    services->onServer = true;
    // The same transaction comes again within the same run, so a failed attempt must not leave it
    // marked as in progress, or this delivery would be ignored.
    slot("handlePurchase", delivery("t1"));
    EXPECT_EQ(finished().size(), 1u);
    EXPECT_EQ(services->delivered.size(), 3u);
}

TEST_F(StoreManagerTest, ADeliveryArrivingTwiceWhileItWaitsIsFinishedOnce) {
    native->setResult("economy_itemWithSku", kCashAndCoins);
    make();
    slot("handlePurchase", delivery("t1"));
    // Comparing sizes shows that the repeat causes no call at all: no grant attempt, no second
    // "complete" and no second wait.
    const size_t afterFirst = services->seen.size();
    slot("handlePurchase", delivery("t1"));
    EXPECT_EQ(services->seen.size(), afterFirst) << "the second delivery is left to the first";
    services->land("t1");
    EXPECT_EQ(finished().size(), 1u);
    slot("handlePurchase", delivery("t2"));
    EXPECT_EQ(services->waiting.count("t2"), 1u) << "another transaction is granted";
}

TEST_F(StoreManagerTest, OtherOutcomesEndThePurchase) {
    make();
    struct Case {
        const char* slotName;
        Json payload;
        // Compared exactly, so an empty list states that the game is not touched and the screen
        // stays as it is.
        std::vector<std::string> seen;
        const char* line; // "" when nothing is logged
    };
    // A cancellation gives the screen back without an alert, while an error and a warning alert
    // first. The SKU in the log lines comes from data; the message may come from the top level, as
    // for the error, or from data, as for the cancellation.
    const std::vector<Case> cases = {
        {"onPurchaseCancelled",
         Json{{"data", {{"itemSku", "pd_cash_pack_1"}, {"errorMsg", "user"}}}},
         {"complete"},
         "2 the user canceled the purchase for 'pd_cash_pack_1', reason:user"},
        {"onPurchaseError",
         Json{{"errorStr", "Purchase Rejected"}, {"data", {{"itemSku", "pd_cash_pack_2"}}}},
         {"alert $Warning $PurchaseFail $OK", "complete"},
         "6 Failure purchasing 'pd_cash_pack_2', message: Purchase Rejected"},
        {"onPurchaseWarning", Json::object(), {"alert $Warning $PurchaseWarningFail $OK", "complete"}, ""},
        {"onPurchaseFinished", Json{{"data", Json::object()}}, {}, ""},
        {"onTransactionWarning", Json{{"data", Json::object()}}, {}, ""},
        {"onTransactionFinished", Json{{"data", Json::object()}}, {}, ""},
        {"onTransactionFailed",
         Json{{"data", Json::object()}},
         {},
         "2 Unimplemented method called: onTransactionFailed"},
        {"onRestoreNonConsumablePurchasesInitiated",
         Json::object(),
         {},
         "2 Unimplemented method called: onRestoreNonConsumablePurchasesInitiated"},
        {"onRestoreNonConsumablePurchasesError",
         Json{{"data", 3}},
         {},
         "2 Unimplemented method called: onRestoreNonConsumablePurchasesError"},
        {"onSyncTimeout", Json::object(), {}, "2 Unimplemented method called: onSyncTimeout"},
        {"onSync", Json{{"data", true}}, {}, "2 Unimplemented method called: onSync"},
    };
    for (const auto& c : cases) {
        // One store serves all the cases, so both recordings are cleared before each payload.
        services->seen.clear();
        capture->lines.clear();
        slot(c.slotName, c.payload);
        EXPECT_EQ(services->seen, c.seen) << c.slotName;
        EXPECT_EQ(capture->lines,
                  std::string(c.line).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << c.slotName;
    }
}

TEST_F(StoreManagerTest, SpendingHidesTheAdsAboveTheThresholdAndCountsOnlyFinitePricesInUsd) {
    struct Case {
        const char* name;
        // Raw JSON that is spliced into the item below, which allows null and texts where a number
        // is expected.
        std::vector<const char*> prices; // the "price" record of each item bought
        double total;
        bool hidden;
    };
    const std::vector<Case> cases = {
        {"one small purchase", {R"({"code":"USD","price":1.99})"}, 1.99, false},
        {"two purchases pass it", {R"({"code":"USD","price":1.99})", R"({"code":"USD","price":1.99})"}, 3.98, true},
        {"exactly the threshold", {R"({"code":"USD","price":2})"}, 2, false},
        {"another currency", {R"({"code":"EUR","price":5})"}, 0, false},
        {"no price", {"null"}, 0, false},
        {"no amount", {R"({"code":"USD"})"}, 0, false},
        {"a text that is no number", {R"({"code":"USD","price":"lots"})"}, 0, false},
        {"negative", {R"({"code":"USD","price":-5})"}, 0, false},
    };
    // Each delivery is finished within its own slot() call, so the loop needs no land().
    services->onServer = true;
    for (const auto& c : cases) {
        GlobalValue::consumingMoney = 0;
        freshSdk();
        // Makes the transaction ids unique within a case, and the case name makes them unique
        // across cases. The services object is shared by all of them, so a repeated id would count
        // as already delivered and add no money.
        int n = 0;
        bool hidden = false;
        for (const char* price : c.prices)
            native->setResult("economy_itemWithSku", std::string(R"({"sku":"s","code":"c","price":)") + price +
                                                         R"(,"adjustments":[{"code":"cash","amount":1}]})");
        make();
        for (size_t i = 0; i < c.prices.size(); ++i) {
            slot("handlePurchase", delivery(std::string(c.name) + std::to_string(n++), "s"));
            for (const auto& s : services->seen) hidden = hidden || s == "hideAd";
        }
        EXPECT_DOUBLE_EQ(GlobalValue::consumingMoney, c.total) << c.name;
        EXPECT_EQ(hidden, c.hidden) << c.name;
        EXPECT_EQ(finished().size(), c.prices.size()) << c.name << ": granted and finished all the same";
        // A price that cannot be counted is logged and left out of the total, but it does not stop
        // the grant: the -5 case neither lowers the total nor blocks the purchase.
        if (c.total == 0) {
            EXPECT_TRUE(logged("does not count toward the money spent")) << c.name;
        }
    }
}

TEST_F(StoreManagerTest, BadDeliveriesAndUnknownItemsFailThePurchaseAndFinishNothing) {
    struct Case {
        const char* name;
        // Receives the fixture because some cases script the native side or build the store again,
        // while others only send a payload.
        std::function<void(StoreManagerTest&)> act;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a SKU the catalog lacks", [](StoreManagerTest& t) { t.slot("handlePurchase", delivery("t1", "pd_unknown")); },
         "no item of SKU 'pd_unknown'"},
        {"the module's item is malformed",
         [](StoreManagerTest& t) {
             t.native->setResult("economy_itemWithSku", "{\"sku\":");
             // Builds a second store on the same native side; make() then takes the callback ids
             // of this one, and the delivery below goes to it.
             t.make();
             t.slot("handlePurchase", delivery("t1"));
         },
         "cannot be read"},
        {"the delivered data is malformed JSON text",
         [](StoreManagerTest& t) {
             // Here data is itself a JSON text, cut off in the middle, instead of an object.
             t.slot("handlePurchase", Json{{"data", "{\"transactionIdentifier\":"}});
         },
         "The delivered purchase cannot be read"},
        {"a bad time stamp",
         [](StoreManagerTest& t) {
             Json d = delivery("t1");
             d["data"]["timestamp"] = "31/12/2026";
             t.slot("handlePurchase", d);
         },
         "timestamp"},
        {"no transaction id",
         [](StoreManagerTest& t) {
             Json d = delivery("t1");
             d["data"].erase("transactionIdentifier");
             t.slot("handlePurchase", d);
         },
         "has no transaction id"},
        {"purchase with an unknown code", [](StoreManagerTest& t) { t.store->purchase("com.quarn.nothing", 1); },
         "no item 'com.quarn.nothing'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshSdk();
        make();
        c.act(*this);
        EXPECT_TRUE(finished().empty());
        EXPECT_TRUE(logged(c.line)) << (capture->lines.empty() ? "" : capture->lines.back());
        EXPECT_EQ(capture->lines.back().substr(0, 2), "8 ") << "logged as an error";
        // Guards the look at the second entry from the end, which would otherwise read before the
        // start of the list.
        ASSERT_GE(services->seen.size(), 2u);
        // Only the last two entries are checked, since a purchase by code may record its type
        // before it fails. The alert has to come before the screen is given back.
        EXPECT_EQ(services->seen[services->seen.size() - 2], "alert $Warning $PurchaseFail $OK");
        EXPECT_EQ(services->seen.back(), "complete");
        for (const auto& s : services->seen) EXPECT_NE(s.rfind("cash", 0), 0u) << "nothing granted";
    }
}

TEST_F(StoreManagerTest, ItemsAndPurchasesGoToTheModuleAsTheirOwnJson) {
    // "b" comes first despite its higher priority number, which shows that the items are not
    // sorted. The extra field "z" must reach the module when the item is bought.
    const std::string catalog =
        R"({"items":[{"code":"b","priority":2,"z":true},{"code":"a","priority":1}],"campaigns":[]})";
    native->setResult("economy_catalog", catalog);
    native->setResult("economy_itemWithCode", kCashAndCoins);
    make();
    auto items = store->getAvailableItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code(), "b") << "catalog order";
    store->purchaseItem(items[0], 1);
    EXPECT_EQ(native->calls.back().name, "economy_purchaseItem");
    EXPECT_EQ(native->calls.back().args,
              (std::vector<platform::NativeValue>{R"({"code":"b","priority":2,"z":true})", 1u}));
    // Finds the item by its code through the module and passes on the text it got, extra field
    // included. The third argument replaces the default purchase type, as the two recorded types
    // show.
    store->purchase("com.quarn.pd.bundle", 1, StoreManager::PROMOTION_PURCHASE);
    EXPECT_EQ(native->calls.back().args[0], kCashAndCoins);
    EXPECT_EQ(services->seen, (std::vector<std::string>{"type cashCoins_purchase", "type promotion_purchase"}));

    for (const char* text : {"", "{\"items\":"}) {
        freshSdk();
        // The empty text stands for a module that has no scripted catalog at all, the other for
        // one that cannot be read. Both must give an empty list and an error in the log, not a
        // failure.
        if (*text) native->setResult("economy_catalog", text);
        capture->lines.clear();
        make();
        EXPECT_TRUE(store->getAvailableItems().empty());
        EXPECT_EQ(capture->lines.back().substr(0, 2), "8 ");
    }
}

TEST_F(StoreManagerTest, PromotionPaths) {
    const std::string withItem =
        R"({"code":"com.quarn.pd.campaign.progressive","items":[{"code":"com.quarn.pd.bundle.starter","sku":"pd_starter",)"
        R"("price":{"code":"USD","price":2.99},"adjustments":[{"code":"cash","amount":50}]}]})";
    // The check is sent the item's code, not its SKU, and the version with two parts: 1.0.3 from
    // SetUp goes out as 1.0.
    const std::string risk = "risk 1001 com.quarn.pd.bundle.starter 1.0 2.99";
    struct Case {
        const char* name;
        std::optional<std::string> campaign;
        std::string riskBody; // "" fails as a network error
        bool retryShown;
        std::vector<std::string> seen;
        bool bought;
    };
    // The purchase type is recorded at the start and again by the purchase itself, so it appears
    // twice when the check allows it. True and 1 allow; the text "true" does not. Only the first
    // item counts: if it grants nothing the path ends, even though the second would give cash.
    const std::vector<Case> cases = {
        {"no campaign", std::nullopt, "", true, {"type promotion_purchase", "complete"}, false},
        {"no items", R"({"code":"c","items":[]})", "", true, {"type promotion_purchase", "complete"}, false},
        {"first item grants nothing",
         R"({"items":[{"code":"x","adjustments":[]},{"code":"y","adjustments":[{"code":"cash","amount":1}]}]})",
         "",
         true,
         {"type promotion_purchase", "complete"},
         false},
        {"allowed",
         withItem,
         R"({"allow":true})",
         true,
         {"type promotion_purchase", risk, "type promotion_purchase"},
         true},
        {"allowed as 1",
         withItem,
         R"({"allow":1})",
         true,
         {"type promotion_purchase", risk, "type promotion_purchase"},
         true},
        {"refused",
         withItem,
         R"({"allow":false})",
         true,
         {"type promotion_purchase", risk, "confirm '' $PurchaseRiskFail $OK $Cancel", "complete"},
         false},
        {"refused as a text",
         withItem,
         R"({"allow":"true"})",
         true,
         {"type promotion_purchase", risk, "confirm '' $PurchaseRiskFail $OK $Cancel", "complete"},
         false},
        {"malformed reply",
         withItem,
         "<html>",
         true,
         {"type promotion_purchase", risk, "alert $Warning $PurchaseFail $OK", "complete"},
         false},
        {"network failure", withItem, "", true, {"type promotion_purchase", risk, "retry dialog"}, false},
        {"network off",
         withItem,
         "",
         false,
         {"type promotion_purchase", risk, "retry dialog not shown", "complete"},
         false},
        {"malformed campaign",
         "{\"items\":[",
         "",
         true,
         {"type promotion_purchase", "alert $Warning $PurchaseFail $OK", "complete"},
         false},
    };
    for (const auto& c : cases) {
        freshSdk();
        native->setResult("economy_campaignWithCode", c.campaign ? Json(*c.campaign) : Json(nullptr));
        // Answers the lookup by code that follows an allowed check; without it the purchase would
        // end as an unknown item.
        native->setResult("economy_itemWithCode", R"({"code":"com.quarn.pd.bundle.starter","sku":"pd_starter"})");
        make();
        services->riskBody = c.riskBody;
        services->retryShown = c.retryShown;
        store->purchasePromotionProduct();
        EXPECT_EQ(services->seen, c.seen) << c.name;
        // In an allowed path the purchase is the last thing asked of the module, so looking at the
        // final call is enough.
        bool bought = !native->calls.empty() && native->calls.back().name == "economy_purchaseItem";
        for (const auto& call : native->calls)
            if (call.name == "economy_campaignWithCode") {
                EXPECT_EQ(call.args.at(0), "com.quarn.pd.campaign.progressive");
            }
        EXPECT_EQ(bought, c.bought) << c.name;
        // Selects cases by name: "no campaign" and "no items" start with "no", while "network
        // failure" and "network off" do not. A new case whose name starts that way will be
        // expected to log this line too.
        if (std::string(c.name).rfind("no", 0) == 0 || std::string(c.name) == "first item grants nothing") {
            EXPECT_TRUE(logged("No items for campaign.")) << c.name;
        }
    }
    freshSdk();
    // The refusal's OK opens customer service; a network failure's Retry starts over, Cancel ends it.
    native->setResult("economy_campaignWithCode", withItem);
    make();
    services->riskBody = R"({"allow":false})";
    store->purchasePromotionProduct();
    // Cleared so that the list shows only what pressing the button causes.
    services->seen.clear();
    services->confirmFirst();
    EXPECT_EQ(services->seen, (std::vector<std::string>{"contactCS", "complete"}));
    services->riskBody = "";
    services->retryShown = true;
    // The refused check above has already been counted, so the counter starts again from zero for
    // the network failure.
    services->riskChecks = 0;
    store->purchasePromotionProduct();
    EXPECT_EQ(services->riskChecks, 1);
    services->retry();
    EXPECT_EQ(services->riskChecks, 2);
    services->seen.clear();
    // Cancels the dialog that the failed retry brought up, so ending the purchase also works after
    // a second attempt.
    services->retryCancel();
    EXPECT_EQ(services->seen, (std::vector<std::string>{"complete"}));
}

} // namespace
