/*
 * Declares the AdNet module that Qdk::adnet() creates and hands out as IAdNet.
 */
#pragma once
#include "qdk/CallBackTable.h"
#include "qdk/adnet/IAdNet.h"

namespace qdk {

// initialize, setAnchor, setAnchorPoint and setPaused are sent under stubs; the rest is skipped.
class AdNetImplementation : public IAdNet {
public:
    static inline const std::string PREFIX = "adnet_";

    AdNetImplementation();
    // Not part of IAdNet; Qdk calls it on the concrete type before the module is stored.
    void initialize();
    // Default arguments follow the static type of the object, so they are repeated here and must
    // match those in IAdNet.
    void startWithApplicationIds(const std::string& publisherId = DEFAULT_PUBLISHER_ID,
                                 const std::string& bannerZoneId = DEFAULT_BANNER_ZONE_ID,
                                 const std::string& interstitialZoneId = DEFAULT_INTERSTITIAL_ZONE_ID) override;
    void showAdView() override;
    void hideAdView() override;
    void showFullScreenAdView() override;
    void fetchFullScreenAd() override;
    void setAnchor(int32_t anchor) override;
    void setAnchorPoint(double x, double y) override;
    void setPaused(bool paused) override;

private:
    CallBackTable& callbacks_;
};

} // namespace qdk
