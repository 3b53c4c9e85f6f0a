/*
 * Reads the three fields once; a missing "amount" becomes NaN, not 0.
 */
#include "objects/economy/AccountAdjustmentRecord.h"

namespace pondaro {

AccountAdjustmentRecord::AccountAdjustmentRecord(Node source)
    : EconomyRecordOf(std::move(source)), type_(text("type")), code_(text("code")), amount_(real("amount")) {}

} // namespace pondaro
