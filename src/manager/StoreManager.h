#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "manager/store/GameEconomyDelegate.h"
#include "manager/store/IStoreServices.h"
#include "platform/LivenessToken.h"

namespace qdk {
class IEconomyManager;
class LogLogger;
} // namespace qdk

namespace pondaro {

class Item;

// The game's one economy delegate and its store: starts the economy for the login's
// social-network id, looks items up for the store screens, starts real-money purchases and
// turns a delivered purchase into cash or coins. A delivery is finished with the economy only
// once a copy the server acknowledged holds its grants; until then it stays unfinished and comes
// back (the screen does not wait for that).
class StoreManager : public GameEconomyDelegate {
public:
    static inline const std::string CASH = "cash";
    static inline const std::string COIN = "coin";
    static inline const std::string CASH_COINS_PURCHASE = "cashCoins_purchase";
    static inline const std::string PROMOTION_PURCHASE = "promotion_purchase";
    static inline const std::string PROMOTION_CAMPAIGN = "com.quarn.pd.campaign.progressive";
    // Only prices in this currency count toward the money spent.
    static inline const std::string SPENDING_CURRENCY = "USD";

    // With the game's own services and the SDK's economy module.
    explicit StoreManager(std::string snid);
    StoreManager(std::string snid, std::shared_ptr<IStoreServices> services,
                 std::shared_ptr<qdk::IEconomyManager> economy);
    ~StoreManager() override;

    const std::string& snId() const { return snid_; }
    void resetSnid(const std::string& snid);

    // Absent when the module has no such item; a malformed answer also gives absent, with the
    // error set.
    std::optional<Item> getItemWithSku(const std::string& sku, std::string* error = nullptr);
    std::optional<Item> getItemWithCode(const std::string& code, std::string* error = nullptr);
    // The catalog's items in catalog order; none (and an error logged) before the economy has a
    // catalog or when its text is malformed.
    std::vector<Item> getAvailableItems();

    void purchaseItem(const Item& item, int32_t qty, const std::string& purchaseType = CASH_COINS_PURCHASE);
    void purchase(const std::string& code, int32_t qty, const std::string& purchaseType = CASH_COINS_PURCHASE);
    void purchasePromotionProduct();
    void popCSTicketCreationForm();

    void onPurchaseCancel(const Json& payload) override;
    void onTransactionFailed(const TransactionRecord& transaction, const Json& payload) override;
    void onTransactionWarning(const TransactionRecord& transaction, const Json& payload) override;
    void onTransactionFinished(const TransactionRecord& transaction, const Json& payload) override;
    void onRestoreNonConsumablePurchasesInitiated() override;
    void onRestoreNonConsumablePurchasesError(std::optional<int64_t> code, const Json& payload) override;
    void onPurchaseWarning(const Json& payload) override;
    void onPurchaseError(const Json& payload) override;
    void handlePurchase(const RealMoneyPurchase& purchase, const Json& payload) override;
    void onPurchaseFinished(const Purchase& purchase, const Json& payload) override;
    void onSyncTimeout() override;
    void onSync(bool synced, const Json& payload) override;

    using GameEconomyDelegate::getErrorCode;
    using GameEconomyDelegate::getErrorMessage;
    using GameEconomyDelegate::getReturnData;

protected:
    void onMalformedPayload(const std::string& handler, const std::string& error, const Json& payload) override;

private:
    void start();
    void startup();
    void onStartupResult(const Json& payload);
    // Logs the error, tells the player the purchase failed and ends it.
    void failPurchase(const std::string& error);
    // The item's price as it counts toward the money spent (0, logged, when it does not).
    double countedPrice(const Item& item);
    // Grants a delivered purchase once, gives the screen back at once, and finishes the purchase
    // with the economy once the server holds its grants.
    void deliver(const RealMoneyPurchase& purchase);
    void onRiskReply(const std::string& body, const std::string& productId);
    void endPurchase();

    std::string snid_;
    std::shared_ptr<IStoreServices> services_;
    std::shared_ptr<qdk::IEconomyManager> economy_;
    std::shared_ptr<qdk::LogLogger> log_;
    // Deliveries waiting for the server to hold their grants: a second delivery of one of them
    // meanwhile is left to the first.
    std::set<std::string> settling_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
