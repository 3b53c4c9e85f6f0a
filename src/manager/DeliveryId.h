#pragma once
#include <string>

namespace pondaro {

// Names one store delivery: the store's transaction and the position of the adjustment within
// its item, so that a purchase delivered twice is credited once.
struct DeliveryId {
    std::string transactionId;
    int adjustment = 0;

    // "transaction#position", the form the blob keeps.
    std::string text() const { return transactionId + "#" + std::to_string(adjustment); }
    bool empty() const { return transactionId.empty(); }
};

} // namespace pondaro
