#pragma once
#include <cstdint>
#include <string>

namespace qdk {

// Banner and full-screen ads of the AdNet network. Nothing answers.
class IAdNet {
public:
    // Used where the caller leaves an id out.
    static inline const std::string DEFAULT_PUBLISHER_ID = "pondaro-desktop";
    static inline const std::string DEFAULT_BANNER_ZONE_ID = "pondaro-banner";
    static inline const std::string DEFAULT_INTERSTITIAL_ZONE_ID = "pondaro-interstitial";

    virtual ~IAdNet() = default;
    virtual void startWithApplicationIds(const std::string& publisherId = DEFAULT_PUBLISHER_ID,
                                         const std::string& bannerZoneId = DEFAULT_BANNER_ZONE_ID,
                                         const std::string& interstitialZoneId = DEFAULT_INTERSTITIAL_ZONE_ID) = 0;
    virtual void showAdView() = 0;
    virtual void hideAdView() = 0;
    virtual void showFullScreenAdView() = 0;
    virtual void fetchFullScreenAd() = 0;
    virtual void setAnchor(int32_t anchor) = 0;
    virtual void setAnchorPoint(double x, double y) = 0;
    virtual void setPaused(bool paused) = 0;
};

} // namespace qdk
