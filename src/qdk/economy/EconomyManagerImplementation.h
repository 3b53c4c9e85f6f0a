/*
 * Declares the economy that answers the interface by talking to the native side. The private
 * helpers take an operation name with its arguments and differ in how they hand back the answer:
 * as the raw native value, as optional text, as a bool or as an integer. Callbacks cannot travel
 * as arguments themselves, so oneShot turns one into a text id through the callback table. No
 * catalog, balance or inventory is held as a member here, so a getter has nothing cached to fall
 * back on.
 */
#pragma once
#include <vector>

#include "platform/NativeExtension.h"
#include "qdk/economy/IEconomyManager.h"

namespace qdk {

// Every operation is one native call "economy_" + its name (the virtual item purchase and the
// Android start-up excepted); the module ignores the stub switch and keeps no state.
class EconomyManagerImplementation : public IEconomyManager {
public:
    // Being a std::string, it can be joined with a literal by a plain +, which two literals could
    // not. The inline keyword gives the whole program one shared object although the header is
    // included in several places.
    static inline const std::string PREFIX = "economy_";

    // The modes are text because featureMode is a text parameter in both initialize methods. An
    // integer 0 would not convert to it as "0" does; at worst it would be taken as a null pointer.
    static inline const std::string ECONOMY_MODE_PURCHASE_PROCESSING = "0";
    static inline const std::string ECONOMY_MODE_CATALOG = "1";
    static inline const std::string ECONOMY_MODE_FULL_ECONOMY = "2";
    // Values for the installationSource parameter, which only the Android initialize method has.
    // They share the texts "0" and "1" with the modes above, so the compiler cannot notice a mode
    // passed as a source.
    static inline const std::string ANDROID_INSTALLATION_SOURCE_GOOGLE_PLAY_STORE = "0";
    static inline const std::string ANDROID_INSTALLATION_SOURCE_AMAZON_APP_STORE = "1";
    // These are text for setUseTestEnvironment, while getTestEnvironment returns an int32_t.
    // Comparing the two needs a conversion first, since "2" and 2 have no common comparison.
    static inline const std::string TEST_ENVIRONMENT_NONE = "0";
    static inline const std::string TEST_ENVIRONMENT_SMOKE = "1";
    static inline const std::string TEST_ENVIRONMENT_STAGING = "2";
    static inline const std::string TEST_ENVIRONMENT_TAGING_HTTP_DIRECT = "3";
    static inline const std::string TEST_ENVIRONMENT_DEVELOPMENT = "4";
    static inline const std::string TEST_ENVIRONMENT_STAGING_HYBRID = "5";
    static inline const std::string TEST_ENVIRONMENT_SMOKE_HYBRID = "6";

    EconomyManagerImplementation();
    // Not part of IEconomyManager, so it can't be reached through an interface pointer. Whoever
    // creates the object has to call it on the concrete type.
    void initialize();

    void initializeWithDelegate(const EconomyDelegate& delegate, int32_t gameID, int32_t gameSkuID,
                                const std::string& version, const std::string& featureMode,
                                const std::string& receiptKey) override;
    // Differs from the method above by installationSource, which sits before receiptKey rather
    // than at the end. Four texts follow each other here, so swapped arguments still compile.
    void initializeWithDelegateAndroid(const EconomyDelegate& delegate, int32_t gameID, int32_t gameSkuID,
                                       const std::string& version, const std::string& featureMode,
                                       const std::string& installationSource, const std::string& receiptKey) override;
    // The two callbacks have the same type, so their order is the only thing that tells them
    // apart: the cache block comes first, the start-up result second.
    bool startupWithSnid3(const std::string& snID, CallBackTable::Callback cacheAvailableBlock,
                          CallBackTable::Callback startupResultBlock) override;
    bool startupWithSnid5(const std::string& snID, const std::string& snUID, const std::string& token,
                          CallBackTable::Callback cacheAvailableBlock,
                          CallBackTable::Callback startupResultBlock) override;
    void startSyncTimerWithPlayerDataInterval(double playerDataSyncInterval, double fullSyncInterval,
                                              double timeoutInterval) override;
    void stopSyncTimer() override;
    void close() override;
    bool hasStarted() override;
    bool offlineModeAvailable() override;
    void clearAllData() override;
    void clearLocalTransactionHistory() override;
    void setUseTestEnvironment(const std::string& testEnvironment) override;
    int32_t getTestEnvironment() override;
    void setDeveloperMode(bool developerMode) override;
    void setClientTime(const std::string& time) override;
    void setUseCurrentClientTime(bool useCurrentTime) override;
    void setOverrideApiUrl(const std::string& overrideApiUrl) override;
    std::optional<std::string> locale() override;
    void setStoreKitItemSKUS(const std::string& itemSkus) override;

