/*
 * Fills a campaign from its node; the base takes the moved source first, so the readers draw on
 * the base.
 */
#include "game/economy/model/Campaign.h"

namespace pondaro {

Campaign::Campaign(Node source)
    : EconomyRecordOf(std::move(source)),
      code_(text("code")),
      xData_(member("xData")),
      name_(text("name")),
      description_(text("description")),
      items_(records<Item>("items")),
      releasesAt_(text("releasesAt")),
      expiresAt_(text("expiresAt")) {}

} // namespace pondaro
