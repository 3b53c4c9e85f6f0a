/*
 * Decides whether a promotion may show now. The constructor takes the key and the two window
 * lengths from the JSON record and the two stored times through the links; canShow() then weighs
 * the preview variant, both windows and the experiment. canShow() stores no time itself: a window
 * starts anew only through setLastSeenAsNow() or setLastAcceptedAsNow(), which change the member
 * and, when there is one, the saved record.
 */
#include "objects/PromoObject.h"

#include <cmath>

#include "logging/Logger.h"
#include "platform/MainLoop.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PromoObject>();
    return logger;
}

// A text that gives NaN or infinity counts as 1, one second after the epoch, so a broken time
// reads as long past instead of spoiling the subtraction in timeTooSoon().
double storedTime(const std::string& text) {
    double v = platform::script::toNumber(text);
    return std::isfinite(v) ? v : 1;
}
} // namespace

double PromoObject::now() { return std::floor(double(platform::MainLoop::instance().clock().wallMs()) / 1000.0 + 0.5); }

// Null links are replaced by a plain PromoLinks, so the other methods use _links without a check.
PromoObject::PromoObject(const nlohmann::json& record, std::shared_ptr<PromoLinks> links)
    : _links(links ? std::move(links) : std::make_shared<PromoLinks>()) {
    if (record.is_object()) {
        if (auto k = record.find("promoKey"); k != record.end() && !k->is_null())
            _promoKey = platform::script::toString(*k);
        // Kept as raw JSON: a missing key stays null, which timeTooSoon() takes as 0 minutes.
        if (auto f = record.find("allowFrequencyMinutes"); f != record.end()) _allowFrequencyMinutes = *f;
        if (auto f = record.find("showFrequencyMinutes"); f != record.end()) _showFrequencyMinutes = *f;
    }
    // The key must be read before this, since it names the record.
    _promotionBlobData = _links->record(_promoKey);
    if (!_promotionBlobData) {
        log()->warn("could not create promotion blob object");
        // Without a record both times stay 1 and the setters change memory only.
        return;
    }
    _lastAcceptedTime = storedTime(_promotionBlobData->lastAcceptedTime());
    _lastSeenTime = storedTime(_promotionBlobData->lastSeenTime());
}

std::string PromoObject::experimentName() const {
    return platform::text::toLower("PONDARO_MOBILE_PROMOTION_" + _promoKey);
}

bool PromoObject::experimentOn() const { return variantOf(experimentName()) != 0; }

// With 30 minutes and a last time of 1000, the window holds at 2799 (1799 < 1800) and is over at
// 2800.
bool PromoObject::timeTooSoon(const std::string& window) {
    double last, minutes;
    if (window == PO_LAST_ACCEPTED) {
        last = _lastAcceptedTime;
        minutes = _allowFrequencyMinutes.is_null() ? 0 : platform::script::toNumber(_allowFrequencyMinutes);
    } else if (window == PO_LAST_SEEN) {
        last = _lastSeenTime;
        minutes = _showFrequencyMinutes.is_null() ? 0 : platform::script::toNumber(_showFrequencyMinutes);
    } else {
        log()->warn("unsupported timer type: " + window);
        last = _lastSeenTime;
        minutes = 0;
    }
    const double t = now();
    if (t < last) {
        // Both times are reset, whichever was ahead. The local last keeps the future value, so
        // this call still answers true even for 0 minutes; the next one measures from t.
        log()->warn("Promo object " + _promoKey + " last seen time is in the future!");
        // The stored record keeps its time; only this run counts the window from now.
        _lastAcceptedTime = t;
        _lastSeenTime = t;
    }
    // A length that is not a number compares false: it never holds the promotion back.
    return t - last < minutes * 60;
}

bool PromoObject::canShow() {
    // Preview variant 1 lets one call per object pass without the window and experiment checks;
    // later calls take the normal path.
    if (variantOf(PREVIEW_EXPERIMENT) == 1 && !_shownOnceForPreview) {
        _shownOnceForPreview = true;
        return true;
    }
    if (timeTooSoon(PO_LAST_ACCEPTED)) return false;
    if (timeTooSoon(PO_LAST_SEEN)) return false;
    if (!experimentOn()) return false;
    return true;
}

void PromoObject::setLastSeenAsNow() {
    _lastSeenTime = now();
    if (_promotionBlobData) _promotionBlobData->setLastSeenTime(platform::script::numberToString(_lastSeenTime));
}

void PromoObject::setLastAcceptedAsNow() {
    _lastAcceptedTime = now();
    if (_promotionBlobData)
        _promotionBlobData->setLastAcceptedTime(platform::script::numberToString(_lastAcceptedTime));
}

// An action that is none of the four counts nothing. A key "Sale" is counted under
// "sale_promotion".
void PromoObject::sendStat(const std::string& action) const {
    std::string phylum;
    if (action == STAT_PROMO_SHOW)
        phylum = "dialog_show";
    else if (action == STAT_PROMO_ACCEPTED)
        phylum = "dialog_accepted";
    else if (action == STAT_PROMO_IGNORED)
        phylum = "dialog_ignored";
    else if (action == STAT_WS_ACCEPTED)
        phylum = "dialog_ws_accepted";
    else
        return;
    _links->count("dialog", platform::text::toLower(_promoKey + "_promotion"), phylum);
}

} // namespace pondaro
