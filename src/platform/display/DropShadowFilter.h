#pragma once
#include <cstdint>

#include "platform/display/BitmapFilter.h"

namespace platform {

// A blurred copy of the picture's shape, moved by distance along angle (degrees, 0 = right,
// 90 = down), drawn under it; hideObject leaves the shadow alone.
class DropShadowFilter : public BitmapFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1, int quality = 1,
                              bool inner = false, bool knockout = false, bool hideObject = false)
        : distance(distance), angle(angle), color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength),
          quality(quality), inner(inner), knockout(knockout), hideObject(hideObject) {}

    int margin() const override;
    void apply(Bitmap& bitmap) const override;
    const char* name() const override { return "dropShadowFilter"; }

    double distance;
    double angle;
    uint32_t color;
    double alpha;
    double blurX, blurY;
    double strength;
    int quality;
    bool inner, knockout, hideObject;

private:
    Effect effect() const;
};

} // namespace platform
