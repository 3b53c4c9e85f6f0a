/*
 * Translates the economy interface into native calls, one per method, with the arguments passed on
 * in a fixed order. call adds the prefix and goes through Qdk::callNative; text, boolean and
 * integer convert the immediate return value, while oneShot registers a callback whose id is sent
 * along so that the answer can arrive through the callback table. No economy data is cached here,
 * and the stub switch is not consulted, so the methods reach the native side whenever Qdk is
 * initialised.
 */
#include "qdk/economy/EconomyManagerImplementation.h"

#include <cmath>

#include "qdk/Qdk.h"
#include "qdk/economy/EconomyDelegate.h"
#include "qdk/util/NativeResult.h"

namespace qdk {

using platform::NativeValue;

// The table is looked up once, here; the module must not be used after that table has been
// replaced.
EconomyManagerImplementation::EconomyManagerImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void EconomyManagerImplementation::initialize() { call("initialize"); }

// The single way out to the native side for this class. It throws std::logic_error when the
// context is not open, and none of the methods below catch that.
NativeValue EconomyManagerImplementation::call(const std::string& op, const std::vector<NativeValue>& args) {
    return Qdk::callNative(PREFIX + op, args);
}

// The optional comes straight from NativeResult::text, so callers must handle an empty one before
// using the string.
std::optional<std::string> EconomyManagerImplementation::text(const std::string& op,
                                                              const std::vector<NativeValue>& args) {
    return NativeResult::text(call(op, args));
}

bool EconomyManagerImplementation::boolean(const std::string& op, const std::vector<NativeValue>& args) {
    return NativeResult::boolean(call(op, args));
}

int32_t EconomyManagerImplementation::integer(const std::string& op, const std::vector<NativeValue>& args) {
    // Only a whole number that fits in 32 bits counts; anything else reads 0 rather than wrapping.
    NativeValue v = call(op, args);
    if (!v.is_number()) return 0;
    double d = v.get<double>();
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined. 42.0 gives 42; 12.5 fails since trunc gives 12; 2147483648 is one above the limit
    // and gives 0.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0) return 0;
    return static_cast<int32_t>(d);
}

// Registers with the default autoremove, so the entry goes after its first successful run. The
// prefix and op form the name, and the table's serial makes two pending requests of the same op
// distinct.
std::string EconomyManagerImplementation::oneShot(CallBackTable::Callback callback, const std::string& op) {
    return callbacks_.registerCallBack(std::move(callback), PREFIX + op);
}

// Only the ids leave with this call and the delegate is not kept, so the caller must keep it alive
// for as long as events should reach its handlers.
void EconomyManagerImplementation::initializeWithDelegate(const EconomyDelegate& delegate, int32_t gameID,
                                                          int32_t gameSkuID, const std::string& version,
                                                          const std::string& featureMode,
                                                          const std::string& receiptKey) {
    call("initializeWithDelegate", {delegate.CallBacks(), gameID, gameSkuID, version, featureMode, receiptKey});
}

void EconomyManagerImplementation::initializeWithDelegateAndroid(const EconomyDelegate& delegate, int32_t gameID,
                                                                 int32_t gameSkuID, const std::string& version,
                                                                 const std::string& featureMode,
                                                                 const std::string& installationSource,
                                                                 const std::string& receiptKey) {
    // Same native operation as above, with seven arguments instead of six: installationSource goes
    // in before receiptKey, so receiptKey moves from the sixth place to the seventh.
    call("initializeWithDelegate",
         {delegate.CallBacks(), gameID, gameSkuID, version, featureMode, installationSource, receiptKey});
}

// Two one-shot answers belong to one start. The returned bool is only the immediate reply; the
// blocks run when the status events with their ids arrive.
bool EconomyManagerImplementation::startupWithSnid3(const std::string& snID,
                                                    CallBackTable::Callback cacheAvailableBlock,
                                                    CallBackTable::Callback startupResultBlock) {
    // Both ids must exist before the call, which carries them. With the serial at 9, this id ends
    // in 9 and the next in 10.
    std::string cache = callbacks_.registerCallBack(std::move(cacheAvailableBlock), PREFIX + "cacheAvailableBlock");
    std::string result = callbacks_.registerCallBack(std::move(startupResultBlock), PREFIX + "startupResultBlock");
    return boolean("startupWithSnid3", {snID, cache, result});
}

bool EconomyManagerImplementation::startupWithSnid5(const std::string& snID, const std::string& snUID,
                                                    const std::string& token,
                                                    CallBackTable::Callback cacheAvailableBlock,
                                                    CallBackTable::Callback startupResultBlock) {
    std::string cache = callbacks_.registerCallBack(std::move(cacheAvailableBlock), PREFIX + "cacheAvailableBlock");
    std::string result = callbacks_.registerCallBack(std::move(startupResultBlock), PREFIX + "startupResultBlock");
    return boolean("startupWithSnid5", {snID, snUID, token, cache, result});
}

// The three intervals go on unchanged, without conversion of units, so the caller must use the
// unit the native side expects.
void EconomyManagerImplementation::startSyncTimerWithPlayerDataInterval(double playerDataSyncInterval,
                                                                        double fullSyncInterval,
                                                                        double timeoutInterval) {
    call("startSyncTimerWithPlayerDataInterval", {playerDataSyncInterval, fullSyncInterval, timeoutInterval});
}

void EconomyManagerImplementation::stopSyncTimer() { call("stopSyncTimer"); }
void EconomyManagerImplementation::close() { call("close"); }
bool EconomyManagerImplementation::hasStarted() { return boolean("hasStarted"); }
bool EconomyManagerImplementation::offlineModeAvailable() { return boolean("offlineModeAvailable"); }
void EconomyManagerImplementation::clearAllData() { call("clearAllData"); }
void EconomyManagerImplementation::clearLocalTransactionHistory() { call("clearLocalTransactionHistory"); }
// Takes a string, while getTestEnvironment reads a whole number; this class does not map one to
// the other.
void EconomyManagerImplementation::setUseTestEnvironment(const std::string& testEnvironment) {
    call("setUseTestEnvironment", {testEnvironment});
}
int32_t EconomyManagerImplementation::getTestEnvironment() { return integer("getTestEnvironment"); }
void EconomyManagerImplementation::setDeveloperMode(bool developerMode) { call("setDeveloperMode", {developerMode}); }
// The time is passed on as text without being parsed; its format is for the caller to get right.
void EconomyManagerImplementation::setClientTime(const std::string& time) { call("setClientTime", {time}); }
void EconomyManagerImplementation::setUseCurrentClientTime(bool useCurrentTime) {
    call("setUseCurrentClientTime", {useCurrentTime});
}
void EconomyManagerImplementation::setOverrideApiUrl(const std::string& overrideApiUrl) {
    call("setOverrideApiUrl", {overrideApiUrl});
}
std::optional<std::string> EconomyManagerImplementation::locale() { return text("locale"); }
// The SKUs travel as one string in the form the caller gives; it is not split or rewritten here.
void EconomyManagerImplementation::setStoreKitItemSKUS(const std::string& itemSkus) {
    call("setStoreKitItemSKUS", {itemSkus});
}

// Answers through the callback only. catalog() below is a separate, immediate call, and nothing
// here makes it wait for this fetch.
void EconomyManagerImplementation::fetchCatalogWithBlock(CallBackTable::Callback callBack) {
    call("fetchCatalogWithBlock", {oneShot(std::move(callBack), "fetchCatalogWithBlock")});
}
void EconomyManagerImplementation::fetchCurrenciesAndGoodsWithBlock(CallBackTable::Callback callBack) {
    call("fetchCurrenciesAndGoodsWithBlock", {oneShot(std::move(callBack), "fetchCurrenciesAndGoodsWithBlock")});
}
// This and the lookups below ask the native side each time and return its text undecoded; a caller
// that wants single fields must parse it.
std::optional<std::string> EconomyManagerImplementation::catalog() { return text("catalog"); }
std::optional<std::string> EconomyManagerImplementation::goods() { return text("goods"); }
std::optional<std::string> EconomyManagerImplementation::goodWithCode(const std::string& code) {
    return text("goodWithCode", {code});
}
std::optional<std::string> EconomyManagerImplementation::goodsOfType(const std::string& type) {
    return text("goodsOfType", {type});
}
std::optional<std::string> EconomyManagerImplementation::itemWithSku(const std::string& sku) {
    return text("itemWithSku", {sku});
}
std::optional<std::string> EconomyManagerImplementation::itemWithCode(const std::string& code) {
    return text("itemWithCode", {code});
}
std::optional<std::string> EconomyManagerImplementation::itemWithSkuAndVariantCode(const std::string& sku,
                                                                                   const std::string& code) {
    return text("itemWithSkuAndVariantCode", {sku, code});
}
std::optional<std::string> EconomyManagerImplementation::categoryWithCode(const std::string& code) {
    return text("categoryWithCode", {code});
}
std::optional<std::string> EconomyManagerImplementation::campaignWithCode(const std::string& code) {
    return text("campaignWithCode", {code});
}

// Prices stay strings, so no rounding happens on the way. The quantity is unsigned: a negative int
// passed by a caller wraps to a large number, for example -1 to 4294967295.
void EconomyManagerImplementation::purchaseItemWithSku(const std::string& sku, const std::string& price,
                                                       const std::string& localizedPrice, uint32_t quantity) {
    call("purchaseItemWithSku", {sku, price, localizedPrice, quantity});
}
void EconomyManagerImplementation::purchaseItem(const std::string& item, uint32_t quantity) {
    call("purchaseItem", {item, quantity});
}
void EconomyManagerImplementation::finishPurchase(const std::string& purchase) { call("finishPurchase", {purchase}); }
void EconomyManagerImplementation::fetchPlayerDetailsWithBlock(CallBackTable::Callback callBack) {
    call("fetchPlayerDetailsWithBlock", {oneShot(std::move(callBack), "fetchPlayerDetailsWithBlock")});
}
void EconomyManagerImplementation::restoreNonConsumablePurchases() { call("restoreNonConsumablePurchases"); }

std::optional<std::string> EconomyManagerImplementation::virtualCurrencies() { return text("virtualCurrencies"); }
std::optional<std::string> EconomyManagerImplementation::virtualBalances() { return text("virtualBalances"); }
std::optional<std::string> EconomyManagerImplementation::virtualBalanceForCurrency(const std::string& currencyCode) {
    return text("virtualBalanceForCurrency", {currencyCode});
}
std::optional<std::string> EconomyManagerImplementation::currencyWithCode(const std::string& currencyCode) {
    return text("currencyWithCode", {currencyCode});
}
// A result of 0 covers both a count of zero and a reply that is not a whole 32-bit number, so it
// does not prove that the good is absent.
int32_t EconomyManagerImplementation::quantityInInventoryForGoodCode(const std::string& goodCode) {
    return integer("quantityInInventoryForGoodCode", {goodCode});
}
std::optional<std::string> EconomyManagerImplementation::fullInventory() { return text("fullInventory"); }
bool EconomyManagerImplementation::shouldOfferForPurchase(const std::string& item) {
    return boolean("shouldOfferForPurchase", {item});
}
std::optional<std::string> EconomyManagerImplementation::playerMessages() { return text("playerMessages"); }
std::optional<std::string> EconomyManagerImplementation::playerMessagesWithAcknowledged(bool acknowledged) {
    return text("playerMessagesWithAcknowledged", {acknowledged});
}
std::optional<std::string> EconomyManagerImplementation::playerMessageWithCode(const std::string& code) {
    return text("playerMessageWithCode", {code});
}
bool EconomyManagerImplementation::hasUnacknowledgedPlayerMessages() {
    return boolean("hasUnacknowledgedPlayerMessages");
}
// Replies at once, with no callback. checkpoint stays last, also in the reward, spend and exchange
// calls below, which have no currency code.
std::optional<std::string> EconomyManagerImplementation::purchaseVirtualItem(const std::string& item,
                                                                             const std::string& currencyCode,
                                                                             int32_t quantity,
                                                                             const std::string& checkpoint) {
    // The native name has a lower-case i.
    return text("purchaseVirtualitem", {item, currencyCode, quantity, checkpoint});
}
std::optional<std::string> EconomyManagerImplementation::rewardVirtualItem(const std::string& item, int32_t quantity,
                                                                           const std::string& checkpoint) {
    return text("rewardVirtualItem", {item, quantity, checkpoint});
}
std::optional<std::string> EconomyManagerImplementation::spendVirtualItem(const std::string& item, int32_t quantity,
                                                                          const std::string& checkpoint) {
    return text("spendVirtualItem", {item, quantity, checkpoint});
}
std::optional<std::string> EconomyManagerImplementation::exchangeVirtualItem(const std::string& item, int32_t quantity,
                                                                             const std::string& checkpoint) {
    return text("exchangeVirtualItem", {item, quantity, checkpoint});
}
// The first four arguments match purchaseVirtualItem; the two receiver ids follow after
// checkpoint.
std::optional<std::string>
EconomyManagerImplementation::purchaseVirtualGift(const std::string& item, const std::string& currencyCode,
                                                  int32_t quantity, const std::string& checkpoint,
                                                  const std::string& receiverSnid, const std::string& receiverQid) {
    return text("purchaseVirtualGift", {item, currencyCode, quantity, checkpoint, receiverSnid, receiverQid});
}
// The reply is handed back as text and not stored. This class keeps no record of open
// transactions, so the caller must hold the id and pass it to each later step.
std::optional<std::string> EconomyManagerImplementation::beginTransactionForReason(const std::string& reason,
                                                                                   const std::string& checkpoint) {
    return text("beginTransactionForReason", {reason, checkpoint});
}
// The digit in the name is the number of arguments, as in startupWithSnid3 and startupWithSnid5;
// it tells the two checks apart on the native side, where the operation is chosen by name.
bool EconomyManagerImplementation::hasSufficientAmount3(const std::string& item, const std::string& currencyCode,
                                                        int32_t quantity) {
    return boolean("hasSufficientAmount3", {item, currencyCode, quantity});
}
bool EconomyManagerImplementation::hasSufficientAmount2(const std::string& item, int32_t quantity) {
    return boolean("hasSufficientAmount2", {item, quantity});
}
void EconomyManagerImplementation::commitTransactionWithId(const std::string& transactionId) {
    call("commitTransactionWithId", {transactionId});
}
// Currency amounts are text and are passed on as written, whereas grantGood and removeGood take a
// 32-bit quantity.
void EconomyManagerImplementation::grantVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                                                        const std::string& transactionId) {
    call("grantVirtualCurrency", {currencyCode, amount, transactionId});
}
// The sign is not touched: amount goes out exactly as for grantVirtualCurrency, and only the
// operation name makes it a reduction.
void EconomyManagerImplementation::reduceVirtualCurrency(const std::string& currencyCode, const std::string& amount,
                                                         const std::string& transactionId) {
    call("reduceVirtualCurrency", {currencyCode, amount, transactionId});
}
void EconomyManagerImplementation::grantGood(const std::string& goodCode, int32_t quantity,
                                             const std::string& transactionId) {
    call("grantGood", {goodCode, quantity, transactionId});
}
void EconomyManagerImplementation::removeGood(const std::string& goodCode, int32_t quantity,
                                              const std::string& transactionId) {
    call("removeGood", {goodCode, quantity, transactionId});
}
// Only the id is sent, so the check rests on what the native side already holds for that
// transaction.
bool EconomyManagerImplementation::hasSufficientAmountForTransactionWithId(const std::string& transactionId) {
    return boolean("hasSufficientAmountForTransactionWithId", {transactionId});
}

// The id of the one-shot callback goes last. Arguments are evaluated before call runs, so the
// callback is registered by the time the native side learns its id.
void EconomyManagerImplementation::prepareIncentive(const std::string& item, const std::string& xData,
                                                    CallBackTable::Callback callBack) {
    call("prepareIncentive", {item, xData, oneShot(std::move(callBack), "prepareIncentive")});
}
// Has its own callback and id, separate from those of prepareIncentive; the order of prepare and
// apply is left to the caller.
void EconomyManagerImplementation::applyIncentive(const std::string& item, const std::string& xData,
                                                  CallBackTable::Callback callBack) {
    call("applyIncentive", {item, xData, oneShot(std::move(callBack), "applyIncentive")});
}

} // namespace qdk
