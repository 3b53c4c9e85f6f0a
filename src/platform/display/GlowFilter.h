#pragma once
#include <cstdint>

#include "platform/display/BitmapFilter.h"

namespace platform {

// A soft halo of one colour around the picture (or along the inside of its edges).
class GlowFilter : public BitmapFilter {
public:
    explicit GlowFilter(uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength), quality(quality), inner(inner),
          knockout(knockout) {}

    int margin() const override;
    void apply(Bitmap& bitmap) const override;
    const char* name() const override { return "glowFilter"; }

    uint32_t color;
    double alpha;
    double blurX, blurY;
    double strength;
    int quality;
    bool inner, knockout;

private:
    Effect effect() const;
};

} // namespace platform
