/*
 * Builds all three lists at once; a null element in one fails the whole catalog.
 */
#include "objects/economy/Catalog.h"

namespace pondaro {

Catalog::Catalog(Node source)
    : EconomyRecordOf(std::move(source)), items_(records<Item>("items")), campaigns_(records<Campaign>("campaigns")),
      categories_(records<Category>("categories")) {}

} // namespace pondaro
