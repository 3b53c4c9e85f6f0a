/*
 * Fills a category from its node, which moves into the base before any field is read.
 */
#include "game/economy/model/Category.h"

namespace pondaro {

Category::Category(Node source)
    : EconomyRecordOf(std::move(source)),
      code_(text("code")),
      xData_(member("xData")),
      name_(text("name")),
      description_(text("description")),
      items_(records<Item>("items")) {}

} // namespace pondaro
