/*
 * Fills a price from its node; the currency comes from "code".
 */
#include "objects/economy/Price.h"

namespace pondaro {

Price::Price(Node source)
    : EconomyRecordOf(std::move(source)), currencyCode_(text("code")), price_(real("price")),
      isRealMoney_(boolean("isRealMoney")) {}

} // namespace pondaro
