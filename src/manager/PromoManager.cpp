#include "manager/PromoManager.h"

#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "logging/Logger.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "objects/PromoObject.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PromoManager>();
    return logger;
}
} // namespace

PromoManager::PromoManager() = default;
PromoManager::~PromoManager() = default;

std::shared_ptr<PromoObject> PromoManager::getPromo() {
    asked_ = true;
    const bool preview = GlobalValue::experimentManager &&
                         GlobalValue::experimentManager->getVariant(PromoObject::PREVIEW_EXPERIMENT) == 1;
    const std::string key = preview ? MOBILE_PROMOTION_PREVIEW : MOBILE_PROMOTION;
    _promotionRuntimeData = nullptr;
    if (RuntimeManager::isInitialized()) {
        try {
            nlohmann::json record = RuntimeManager::instance().getJsonValue(key);
            if (record.is_object())
                _promotionRuntimeData = std::move(record);
            else if (!record.is_null())
                log()->warn(key + " is not a JSON record: no promotion");
        } catch (const nlohmann::json::exception& e) {
            log()->warn(key + " is not valid JSON (" + e.what() + "): no promotion");
        }
    }
    if (!_promo && _promotionRuntimeData.is_object()) _promo = std::make_shared<PromoObject>(_promotionRuntimeData);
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
