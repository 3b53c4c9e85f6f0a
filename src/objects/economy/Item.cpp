/*
 * Reads all fields of a catalog item in one pass, nested prices, category, campaign and
 * adjustments included. The headers of Campaign and Category are needed here because record()
 * constructs both.
 */
#include "objects/economy/Item.h"

#include "objects/economy/Campaign.h"
#include "objects/economy/Category.h"

namespace pondaro {

// A nested record that is present but no object throws, and the item is not made; an absent one is
// a null pointer. The codes and the nested category and campaign are read separately and not
// compared. "xData" stays a raw node of whatever JSON type it has.
Item::Item(Node source)
    : EconomyRecordOf(std::move(source)), stereotype_(text("stereotype")), sku_(text("sku")),
      originalSku_(text("originalSku")), price_(record<Price>("price")),
      localizedPrice_(record<Price>("localizedPrice")), originalPrice_(record<Price>("originalPrice")),
      originalLocalizedPrice_(record<Price>("originalLocalizedPrice")), code_(text("code")), name_(text("name")),
      description_(text("description")), realPurchaseRequired_(boolean("realPurchaseRequired")),
      realPurchaseAvailable_(boolean("realPurchaseAvailable")),
      virtualPurchaseRequired_(boolean("virtualPurchaseRequired")),
      virtualPurchaseAvailable_(boolean("virtualPurchaseAvailable")), categoryCode_(text("categoryCode")),
      category_(record<Category>("category")), campaign_(record<Campaign>("campaign")),
      campaignCode_(text("campaignCode")), variantCode_(text("variantCode")), tags_(texts("tags")),
      xData_(member("xData")), adjustments_(records<AccountAdjustmentRecord>("adjustments")),
      virtualPrices_(records<Price>("virtualPrices")), originalVirtualPrices_(records<Price>("originalVirtualPrices")),
      free_(boolean("free")), updatedAt_(text("updatedAt")), priority_(int32("priority")) {}

} // namespace pondaro
