#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pondaro {

// What the store needs of the rest of the game: the profile, the saved state, ads, dialogs
// and the social-network manager's web posts. Dialog texts are localisation ids.
class IStoreServices {
public:
    using Callback = std::function<void()>;
    virtual ~IStoreServices() = default;
    // The money spent in total (hiding the ads above a threshold).
    virtual double moneySpent() = 0;

    // The profile.
    virtual void setPurchaseType(const std::string& purchaseType) = 0;
    // A grant is named by the economy's transaction id and the adjustment's position in the
    // item's list; the profile applies each once, so a purchase delivered again (twice in a row,
    // or after a restart) never grants twice. The first grant of a transaction also counts `money`
    // toward the money spent. A buy answers whether it granted; the grant is saved at once.
    virtual bool isDelivered(const std::string& transactionId, int32_t position) = 0;
    virtual bool buyCash(double amount, const std::string& transactionId, int32_t position, double money) = 0;
    virtual bool buyCoins(double amount, const std::string& transactionId, int32_t position, double money) = 0;
    virtual void completePurchase() = 0;
    // done runs once every one of the transaction's adjustments is credited and in a copy the
    // server acknowledged: at once, or when a save lands (also the save of another device's copy
    // that a conflict gave the grants again). Never while the grants are on the device only.
    virtual void whenOnServer(const std::string& transactionId, size_t adjustments, Callback done) = 0;
    // The transaction is finished with the economy: answers whether it was unfinished until
    // now, credited in this profile (its receipt is then due).
    virtual bool finishTransaction(const std::string& transactionId) = 0;

    virtual void hideAd() = 0;
    virtual void alert(const std::string& title, const std::string& text, const std::string& button) = 0;
    virtual void confirm(const std::string& title, const std::string& text, const std::string& first,
                         const std::string& second, Callback onFirst, Callback onSecond) = 0;
    // False when the dialog cannot be shown (the network flag is off).
    virtual bool retryInternet(Callback onRetry, Callback onCancel) = 0;

    virtual std::string qid() = 0;
    // The purchase risk check: onReply with the reply body, onFailure on a network failure.
    virtual void quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version,
                              double price, std::function<void(const std::string& body)> onReply,
                              Callback onFailure) = 0;
    virtual void trackPurchaseReceipt(const std::string& receipt) = 0;
    virtual void contactCS() = 0;
};

} // namespace pondaro
