#pragma once
#include <cstdint>
#include <string>

namespace pondaro {

// What a save after a store delivery carries: the model manager hands it back to the caller with
// the save's answer, also with the answer of the save after a conflict's rebuild (which credits
// the delivery again only when the server's copy lacks its id).
struct StoreDelivery {
    static inline const std::string CASH = "cash";
    static inline const std::string COIN = "coin";

    std::string type; // CASH or COIN
    int32_t amount = 0;
    std::string id; // DeliveryId::text()
};

} // namespace pondaro
