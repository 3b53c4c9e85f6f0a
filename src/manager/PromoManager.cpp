/*
 * Reads the promotion record again on each getPromo call but builds the PromoObject only once,
 * from the first usable record. That object reaches the rest of the game through MetaPromoLinks,
 * which looks up the managers in GlobalValue at the moment of each call and so copes with one that
 * is not there yet.
 */
#include "manager/PromoManager.h"

#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/models/Promotion.h"
#include "logging/Logger.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/StatsManager.h"
#include "objects/PromoObject.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PromoManager>();
    return logger;
}

// The promotion's record in the user blob.
class BlobPromotionRecord : public PromoLinks::Record {
public:
    // Shares ownership, so the promotion lives as long as this wrapper. The pointer must not be
    // null, which record() checks before wrapping.
    explicit BlobPromotionRecord(std::shared_ptr<Promotion> promotion) : promotion_(std::move(promotion)) {}
    std::string lastSeenTime() const override { return promotion_->lastSeenTime(); }
    void setLastSeenTime(const std::string& v) override { promotion_->setLastSeenTime(v); }
    std::string lastAcceptedTime() const override { return promotion_->lastAcceptedTime(); }
    void setLastAcceptedTime(const std::string& v) override { promotion_->setLastAcceptedTime(v); }

private:
    std::shared_ptr<Promotion> promotion_;
};

// The meta game as the promotion sees it, read from the registry when asked.
class MetaPromoLinks : public PromoLinks {
public:
    int variant(const std::string& experiment) const override {
        return GlobalValue::experimentManager ? GlobalValue::experimentManager->getVariant(experiment) : 0;
    }
    std::shared_ptr<Record> record(const std::string& key) override {
        if (!GlobalValue::playerProManager) return nullptr;
        auto promotion = GlobalValue::playerProManager->getPromotion(key, true);
        return promotion ? std::make_shared<BlobPromotionRecord>(std::move(promotion)) : nullptr;
    }
    void count(const std::string& counter, const std::string& kingdom, const std::string& phylum) const override {
        StatsManager::count(counter, kingdom, phylum);
    }
};
} // namespace

PromoManager::PromoManager() = default;
PromoManager::~PromoManager() = default;

std::shared_ptr<PromoObject> PromoManager::getPromo() {
    asked_ = true;
    const bool preview = GlobalValue::experimentManager &&
                         GlobalValue::experimentManager->getVariant(PromoObject::PREVIEW_EXPERIMENT) == 1;
    const std::string key = preview ? MOBILE_PROMOTION_PREVIEW : MOBILE_PROMOTION;
    // Cleared before the read, so a failed read leaves null and not the record of an earlier call.
    _promotionRuntimeData = nullptr;
    if (RuntimeManager::isInitialized()) {
        try {
            // A null value is passed over in silence, while another non-object, such as an array,
            // is logged. Both leave the runtime data null.
            nlohmann::json record = RuntimeManager::instance().getJsonValue(key);
            if (record.is_object())
                _promotionRuntimeData = std::move(record);
            else if (!record.is_null())
                log()->warn(key + " is not a JSON record: no promotion");
        } catch (const nlohmann::json::exception& e) {
            log()->warn(key + " is not valid JSON (" + e.what() + "): no promotion");
        }
    }
    // If the first call reads record A and the second reads B, getPromotionRuntimeData answers B
    // while the promotion returned is still the one built from A. A later switch to or from the
    // preview key does not rebuild it either.
    if (!_promo && _promotionRuntimeData.is_object())
        _promo = std::make_shared<PromoObject>(_promotionRuntimeData, std::make_shared<MetaPromoLinks>());
    return _promo;
}

nlohmann::json PromoManager::getPromotionRuntimeData() const {
    if (!asked_) {
        log()->debug("*** Error:  attempt to get promotion runtime data before using getPromo() function");
        return nullptr;
    }
    return _promotionRuntimeData;
}

} // namespace pondaro
