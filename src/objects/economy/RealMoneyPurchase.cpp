/*
 * Reads the store's keys on top of the purchase's own.
 */
#include "objects/economy/RealMoneyPurchase.h"

namespace pondaro {

// C++ builds bases before members, so the Purchase part is complete before "itemProcessorSku" is
// read.
RealMoneyPurchase::RealMoneyPurchase(Node source)
    : EconomyRecordOf(std::move(source)), itemSku_(text("itemProcessorSku")), itemPrice_(record<Price>("itemPrice")),
      itemLocalizedPrice_(record<Price>("itemLocalizedPrice")), receiptData_(text("receiptData")),
      receiptSignature_(text("receiptSignature")), developerPayload_(text("developerPayload")),
      notificationId_(text("notificationId")), purchaseState_(text("purchaseState")), receiptUser_(text("receiptUser")),
      startId_(int32("startId")) {}

} // namespace pondaro
