// The economy module over a scripted native side: call names and argument kinds, the delegate's
// persistent ids and their list, one-shot start-up ids and the result conversions.
#include "qdk/QdkTestSupport.h"
#include "qdk/economy/EconomyDelegate.h"
#include "qdk/economy/EconomyManagerImplementation.h"
#include "qdk/economy/IEconomyManager.h"

using qdk::CallBackTable;
using qdk::EconomyDelegate;
using qdk::Qdk;
using Json = nlohmann::ordered_json;
using platform::NativeValue;

namespace {

// Starts Qdk over the scripted native side, which records each call with its arguments. Tests read
// the latest call through last() and play the native side's reply through answer().
class EconomyModuleTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        Qdk::initialize();
    }
    // Needs at least one recorded call, since back() on an empty list is undefined.
    const platform::ScriptedNativeExtension::Call& last() const { return native->calls.back(); }
    // Delivers and then drains the loop, so the handlers have already run when this returns.
    void answer(const std::string& id, const std::string& level) {
        native->deliver(id, level);
        loop().drain(100);
    }
    // The handler keeps a reference to n, so n has to outlive every delegate and table entry that
    // holds it.
    static EconomyDelegate::Handler counter(int& n) {
        return [&n](const Json&) { ++n; };
    }
};

TEST_F(EconomyModuleTest, FirstAccessInitialisesOnceAndStubsAreIgnored) {
    // With stubs switched on before the first access, the real calls still reach the native side.
    Qdk::setUseStubs(true);
    auto economy = Qdk::economy();
    EXPECT_EQ(economy, Qdk::economy());
    economy->catalog();
    // The exact list shows that the three accesses to Qdk::economy() led to a single
    // economy_initialize.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"economy_initialize", "economy_catalog"}));
}

TEST_F(EconomyModuleTest, DelegateIdsFollowTheSharedSerialAndListTwelveSlots) {
    auto& table = CallBackTable::getSingleton();
    // Takes serials 1 to 3, so the twelve slots of the first delegate run from 4 to 15 and the
    // seven of the next from 16 to 22.
    for (int i = 0; i < 3; ++i) table.registerCallBack([](const Json&) {}, "earlier");
    int n = 0;
    EconomyDelegate all(counter(n), counter(n), counter(n), counter(n), counter(n), counter(n), counter(n), counter(n),
                        counter(n), counter(n), counter(n), counter(n));
    EXPECT_EQ(all.slots().front(), "ECONOMY_onTransactionFailed4");
    EXPECT_EQ(all.slots().back(), "ECONOMY_onSync15");
    // Only the seven required handlers are given. The other five slots stay in the list as null,
    // so a handler's position is the same whether or not the optional ones are set.
    EconomyDelegate required(counter(n), counter(n), counter(n), counter(n), counter(n), counter(n), counter(n));
    EXPECT_EQ(required.CallBacks(),
              "[\"ECONOMY_onTransactionFailed16\",\"ECONOMY_onTransactionWarning17\",\"ECONOMY_handlePurchase18\","
              "\"ECONOMY_onPurchaseFinished19\",\"ECONOMY_onPurchaseWarning20\",\"ECONOMY_onPurchaseError21\","
              "\"ECONOMY_onPurchaseCancelled22\",null,null,null,null,null]");
    // Persistent: each answer runs the handler again; a gone delegate's ids answer nothing.
    answer("ECONOMY_handlePurchase18", "{}");
    answer("ECONOMY_handlePurchase18", "{}");
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(table.has("ECONOMY_handlePurchase18"));
    // A null among the required handlers, here the third, is refused by the constructor.
    EXPECT_THROW(EconomyDelegate(counter(n), counter(n), nullptr, counter(n), counter(n), counter(n), counter(n)),
                 std::invalid_argument);
    n = 0;
    std::string goneId;
    {
        EconomyDelegate gone(counter(n), counter(n), counter(n), counter(n), counter(n), counter(n), counter(n));
        // Slot 2 is handlePurchase. The id is copied out because it is needed after the delegate
        // has been destroyed.
        goneId = *gone.slots()[2];
        answer(goneId, "{}");
        EXPECT_EQ(n, 1);
    }
    // The delegate's ids left the table at the end of the block, so this answer runs nothing and n
    // stays 1.
    answer(goneId, "{}");
    EXPECT_EQ(n, 1) << "the delegate is gone";
}

