/*
 * Keeps one transaction of the virtual economy: its id, date and status, the account adjustments,
 * the purchase it may belong to, and the receiver of a transfer. The nested records are built
 * along with it in the constructor, and nothing changes afterwards.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/AccountAdjustmentRecord.h"
#include "objects/economy/EconomyRecord.h"
#include "objects/economy/Purchase.h"

namespace pondaro {

// A transaction of the virtual economy.
class TransactionRecord : public EconomyRecordOf<TransactionRecord> {
public:
    static constexpr const char* TYPE = "TransactionRecord";
    // Values for comparing status(), which is optional text: the constructor stores it without
    // checking that it is one of these.
    static inline const std::string STATUS_PENDING = "PENDING";
    static inline const std::string STATUS_PROCESSED = "PROCESSED";
    static inline const std::string STATUS_FINISHED = "FINISHED";
    static inline const std::string STATUS_FAILED = "FAILED";

    explicit TransactionRecord(Node source);

    const std::optional<std::string>& transactionIdentifier() const { return transactionIdentifier_; }
    const std::optional<int64_t>& date() const { return date_; }
    const std::optional<std::string>& status() const { return status_; }
    const std::optional<std::vector<AccountAdjustmentRecord>>& adjustmentRecords() const { return adjustmentRecords_; }
    // May be null. It is typed as Purchase, so the store's fields of a RealMoneyPurchase cannot be
    // reached through it directly.
    const std::shared_ptr<const Purchase>& purchase() const { return purchase_; }
    const std::optional<std::string>& reason() const { return reason_; }
    const std::optional<std::string>& checkpoint() const { return checkpoint_; }
    int32_t receiverSnid() const { return receiverSnid_; }
    // A double holds every whole number exactly only up to 9007199254740992 (2 to the power 53).
    double receiverQid() const { return receiverQid_; }
    bool transfer() const { return transfer_; }
    const std::optional<std::string>& economyDigest() const { return economyDigest_; }

private:
    std::optional<std::string> transactionIdentifier_;
    std::optional<int64_t> date_;
    std::optional<std::string> status_;
    std::optional<std::vector<AccountAdjustmentRecord>> adjustmentRecords_;
    std::shared_ptr<const Purchase> purchase_;
    std::optional<std::string> reason_;
    std::optional<std::string> checkpoint_;
    int32_t receiverSnid_;
    double receiverQid_;
    bool transfer_;
    std::optional<std::string> economyDigest_;
};

} // namespace pondaro
