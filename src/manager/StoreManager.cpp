/*
 * Drives purchases between the SDK's economy module and the game's own services. A purchase goes
 * out through economy_ and its outcome comes back later through the delegate handlers, where
 * deliver() turns a paid purchase into cash or coin grants. Grants are identified by transaction
 * id and index, and the economy is told that a purchase is finished only after the server holds
 * them. endPurchase() is where the flows meet when the screen may go on. economy_ may be null,
 * which leaves the store closed, and callbacks that can outlast this object check a watch taken
 * from alive_ before they touch it.
 */
#include "manager/StoreManager.h"

#include <cmath>
#include <limits>

#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/store/GameStoreServices.h"
#include "objects/economy/Campaign.h"
#include "objects/economy/Catalog.h"
#include "objects/economy/EconomyErrorCode.h"
#include "objects/economy/Item.h"
#include "objects/economy/Purchase.h"
#include "objects/economy/RealMoneyPurchase.h"
#include "objects/economy/TransactionRecord.h"
#include "pellix/debug/Debug.h"
#include "platform/JsonWriter.h"
#include "platform/ScriptValue.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "qdk/Qdk.h"
#include "qdk/economy/EconomyManagerImplementation.h"
#include "qdk/economy/IEconomyManager.h"

namespace pondaro {

namespace {

using Json = nlohmann::ordered_json;

// Returns null both for a missing member and for a value that is not an object, so callers can
// pass any payload unchecked. The pointer leads into o and is valid only as long as o is. A member
// holding JSON null still gives a non-null pointer.
const Json* memberOf(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// The economy module of the SDK; none when the SDK is not plugged in (the store stays closed).
std::shared_ptr<qdk::IEconomyManager> sdkEconomy() { return qdk::Qdk::initialized() ? qdk::Qdk::economy() : nullptr; }

} // namespace

// Delegates to the constructor below, so start() has already run when the cheat codes are
// registered. Each code captures its mode by value because it is used long after the loop variable
// is gone, and it does not refer to this store.
StoreManager::StoreManager(std::string snid)
    : StoreManager(std::move(snid), std::make_shared<GameStoreServices>(), sdkEconomy()) {
    // Debug builds: "store approve", "store cancel"... choose the desktop sandbox's next answers.
    for (const auto& mode : platform::SdkEconomyHandler::modes())
        pellix::Debug::registCheatCode("store " + mode,
                                       [mode] { platform::SdkEconomyHandler::setPurchaseModeOverride(mode); });
}

// Takes its services and economy from outside, and the economy may be null. start() comes last
// because it hands *this to the economy as delegate, so the members that the handlers use must be
// in place by then.
StoreManager::StoreManager(std::string snid, std::shared_ptr<IStoreServices> services,
                           std::shared_ptr<qdk::IEconomyManager> economy)
    : snid_(std::move(snid)), services_(std::move(services)), economy_(std::move(economy)),
      log_(qdk::Logger::getLogger<StoreManager>()) {
    start();
}

StoreManager::~StoreManager() = default;

void StoreManager::start() {
    log_->debug("Initializing TARVO");
    if (!economy_) {
        log_->error("The SDK is not there: the store stays closed.");
        return;
    }
    // The app id is kept as text. Without a leading number the result is NaN, which is passed on
    // as 0 instead of being converted.
    const double appId = platform::script::parseLeadingInt(GlobalValue::qAppLiveId);
    // The delegate is registered before startup() is called, so there is already a receiver for
    // whatever the startup sets off.
    economy_->initializeWithDelegate(*this, std::isnan(appId) ? 0 : platform::script::toInt32(appId), GlobalValue::sku,
                                     GlobalValue::version, qdk::EconomyManagerImplementation::ECONOMY_MODE_FULL_ECONOMY,
                                     GlobalValue::hmac);
    startup();
}

void StoreManager::startup() {
    auto alive = alive_.watch();
    // Both callbacks may run after this store is destroyed, so they hold the watch by value and
    // test it before using this.
    economy_->startupWithSnid3(
        snid_,
        [this, alive](const Json&) {
            if (alive) log_->debug("TARVO cache available.");
        },
        [this, alive](const Json& payload) {
            if (alive) onStartupResult(payload);
        });
}

// Keeps the new id even without an economy. With one, only the startup is repeated; the delegate
// and app settings from start() stay as they are.
void StoreManager::resetSnid(const std::string& snid) {
    snid_ = snid;
    if (economy_) startup();
}

// Only logs the outcome. A failed startup does not close the store or change any member.
void StoreManager::onStartupResult(const Json& payload) {
    const Json* code = memberOf(payload, "errorCode");
    double n = 0;
    if (code) n = platform::script::parseLeadingInt(code->is_string() ? code->get<std::string>() : textOf(code));
    const int32_t value = std::isnan(n) ? 0 : platform::script::toInt32(n);
    // Success needs a code that is present and reads as zero, as the number 0 or the text "0". A
    // missing code leaves n at 0 and an unreadable one such as "abc" leaves value at 0, so the
    // other two tests keep both from passing as success.
    if (code && value == 0 && !std::isnan(n)) {
        log_->debug("TARVO initialization complete");
        return;
    }
    log_->debug("TARVO initialization error: " + EconomyErrorCode::getDisplayValue(value) +
                ", message: " + textOf(memberOf(payload, "errorMsg")));
}

// Gives nothing in three cases: no economy, no such item, or an item that cannot be read. error is
// written only in the last, so a caller that starts with an empty string can tell an unreadable
// item from an absent one. A null error is allowed.
std::optional<Item> StoreManager::getItemWithSku(const std::string& sku, std::string* error) {
    if (!economy_) return std::nullopt;
    auto text = economy_->itemWithSku(sku);
    if (!text) return std::nullopt;
    std::string why;
    auto item = Item::parse(*text, &why);
    if (!item && error) *error = "The economy's item of SKU '" + sku + "' cannot be read: " + why;
    return item;
}

// Follows the same rule for error as getItemWithSku(); purchase() depends on it to choose its
// message.
std::optional<Item> StoreManager::getItemWithCode(const std::string& code, std::string* error) {
    if (!economy_) return std::nullopt;
    auto text = economy_->itemWithCode(code);
    if (!text) return std::nullopt;
    std::string why;
    auto item = Item::parse(*text, &why);
    if (!item && error) *error = "The economy's item '" + code + "' cannot be read: " + why;
    return item;
}

// Every failure gives an empty list, so callers cannot tell it from an empty catalog; the
// difference is only in the log.
std::vector<Item> StoreManager::getAvailableItems() {
    if (!economy_) return {};
    auto text = economy_->catalog();
    if (!text) {
        log_->error("The economy has no catalog yet: the store shows no items.");
        return {};
    }
    std::string why;
    auto catalog = Catalog::parse(*text, &why);
    if (!catalog) {
        log_->error("The economy's catalog cannot be read: " + why);
        return {};
    }
    return catalog->items().value_or(std::vector<Item>{});
}

// The purchase type is set before anything can fail, so that a failure ends the flow under the
// right type. On success nothing is ended here: the result arrives later through handlePurchase()
// or one of the onPurchase handlers.
void StoreManager::purchaseItem(const Item& item, int32_t qty, const std::string& purchaseType) {
    services_->setPurchaseType(purchaseType);
    if (!economy_) return failPurchase("The SDK is not there: no purchase can start.");
    economy_->purchaseItem(item.toJSONString(), static_cast<uint32_t>(qty));
}

void StoreManager::purchase(const std::string& code, int32_t qty, const std::string& purchaseType) {
    std::string error;
    auto item = getItemWithCode(code, &error);
    if (!item) {
        // purchaseItem() normally sets the type, but it is not reached on this path, so it is set
        // here before the flow ends.
        services_->setPurchaseType(purchaseType);
        return failPurchase(error.empty() ? "The economy has no item '" + code + "' to purchase." : error);
    }
    purchaseItem(*item, qty, purchaseType);
}

// Offers the first item of the promotion campaign: it sends the item's code and price to the risk
// check, and onRiskReply() starts the purchase if the check allows it.
void StoreManager::purchasePromotionProduct() {
    // In force from the start, so every end of the flow reopens the promotion screen.
    services_->setPurchaseType(PROMOTION_PURCHASE);
    if (!economy_) return failPurchase("The SDK is not there: no purchase can start.");
    // Stays empty when the economy has no such campaign, which then ends quietly like a campaign
    // without items. Only a campaign that cannot be read shows the player an alert.
    std::optional<Campaign> campaign;
    if (auto text = economy_->campaignWithCode(PROMOTION_CAMPAIGN)) {
        std::string why;
        campaign = Campaign::parse(*text, &why);
        if (!campaign) return failPurchase("The promotion campaign cannot be read: " + why);
    }
    // Points into campaign, which is gone when this method returns. The code and price are
    // therefore copied into locals before the asynchronous call.
    const Item* first = nullptr;
    if (campaign && campaign->items() && !campaign->items()->empty()) first = &campaign->items()->front();
    if (!first || !first->adjustments() || first->adjustments()->empty()) {
        log_->debug("No items for campaign.");
        endPurchase();
        return;
    }
    const std::string productId = first->code().value_or("");
    // A missing price is sent as NaN so that it is not mistaken for a real price of 0.
    const double price = first->price() ? first->price()->price() : std::numeric_limits<double>::quiet_NaN();
    auto alive = alive_.watch();
    services_->quarnRiskApi(
        services_->qid(), productId, "1.0", price,
        [this, alive, productId](const std::string& body) {
            if (alive) onRiskReply(body, productId);
        },
        [this, alive] {
            if (!alive) return;
            // The retry prompt can outlast this callback, so its own handlers get a watch too.
            // Retrying runs the whole method again and reads the campaign afresh.
            auto again = alive_.watch();
            bool shown = services_->retryInternet(
                [this, again] {
                    if (again) purchasePromotionProduct();
                },
                [this, again] {
                    if (again) endPurchase();
                });
            // Without a prompt there is no choice for the player to make, so the flow is ended
            // here instead of being left open.
            if (!shown) endPurchase();
        });
}

// Has three outcomes: an unreadable reply fails the purchase, an allowed one starts it for a
// quantity of 1, and any other reply offers the player contact with support.
void StoreManager::onRiskReply(const std::string& body, const std::string& productId) {
    std::string why;
    auto reply = platform::parseJsonStrict(body, &why);
    if (!reply || !reply->is_object())
        return failPurchase("The purchase risk check answered no JSON object: " + (reply ? "another value" : why));
    const Json* allow = memberOf(*reply, "allow");
    // Only true or a number equal to 1 allows the purchase. {"allow": "1"}, {"allow": 2} and a
    // reply without the member are all refusals.
    const bool allowed =
        allow && ((allow->is_boolean() && allow->get<bool>()) || (allow->is_number() && allow->get<double>() == 1));
    if (allowed) {
        purchase(productId, 1, PROMOTION_PURCHASE);
        return;
    }
    auto alive = alive_.watch();
    // The flow is ended right after this call, whatever the player answers. Accepting leads to
    // popCSTicketCreationForm(), which ends it as well, so completePurchase() has to accept a
    // second call. Declining needs no handler.
    services_->confirm(
        "", "$PurchaseRiskFail", "$OK", "$Cancel",
        [this, alive] {
            if (alive) popCSTicketCreationForm();
        },
        nullptr);
    endPurchase();
}

void StoreManager::popCSTicketCreationForm() {
    services_->contactCS();
    endPurchase();
}

void StoreManager::endPurchase() { services_->completePurchase(); }

// The detailed text goes only to the log; the player sees a general message. This also ends the
// flow, so callers return straight after it.
void StoreManager::failPurchase(const std::string& error) {
    log_->error(error);
    services_->alert("$Warning", "$PurchaseFail", "$OK");
    endPurchase();
}

// Gives the amount that a purchase adds to the money spent, or 0 if the price is missing, in
// another currency, negative or not finite. The finite test is needed besides the sign test
// because NaN < 0 is false. The purchase itself still goes ahead.
double StoreManager::countedPrice(const Item& item) {
    const auto& price = item.price();
    const std::string code = item.code().value_or("");
    if (!price || price->currencyCode() != SPENDING_CURRENCY || !std::isfinite(price->price()) || price->price() < 0) {
        log_->warn("The price of '" + code + "' is not a finite amount in " + SPENDING_CURRENCY +
                   ": it does not count toward the money spent.");
        return 0;
    }
    return price->price();
}

void StoreManager::handlePurchase(const RealMoneyPurchase& purchase, const Json&) { deliver(purchase); }

// May run several times for one purchase, so each step has to bear repetition. Leaving before
// finishPurchase() keeps the purchase open.
void StoreManager::deliver(const RealMoneyPurchase& purchase) {
    const std::string sku = purchase.itemSku().value_or("");
    log_->debug("Successful purchase of '" + sku + "'");
    const std::string transaction = purchase.transactionIdentifier().value_or("");
    // Grants are recorded under the transaction id, so without one a repeated delivery could not
    // be recognised.
    if (transaction.empty())
        return failPurchase("The delivered purchase of '" + sku + "' has no transaction id: it is not finished.");
    // Grants for this id were already handled and the flow was ended by the earlier delivery, so
    // there is nothing to do but wait for the server.
    if (settling_.count(transaction)) {
        log_->debug("The purchase " + transaction + " was delivered again while its grants are being saved.");
        return;
    }
    std::string error;
    auto item = getItemWithSku(sku, &error);
    if (!item)
        return failPurchase(error.empty()
                                ? "The catalog has no item of SKU '" + sku + "': the purchase is not finished."
                                : error + ": the purchase is not finished.");
    const auto& adjustments = item->adjustments();
    // An item without adjustments counts as zero grants: the loop is skipped, nothing is missing
    // and the purchase still goes on to be finished.
    const size_t count = adjustments ? adjustments->size() : 0;
    // Each grant once, whether delivered first, twice in a row or again after a restart; the
    // transaction's money is counted with its first grant.
    const double money = countedPrice(*item);
    // granted means that something new was made in this call; missing means that a grant was
    // neither made now nor recorded earlier. If grant 0 was delivered before a restart and grant 1
    // is made now, granted is true and missing stays false.
    bool granted = false, missing = false;
    for (size_t i = 0; i < count; ++i) {
        const auto& a = (*adjustments)[i];
        const double amount = platform::script::truncate(a.amount());
        // Any code other than CASH, even an absent one, is paid out in coins. The index is part of
        // the grant's identity, so the adjustments must keep their order between deliveries.
        const bool made = a.code().value_or("") == CASH ? services_->buyCash(amount, transaction, int32_t(i), money)
                                                        : services_->buyCoins(amount, transaction, int32_t(i), money);
        granted = granted || made;
        missing = missing || (!made && !services_->isDelivered(transaction, int32_t(i)));
    }
    // Checked only when something new was granted, as a repeated delivery adds no money. Spending
    // exactly the threshold does not hide the ads.
    if (granted && services_->moneySpent() > GlobalValue::thresholdForHidingAd) services_->hideAd();
    // The screen goes on now: the grants are in the profile and saved at once. The economy hears
    // that the purchase is finished only once the server holds them, whenever that is.
    endPurchase();
    // Returns before the id enters settling_, so the next delivery is not turned away and can make
    // the missing grant.
    if (missing) {
        log_->warn("A grant of purchase " + transaction + " was not made: it stays unfinished and comes back.");
        return;
    }
    // Must come before whenOnServer(): if the callback ran at once, a later insert would leave the
    // id in the set and block further deliveries.
    settling_.insert(transaction);
    auto alive = alive_.watch();
    // The receipt, the id and the purchase's text are copied because the callback may run after
    // the purchase reference has gone.
    const std::optional<std::string> receipt = purchase.receiptData();
    services_->whenOnServer(transaction, count, [this, alive, transaction, receipt, text = purchase.toJSONString()] {
        if (!alive) return;
        // Released first, so a later delivery of the same purchase is handled again. In the test
        // that follows, finishTransaction() must stay on the left: with the operands swapped, a
        // purchase without a receipt would never have its transaction finished.
        settling_.erase(transaction);
        // The receipt goes out once: when this finishes the transaction, on its first delivery or
        // on its delivery again after a restart.
        if (services_->finishTransaction(transaction) && receipt) services_->trackPurchaseReceipt(*receipt);
        if (economy_) economy_->finishPurchase(text);
    });
}

// Only an unreadable purchase has a flow waiting on it, so only that one alerts the player and
// ends the flow; other handlers' errors are just logged.
void StoreManager::onMalformedPayload(const std::string& handler, const std::string& error, const Json&) {
    if (handler == "handlePurchase")
        return failPurchase("The delivered purchase cannot be read (" + error + "): it is not finished.");
    log_->error(handler + ": " + error);
}

// Cancelling was the player's own choice, so the flow ends without an alert.
void StoreManager::onPurchaseCancel(const Json& payload) {
    const Json& data = getReturnData(payload);
    log_->debug("the user canceled the purchase for '" + textOf(memberOf(data, "itemSku")) +
                "', reason:" + textOf(memberOf(data, "errorMsg")));
    endPurchase();
}

void StoreManager::onPurchaseError(const Json& payload) {
    const Json& data = getReturnData(payload);
    // The SKU is read from the unwrapped data, while getErrorMessage() is given the whole payload.
    log_->warn("Failure purchasing '" + textOf(memberOf(data, "itemSku")) +
               "', message: " + getErrorMessage(payload).value_or(""));
    services_->alert("$Warning", "$PurchaseFail", "$OK");
    endPurchase();
}

// Ends the flow like an error, but with a different message.
void StoreManager::onPurchaseWarning(const Json&) {
    services_->alert("$Warning", "$PurchaseWarningFail", "$OK");
    endPurchase();
}

// Nothing is done on these three events: grants and finishing are driven by deliver() and its
// server callback.
void StoreManager::onPurchaseFinished(const Purchase&, const Json&) {}
void StoreManager::onTransactionWarning(const TransactionRecord&, const Json&) {}
void StoreManager::onTransactionFinished(const TransactionRecord&, const Json&) {}

// This handler and those below only write to the log; they neither end a purchase nor change any
// state.
void StoreManager::onTransactionFailed(const TransactionRecord&, const Json&) {
    log_->debug("Unimplemented method called: onTransactionFailed");
}
void StoreManager::onRestoreNonConsumablePurchasesInitiated() {
    log_->debug("Unimplemented method called: onRestoreNonConsumablePurchasesInitiated");
}
void StoreManager::onRestoreNonConsumablePurchasesError(std::optional<int64_t>, const Json&) {
    log_->debug("Unimplemented method called: onRestoreNonConsumablePurchasesError");
}
void StoreManager::onSyncTimeout() { log_->debug("Unimplemented method called: onSyncTimeout"); }
void StoreManager::onSync(bool, const Json&) { log_->debug("Unimplemented method called: onSync"); }

} // namespace pondaro