TEST_F(EconomyModuleTest, StartUpCallsAndTheirArguments) {
    auto economy = Qdk::economy();
    int n = 0;
    EconomyDelegate d(counter(n), counter(n), counter(n), counter(n), counter(n), counter(n), counter(n));
    economy->initializeWithDelegate(d, 7, 2, "1.0.3", "2", "k");
    EXPECT_EQ(last().name, "economy_initializeWithDelegate");
    // The delegate crosses to the native side as the text of its id list, ahead of the plain
    // arguments.
    EXPECT_EQ(last().args, (std::vector<NativeValue>{d.CallBacks(), 7, 2, "1.0.3", "2", "k"}));
    economy->initializeWithDelegateAndroid(d, 7, 2, "1.0.3", "2", "1", "k");
    EXPECT_EQ(last().name, "economy_initializeWithDelegate") << "same name, seven arguments";
    EXPECT_EQ(last().args.size(), 7u);
    // The Android form puts its extra text just before the final key, so "1" sits at index 5 and
    // "k" moves to 6.
    EXPECT_EQ(last().args[5], "1");

    native->setResult("economy_startupWithSnid3", true);
    int cache = 0, result = 0;
    EXPECT_TRUE(economy->startupWithSnid3("24", counter(cache), counter(result)));
    EXPECT_EQ(last().args[0], "24");
    // Copied into strings because last() will mean another call once the second start-up is made.
    const std::string cacheId = last().args[1], resultId = last().args[2];
    // rfind with position 0 tests for a prefix; the serial that follows the name is left open.
    EXPECT_EQ(cacheId.rfind("economy_cacheAvailableBlock", 0), 0u);
    EXPECT_EQ(resultId.rfind("economy_startupResultBlock", 0), 0u);
    economy->startupWithSnid3("24", counter(cache), counter(result));
    auto& table = CallBackTable::getSingleton();
    size_t oneShots = 0;
    // Each has() adds 0 or 1, so two calls with two ids each give 4. A second start-up therefore
    // does not replace the callbacks of the first.
    for (const auto& c : native->calls)
        if (c.name == "economy_startupWithSnid3") oneShots += table.has(c.args[1]) + table.has(c.args[2]);
    EXPECT_EQ(oneShots, 4u) << "two start-ups leave four ids until answered";
    answer(resultId, "{\"errorCode\":0}");
    // The first answer used up the entry, so this repeat is dropped.
    answer(resultId, "{\"errorCode\":0}");
    EXPECT_EQ(result, 1) << "one-shot";
    EXPECT_FALSE(table.has(resultId));
}

TEST_F(EconomyModuleTest, NativeNamesAndResultConversions) {
    auto economy = Qdk::economy();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<NativeValue> args;
    };
    // Names are compared letter by letter, so economy_purchaseVirtualitem keeps its small i
    // although the C++ method is spelled with a capital one.
    const std::vector<Case> cases = {
        {"economy_purchaseVirtualitem",
         [&] { economy->purchaseVirtualItem("i", "cash", 2, "cp"); },
         {"i", "cash", 2, "cp"}},
        {"economy_rewardVirtualItem", [&] { economy->rewardVirtualItem("i", 2, "cp"); }, {"i", 2, "cp"}},
        {"economy_spendVirtualItem", [&] { economy->spendVirtualItem("i", 2, "cp"); }, {"i", 2, "cp"}},
        {"economy_exchangeVirtualItem", [&] { economy->exchangeVirtualItem("i", 2, "cp"); }, {"i", 2, "cp"}},
        {"economy_purchaseItem", [&] { economy->purchaseItem("{}", 1); }, {"{}", 1u}},
        {"economy_finishPurchase", [&] { economy->finishPurchase("{\"a\":1}"); }, {"{\"a\":1}"}},
        {"economy_grantVirtualCurrency",
         [&] { economy->grantVirtualCurrency("cash", "10", "t"); },
         {"cash", "10", "t"}},
        {"economy_startSyncTimerWithPlayerDataInterval",
         [&] { economy->startSyncTimerWithPlayerDataInterval(1.5, 2, 3); },
         {1.5, 2.0, 3.0}},
        {"economy_setUseTestEnvironment",
         [&] {
             // The constant reaches the native side as the text "3", not as a number.
             economy->setUseTestEnvironment(qdk::EconomyManagerImplementation::TEST_ENVIRONMENT_TAGING_HTTP_DIRECT);
         },
         {"3"}},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(last().name, c.name);
        EXPECT_EQ(last().args, c.args) << c.name;
    }
    economy->fetchCatalogWithBlock([](const Json&) {});
    // A callback is passed as its table id: the first argument here, and the third for
    // applyIncentive, after its two texts.
    EXPECT_EQ(std::string(last().args[0]).rfind("economy_fetchCatalogWithBlock", 0), 0u);
    economy->applyIncentive("i", "x", [](const Json&) {});
    EXPECT_EQ(std::string(last().args[2]).rfind("economy_applyIncentive", 0), 0u);

    // The getter accepts only a text, so the number 12 counts as no item.
    native->setResult("economy_itemWithSku", 12);
    EXPECT_FALSE(economy->itemWithSku("s")) << "not a text: absent";
    native->setResult("economy_itemWithCode", "{\"code\":\"c\"}");
    EXPECT_EQ(economy->itemWithCode("c"), "{\"code\":\"c\"}");
    // Scripted answers are used in the order they were set.
    const std::vector<std::pair<NativeValue, int32_t>> integers = {{2.5, 0},     {"4", 0}, {4294967296.0, 0},
                                                                   {nullptr, 0}, {-3, -3}, {5, 5}};
    // All six answers are queued first and then read back in the same order. Only whole numbers
    // that fit int32_t come through, such as -3 and 5; the fraction 2.5, the text "4", null and
    // 4294967296, which is 2^32, each give 0.
    for (const auto& [v, expected] : integers) native->setResult("economy_getTestEnvironment", v);
    for (const auto& [v, expected] : integers) EXPECT_EQ(economy->getTestEnvironment(), expected) << v.dump();
    // The two answers show the conversion to bool: an empty text counts as false and the number 1
    // as true.
    native->setResult("economy_hasStarted", "");
    native->setResult("economy_hasStarted", 1);
    EXPECT_FALSE(economy->hasStarted());
    EXPECT_TRUE(economy->hasStarted());
}

} // namespace
