/*
 * Implements the store's service interface on top of the game's global managers, so code written
 * against IStoreServices need not name them. The class declares no data members: what it reads and
 * changes lives in those managers, and separate instances act on the same state.
 */
#pragma once
#include "manager/store/IStoreServices.h"

namespace pondaro {

// The store's services in the running game: the registry's profile, model manager, ad manager
// and social-network manager, and the shared dialog with localised texts.
class GameStoreServices : public IStoreServices {
public:
    void setPurchaseType(const std::string& purchaseType) override;
    double moneySpent() override;
    // The position is part of the key, so asking about one position of a transaction says nothing
    // about another.
    bool isDelivered(const std::string& transactionId, int32_t position) override;
    bool buyCash(double amount, const std::string& transactionId, int32_t position, double money) override;
    bool buyCoins(double amount, const std::string& transactionId, int32_t position, double money) override;
    void completePurchase() override;
    // The callback is handed over by value and runs only if a profile manager exists to take it.
    void whenOnServer(const std::string& transactionId, size_t adjustments, Callback done) override;
    bool finishTransaction(const std::string& transactionId) override;
    void hideAd() override;
    void alert(const std::string& title, const std::string& text, const std::string& button) override;
    void confirm(const std::string& title, const std::string& text, const std::string& first, const std::string& second,
                 Callback onFirst, Callback onSecond) override;
    bool retryInternet(Callback onRetry, Callback onCancel) override;
    std::string qid() override;
    // Either callback may be empty; onReply gets just the response body.
    void quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version, double price,
                      std::function<void(const std::string& body)> onReply, Callback onFailure) override;
    void trackPurchaseReceipt(const std::string& receipt) override;
    void contactCS() override;
};

} // namespace pondaro
