#pragma once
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

    // The profile.
    virtual void setPurchaseType(const std::string& purchaseType) = 0;
    // A grant is named by the economy's transaction id and the adjustment's position in the
    // item's list; the profile applies each once, so a purchase delivered again (twice in a row,
    // or after a restart) never grants twice. A buy answers whether it granted; a grant saves
    // the user blob at once and reports that save's outcome, once, to onSaved.
    using Saved = std::function<void(bool saved)>;
    virtual bool isDelivered(const std::string& transactionId, int32_t position) = 0;
    virtual bool buyCash(double amount, const std::string& transactionId, int32_t position, Saved onSaved) = 0;
    virtual bool buyCoins(double amount, const std::string& transactionId, int32_t position, Saved onSaved) = 0;
    virtual void completePurchase() = 0;
    // Saves the user blob now (a delivery granted before but not yet known to be saved). When the
    // server's copy replaces the device's meanwhile (a conflict sync), onReplaced is called instead
    // of done: the grants may be gone with the device's copy, so the delivery is worth handling again.
    virtual void saveGrants(Saved done, Callback onReplaced) = 0;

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