    // The callback is taken by value, so a caller that no longer needs its own copy can move it
    // in.
    void fetchCatalogWithBlock(CallBackTable::Callback callBack) override;
    void fetchCurrenciesAndGoodsWithBlock(CallBackTable::Callback callBack) override;
    std::optional<std::string> catalog() override;
    std::optional<std::string> goods() override;
    std::optional<std::string> goodWithCode(const std::string& code) override;
    std::optional<std::string> goodsOfType(const std::string& type) override;
    std::optional<std::string> itemWithSku(const std::string& sku) override;
    std::optional<std::string> itemWithCode(const std::string& code) override;
    std::optional<std::string> itemWithSkuAndVariantCode(const std::string& sku, const std::string& code) override;
    std::optional<std::string> categoryWithCode(const std::string& code) override;
    std::optional<std::string> campaignWithCode(const std::string& code) override;

    // The quantity is unsigned here and in purchaseItem, but signed in the virtual item methods. A
    // negative number converts silently: -1 would arrive as 4294967295.
    void purchaseItemWithSku(const std::string& sku, const std::string& price, const std::string& localizedPrice,
                             uint32_t quantity) override;
    void purchaseItem(const std::string& item, uint32_t quantity) override;
    void finishPurchase(const std::string& purchase) override;
    void fetchPlayerDetailsWithBlock(CallBackTable::Callback callBack) override;
    void restoreNonConsumablePurchases() override;

    std::optional<std::string> virtualCurrencies() override;
    std::optional<std::string> virtualBalances() override;
    std::optional<std::string> virtualBalanceForCurrency(const std::string& currencyCode) override;
    std::optional<std::string> currencyWithCode(const std::string& currencyCode) override;
    // Returns a plain number rather than an optional, so the result type leaves no separate way to
    // report that there was no usable answer.
    int32_t quantityInInventoryForGoodCode(const std::string& goodCode) override;
    std::optional<std::string> fullInventory() override;
    bool shouldOfferForPurchase(const std::string& item) override;
    std::optional<std::string> playerMessages() override;
    std::optional<std::string> playerMessagesWithAcknowledged(bool acknowledged) override;
    std::optional<std::string> playerMessageWithCode(const std::string& code) override;
    bool hasUnacknowledgedPlayerMessages() override;
    // One of the two exceptions named above the class, so its native call can't be worked out from
    // the method name. Check the definition before renaming anything on either side.
    std::optional<std::string> purchaseVirtualItem(const std::string& item, const std::string& currencyCode,
                                                   int32_t quantity, const std::string& checkpoint) override;
    std::optional<std::string> rewardVirtualItem(const std::string& item, int32_t quantity,
                                                 const std::string& checkpoint) override;
    std::optional<std::string> spendVirtualItem(const std::string& item, int32_t quantity,
                                                const std::string& checkpoint) override;
    std::optional<std::string> exchangeVirtualItem(const std::string& item, int32_t quantity,
                                                   const std::string& checkpoint) override;
    std::optional<std::string> purchaseVirtualGift(const std::string& item, const std::string& currencyCode,
                                                   int32_t quantity, const std::string& checkpoint,
                                                   const std::string& receiverSnid,
                                                   const std::string& receiverQid) override;
    std::optional<std::string> beginTransactionForReason(const std::string& reason,
                                                         const std::string& checkpoint) override;
    // The digit in the name counts the parameters: this one takes an item, a currency and a
    // quantity, and the next leaves out the currency.
    bool hasSufficientAmount3(const std::string& item, const std::string& currencyCode, int32_t quantity) override;
    bool hasSufficientAmount2(const std::string& item, int32_t quantity) override;
    void commitTransactionWithId(const std::string& transactionId) override;
    // The amount is text, whereas grantGood and removeGood take their quantity as an int32_t. A
    // caller has to format the number itself.
    void grantVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                              const std::string& transactionId) override;
    void reduceVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                               const std::string& transactionId) override;
    void grantGood(const std::string& goodCode, int32_t quantity, const std::string& transactionId) override;
    void removeGood(const std::string& goodCode, int32_t quantity, const std::string& transactionId) override;
    bool hasSufficientAmountForTransactionWithId(const std::string& transactionId) override;

    void prepareIncentive(const std::string& item, const std::string& xData, CallBackTable::Callback callBack) override;
    void applyIncentive(const std::string& item, const std::string& xData, CallBackTable::Callback callBack) override;

private:
    // The op is the bare operation name, without the prefix. The empty default list lets an
    // operation without arguments be sent by name alone.
    platform::NativeValue call(const std::string& op, const std::vector<platform::NativeValue>& args = {});
    // Yields no value when the answer is not text, which differs from an empty text: the first
    // fails has_value(), the second passes it.
    std::optional<std::string> text(const std::string& op, const std::vector<platform::NativeValue>& args = {});
    // Like integer below, it must always produce a value, so callers can't tell a real false or 0
    // from a fallback.
    bool boolean(const std::string& op, const std::vector<platform::NativeValue>& args = {});
    int32_t integer(const std::string& op, const std::vector<platform::NativeValue>& args = {});
    // A one-shot registration under the operation's own native name.
    std::string oneShot(CallBackTable::Callback callback, const std::string& op);

    // A reference, so the table has to outlive this object. It must be bound in the constructor,
    // can't be pointed elsewhere later, and rules out assigning one manager to another.
    CallBackTable& callbacks_;
};

} // namespace qdk
