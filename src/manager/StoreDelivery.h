#pragma once
#include <cstdint>
#include <string>

namespace pondaro {

// What a save after a store delivery carries: the model manager credits it again after a save
// conflict (PlayerProManager::creditDeliveryAgain), unless the fetched blob already holds its id.
struct StoreDelivery {
    static inline const std::string CASH = "cash";
    static inline const std::string COIN = "coin";

    std::string type; // CASH or COIN
    int32_t amount = 0;
    std::string id; // DeliveryId::text()
};

} // namespace pondaro
