/*
 * Reads a purchase's keys into typed members at construction.
 */
#include "objects/economy/Purchase.h"

namespace pondaro {

// The base takes the node first, because the readers called after it are inherited.
Purchase::Purchase(Node source)
    : EconomyRecordOf(std::move(source)), itemCode_(text("itemCode")), itemVariantCode_(text("itemVariantCode")),
      itemName_(text("itemName")), itemDescription_(text("itemDescription")), quantity_(int32("quantity")),
      timestamp_(time("timestamp")), transactionIdentifier_(text("transactionIdentifier")),
      itemXData_(member("itemXData")), isRestore_(boolean("isRestore")) {}

} // namespace pondaro
