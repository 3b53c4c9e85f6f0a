/*
 * Extends Purchase with the store's side of a sale: product id, two prices, receipt texts, a state
 * and a start id. Purchase is the second argument of EconomyRecordOf, which makes the purchase
 * accessors available here too. The values are set at construction and there are no setters.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/Price.h"
#include "objects/economy/Purchase.h"

namespace pondaro {

// A delivered app-store purchase: the purchase's keys, then the store's. The receipt fields
// are secrets: they are handed on, never logged.
class RealMoneyPurchase : public EconomyRecordOf<RealMoneyPurchase, Purchase> {
public:
    // Hides Purchase::TYPE by name only: code that names Purchase::TYPE, or reads TYPE through a
    // Purchase reference, still gets "Purchase".
    static constexpr const char* TYPE = "RealMoneyPurchase";

    explicit RealMoneyPurchase(Node source);

    // The app store's product id that was bought ("itemProcessorSku").
    const std::optional<std::string>& itemSku() const { return itemSku_; }
    // Either price can be a null pointer, so check before use.
    const std::shared_ptr<const Price>& itemPrice() const { return itemPrice_; }
    const std::shared_ptr<const Price>& itemLocalizedPrice() const { return itemLocalizedPrice_; }
    const std::optional<std::string>& receiptData() const { return receiptData_; }
    const std::optional<std::string>& receiptSignature() const { return receiptSignature_; }
    const std::optional<std::string>& developerPayload() const { return developerPayload_; }
    const std::optional<std::string>& notificationId() const { return notificationId_; }
    // Kept as text; the constructor does not compare it with a list of known states.
    const std::optional<std::string>& purchaseState() const { return purchaseState_; }
    const std::optional<std::string>& receiptUser() const { return receiptUser_; }
    int32_t startId() const { return startId_; }

private:
    std::optional<std::string> itemSku_;
    std::shared_ptr<const Price> itemPrice_;
    std::shared_ptr<const Price> itemLocalizedPrice_;
    std::optional<std::string> receiptData_;
    std::optional<std::string> receiptSignature_;
    std::optional<std::string> developerPayload_;
    std::optional<std::string> notificationId_;
    std::optional<std::string> purchaseState_;
    std::optional<std::string> receiptUser_;
    int32_t startId_;
};

} // namespace pondaro
