/*
 * Describes a bought item by code, variant, name and description, with its quantity, time and
 * transaction id. The values are set once from a node and read through accessors.
 * RealMoneyPurchase builds on this type and adds the store's fields.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "objects/economy/EconomyRecord.h"

namespace pondaro {

// A purchase as the economy reports it.
class Purchase : public EconomyRecordOf<Purchase> {
public:
    static constexpr const char* TYPE = "Purchase";

    explicit Purchase(Node source);

    const std::optional<std::string>& itemCode() const { return itemCode_; }
    const std::optional<std::string>& itemVariantCode() const { return itemVariantCode_; }
    const std::optional<std::string>& itemName() const { return itemName_; }
    const std::optional<std::string>& itemDescription() const { return itemDescription_; }
    // A plain integer cannot say that no quantity was given; timestamp() can, by being empty.
    int32_t quantity() const { return quantity_; }
    // Epoch milliseconds.
    const std::optional<int64_t>& timestamp() const { return timestamp_; }
    const std::optional<std::string>& transactionIdentifier() const { return transactionIdentifier_; }
    // Borrowed from itemXData_; do not use it after the purchase is gone.
    const Json* itemXData() const { return itemXData_.get(); }
    bool isRestore() const { return isRestore_; }

private:
    std::optional<std::string> itemCode_;
    std::optional<std::string> itemVariantCode_;
    std::optional<std::string> itemName_;
    std::optional<std::string> itemDescription_;
    int32_t quantity_;
    std::optional<int64_t> timestamp_;
    std::optional<std::string> transactionIdentifier_;
    Node itemXData_;
    bool isRestore_;
};

} // namespace pondaro
