#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "objects/PromoLinks.h"

namespace pondaro {

// The server's current promotion: its key, how often it may show, its experiment gate, its
// statistics and its seen and accepted times (kept in the user blob, so the windows hold across
// runs and devices). What it asks of the meta game goes through its links.
class PromoObject {
public:
    static inline const std::string STAT_PROMO_SHOW = "STAT_PROMO_SHOW";
    static inline const std::string STAT_PROMO_ACCEPTED = "STAT_PROMO_ACCEPTED";
    static inline const std::string STAT_PROMO_IGNORED = "STAT_PROMO_IGNORED";
    static inline const std::string STAT_WS_ACCEPTED = "STAT_WS_ACCEPTED";
    static inline const std::string PO_LAST_ACCEPTED = "PO_LAST_ACCEPTED";
    static inline const std::string PO_LAST_SEEN = "PO_LAST_SEEN";
    static inline const std::string PKEY_NOT_SET = "PKEY_NOT_SET";
    static inline const std::string PREVIEW_EXPERIMENT = "pondaro_mobile_ws_preview";

    // No links: no experiment is on, no record is kept and nothing is counted.
    explicit PromoObject(const nlohmann::json& runtimeRecord, std::shared_ptr<PromoLinks> links = nullptr);

    bool canShow();
    void setLastSeenAsNow();
    void setLastAcceptedAsNow();
    void sendStat(const std::string& action) const;
    // Whether the window ("PO_LAST_ACCEPTED" or "PO_LAST_SEEN") still holds the promotion back.
    bool timeTooSoon(const std::string& window);

    const std::string& promoKey() const { return _promoKey; }
    double lastSeenTime() const { return _lastSeenTime; }
    double lastAcceptedTime() const { return _lastAcceptedTime; }
    // "pondaro_mobile_promotion_" + the key in lower case.
    std::string experimentName() const;
    // Epoch seconds to the nearest whole second, halves upward.
    static double now();

private:
    bool experimentOn() const;
    int variantOf(const std::string& name) const { return _links->variant(name); }

    std::string _promoKey = PKEY_NOT_SET;
    nlohmann::json _allowFrequencyMinutes;
    nlohmann::json _showFrequencyMinutes;
    double _lastAcceptedTime = 1;
    double _lastSeenTime = 1;
    std::shared_ptr<PromoLinks> _links;
    std::shared_ptr<PromoLinks::Record> _promotionBlobData;
    bool _shownOnceForPreview = false;
};

} // namespace pondaro
