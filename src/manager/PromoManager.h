#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace pondaro {

class PromoObject;

// Hands out the server's current promotion (the preview record while the player is in the
// preview experiment). The promotion object is made once per run, from the first record read.
class PromoManager {
public:
    static inline const std::string MOBILE_PROMOTION = "MOBILE_PROMOTION";
    static inline const std::string MOBILE_PROMOTION_PREVIEW = "MOBILE_PROMOTION_PREVIEW";

    PromoManager();
    virtual ~PromoManager();
    PromoManager(const PromoManager&) = delete;
    PromoManager& operator=(const PromoManager&) = delete;

    // Null while no promotion record could be read and none was made before.
    std::shared_ptr<PromoObject> getPromo();
    // The record read by the latest getPromo (null before the first, or when it could not be read).
    nlohmann::json getPromotionRuntimeData() const;

private:
    std::shared_ptr<PromoObject> _promo;
    nlohmann::json _promotionRuntimeData;
    bool asked_ = false;
};

} // namespace pondaro
