/*
 * Turns a transaction node into typed values, with nested records for the adjustments and the
 * purchase.
 */
#include "objects/economy/TransactionRecord.h"

namespace pondaro {

// Members initialise in the header's declaration order, so keep both lists in step.
TransactionRecord::TransactionRecord(Node source)
    : EconomyRecordOf(std::move(source)), transactionIdentifier_(text("transactionIdentifier")), date_(time("date")),
      status_(text("status")), adjustmentRecords_(records<AccountAdjustmentRecord>("adjustmentRecords")),
      purchase_(record<Purchase>("purchase")), reason_(text("reason")), checkpoint_(text("checkpoint")),
      receiverSnid_(int32("receiverSnid")), receiverQid_(real("receiverQid")), transfer_(boolean("transfer")),
      economyDigest_(text("economyDigest")) {}

} // namespace pondaro
