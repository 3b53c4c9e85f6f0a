/*
 * The abstract contract through which callers use the economy without depending on the native
 * bridge. Results come back in two ways: getters return directly, as a plain value or as optional
 * text, while fetches, start-up and incentives take callbacks. Real-money purchases return nothing
 * from the call itself. Changes to the virtual inventory can carry a transaction id, which ties
 * grants and removals to a later check and commit. A change to any signature here must be repeated
 * in the implementing class, whose override markers turn a mismatch into a compile error.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qdk/CallBackTable.h"

namespace qdk {

// A forward declaration is enough because the delegate appears here only by reference. Code that
// creates one or calls its members must include the full definition.
class EconomyDelegate;

// The publisher's mobile economy: catalog, real-money purchases, virtual currencies and goods,
// transactions, player messages and incentives. Texts that hold records (catalog, items,
// campaigns) are JSON; an absent text means the native side answered something else.
class IEconomyManager {
public:
    // Virtual so that deleting an implementation through an IEconomyManager pointer runs the
    // derived destructor; without it that delete would be undefined behaviour.
    virtual ~IEconomyManager() = default;

    // Start-up and settings.
    virtual void initializeWithDelegate(const EconomyDelegate& delegate, int32_t gameID, int32_t gameSkuID,
                                        const std::string& version, const std::string& featureMode,
                                        const std::string& receiptKey) = 0;
    // Kept as a separate method instead of an overload, so a caller picks the platform variant by
    // name.
    virtual void initializeWithDelegateAndroid(const EconomyDelegate& delegate, int32_t gameID, int32_t gameSkuID,
                                               const std::string& version, const std::string& featureMode,
                                               const std::string& installationSource,
                                               const std::string& receiptKey) = 0;
    // The digit counts the parameters, here one text and two callbacks. The returned bool is a
    // separate channel from startupResultBlock, so a caller should handle both.
    virtual bool startupWithSnid3(const std::string& snID, CallBackTable::Callback cacheAvailableBlock,
                                  CallBackTable::Callback startupResultBlock) = 0;
    // Adds snUID and token between snID and the callbacks, which makes five parameters.
    virtual bool startupWithSnid5(const std::string& snID, const std::string& snUID, const std::string& token,
                                  CallBackTable::Callback cacheAvailableBlock,
                                  CallBackTable::Callback startupResultBlock) = 0;
    // Three doubles in a row: the player data interval, the full sync interval and the timeout.
    // Nothing in the types guards their order.
    virtual void startSyncTimerWithPlayerDataInterval(double playerDataSyncInterval, double fullSyncInterval,
                                                      double timeoutInterval) = 0;
    virtual void stopSyncTimer() = 0;
    virtual void close() = 0;
    virtual bool hasStarted() = 0;
    virtual bool offlineModeAvailable() = 0;
    virtual void clearAllData() = 0;
    virtual void clearLocalTransactionHistory() = 0;
    // Takes the environment as text but getTestEnvironment reports a number, so a value that was
    // read can't be passed straight back. An int32_t 2 must first become "2".
    virtual void setUseTestEnvironment(const std::string& testEnvironment) = 0;
    virtual int32_t getTestEnvironment() = 0;
    virtual void setDeveloperMode(bool developerMode) = 0;
    virtual void setClientTime(const std::string& time) = 0;
    virtual void setUseCurrentClientTime(bool useCurrentTime) = 0;
    virtual void setOverrideApiUrl(const std::string& overrideApiUrl) = 0;
    // Test the optional before dereferencing it; reading an absent one with * is undefined
    // behaviour, and value() throws.
    virtual std::optional<std::string> locale() = 0;
    virtual void setStoreKitItemSKUS(const std::string& itemSkus) = 0;

    // Catalog.
    virtual void fetchCatalogWithBlock(CallBackTable::Callback callBack) = 0;
    // Returns nothing directly; the outcome is delivered through the callback. Whatever the
    // callback captures by reference must still exist when it runs.
    virtual void fetchCurrenciesAndGoodsWithBlock(CallBackTable::Callback callBack) = 0;
    virtual std::optional<std::string> catalog() = 0;
    virtual std::optional<std::string> goods() = 0;
    virtual std::optional<std::string> goodWithCode(const std::string& code) = 0;
    virtual std::optional<std::string> goodsOfType(const std::string& type) = 0;
    // The item lookups take either a sku or a code, both plain text, so the method name is the
    // only sign of which key is expected.
    virtual std::optional<std::string> itemWithSku(const std::string& sku) = 0;
    virtual std::optional<std::string> itemWithCode(const std::string& code) = 0;
    // The sku comes first and the variant code second; the other order also compiles.
    virtual std::optional<std::string> itemWithSkuAndVariantCode(const std::string& sku, const std::string& code) = 0;
    virtual std::optional<std::string> categoryWithCode(const std::string& code) = 0;
    virtual std::optional<std::string> campaignWithCode(const std::string& code) = 0;

    // Real-money purchases.
    virtual void purchaseItemWithSku(const std::string& sku, const std::string& price,
                                     const std::string& localizedPrice, uint32_t quantity) = 0;
    // Here item is a text, not an object. As interface texts that hold records are JSON, don't
    // assume that a bare sku, as taken by purchaseItemWithSku, fits here.
    virtual void purchaseItem(const std::string& item, uint32_t quantity) = 0;
    virtual void finishPurchase(const std::string& purchase) = 0;
    virtual void fetchPlayerDetailsWithBlock(CallBackTable::Callback callBack) = 0;
    virtual void restoreNonConsumablePurchases() = 0;

    // Virtual currencies, goods, transactions and player messages.
    virtual std::optional<std::string> virtualCurrencies() = 0;
    virtual std::optional<std::string> virtualBalances() = 0;
    // A balance is returned as text, not as a number, so it must be parsed before any arithmetic.
    // Comparing texts would go wrong: "9" sorts after "10".
    virtual std::optional<std::string> virtualBalanceForCurrency(const std::string& currencyCode) = 0;
    virtual std::optional<std::string> currencyWithCode(const std::string& currencyCode) = 0;
    // Has no absent state, unlike the text getters. A 0 should not be read as proof that the good
    // code exists.
    virtual int32_t quantityInInventoryForGoodCode(const std::string& goodCode) = 0;
    virtual std::optional<std::string> fullInventory() = 0;
    virtual bool shouldOfferForPurchase(const std::string& item) = 0;
    virtual std::optional<std::string> playerMessages() = 0;
    virtual std::optional<std::string> playerMessagesWithAcknowledged(bool acknowledged) = 0;
    virtual std::optional<std::string> playerMessageWithCode(const std::string& code) = 0;
    virtual bool hasUnacknowledgedPlayerMessages() = 0;
    // Quantity is signed, so the type admits zero and negative numbers; the interface states no
    // range for it. The result may be absent and has to be tested first.
    virtual std::optional<std::string> purchaseVirtualItem(const std::string& item, const std::string& currencyCode,
                                                           int32_t quantity, const std::string& checkpoint) = 0;
    virtual std::optional<std::string> rewardVirtualItem(const std::string& item, int32_t quantity,
                                                         const std::string& checkpoint) = 0;
    virtual std::optional<std::string> spendVirtualItem(const std::string& item, int32_t quantity,
                                                        const std::string& checkpoint) = 0;
    virtual std::optional<std::string> exchangeVirtualItem(const std::string& item, int32_t quantity,
                                                           const std::string& checkpoint) = 0;
    // Extends purchaseVirtualItem with the receiver. The two receiver ids come last, the snid
    // before the qid, and both are text like the checkpoint before them.
    virtual std::optional<std::string> purchaseVirtualGift(const std::string& item, const std::string& currencyCode,
                                                           int32_t quantity, const std::string& checkpoint,
                                                           const std::string& receiverSnid,
                                                           const std::string& receiverQid) = 0;
    // The answer is optional, so test it before going on to the calls below that need a
    // transaction id.
    virtual std::optional<std::string> beginTransactionForReason(const std::string& reason,
                                                                 const std::string& checkpoint) = 0;
    virtual bool hasSufficientAmount3(const std::string& item, const std::string& currencyCode, int32_t quantity) = 0;
    virtual bool hasSufficientAmount2(const std::string& item, int32_t quantity) = 0;
    // Takes the same transactionId parameter as the grant, reduce and remove methods. It returns
    // nothing, so the call itself can't tell the caller whether the commit succeeded.
    virtual void commitTransactionWithId(const std::string& transactionId) = 0;
    // Amounts of currency travel as text while goods are counted as int32_t, so the two kinds of
    // grant can't share a number without converting it.
    virtual void grantVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                                      const std::string& transactionId) = 0;
    virtual void reduceVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                                       const std::string& transactionId) = 0;
    virtual void grantGood(const std::string& goodCode, int32_t quantity, const std::string& transactionId) = 0;
    virtual void removeGood(const std::string& goodCode, int32_t quantity, const std::string& transactionId) = 0;
    virtual bool hasSufficientAmountForTransactionWithId(const std::string& transactionId) = 0;

    // Incentives.
    virtual void prepareIncentive(const std::string& item, const std::string& xData,
                                  CallBackTable::Callback callBack) = 0;
    // Has the same parameters as prepareIncentive, so mixing up the two calls compiles without
    // complaint.
    virtual void applyIncentive(const std::string& item, const std::string& xData,
                                CallBackTable::Callback callBack) = 0;
};

} // namespace qdk
