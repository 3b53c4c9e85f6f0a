/*
 * Forwards each ad operation as one synchronous native call named with the adnet_ prefix, and
 * drops the native return value. The calls that start, show, hide or fetch ads return early while
 * Qdk::useStubs() is on; the others go out regardless. A call that goes out needs an initialised
 * Qdk, since callNative throws without a context.
 */
#include "qdk/adnet/AdNetImplementation.h"

#include "qdk/Qdk.h"

namespace qdk {

AdNetImplementation::AdNetImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void AdNetImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void AdNetImplementation::startWithApplicationIds(const std::string& publisherId, const std::string& bannerZoneId,
                                                  const std::string& interstitialZoneId) {
    if (Qdk::useStubs()) return;
    // The order is publisher, banner, interstitial; all three are strings, so a swap would compile
    // unnoticed.
    Qdk::callNative(PREFIX + "startWithApplicationIds", {publisherId, bannerZoneId, interstitialZoneId});
}

void AdNetImplementation::showAdView() {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "showAdView");
}

void AdNetImplementation::hideAdView() {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "hideAdView");
}

void AdNetImplementation::showFullScreenAdView() {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "showFullScreenAdView");
}

void AdNetImplementation::fetchFullScreenAd() {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "fetchFullScreenAd");
}

void AdNetImplementation::setAnchor(int32_t anchor) { Qdk::callNative(PREFIX + "setAnchor", {anchor}); }

void AdNetImplementation::setAnchorPoint(double x, double y) { Qdk::callNative(PREFIX + "setAnchorPoint", {x, y}); }

void AdNetImplementation::setPaused(bool paused) { Qdk::callNative(PREFIX + "setPaused", {paused}); }

} // namespace qdk
