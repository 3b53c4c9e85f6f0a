#pragma once
#include <cstdint>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

// An effect drawn around (or inside) the opaque parts of a picture: the text fields run their
// filters over the text bitmap once and cache the result with it.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    // How far the effect may reach outside the drawn pixels; the picture is padded by this much.
    virtual int margin() const = 0;
    // Applies the effect in place to a straight-alpha picture that already holds the margin.
    virtual void apply(Bitmap& bitmap) const = 0;
    virtual const char* name() const = 0;

protected:
    struct Effect {
        uint32_t color = 0; // 0xRRGGBB
        double alpha = 1;
        double blurX = 0, blurY = 0;
        double strength = 1;
        int quality = 1; // blur passes, 1..3
        bool inner = false, knockout = false, hideObject = false;
        double offsetX = 0, offsetY = 0;
    };
    // The shared glow / shadow drawing: the picture's alpha (or its inverse for an inner effect),
    // moved by the offset, blurred, scaled by strength, tinted, then combined with the picture.
    static void applyEffect(Bitmap& bitmap, const Effect& effect);
    static int marginOf(const Effect& effect);
    // The settings a glow and a shadow share; no offset, the picture shown.
    static Effect effectOf(uint32_t color, double alpha, double blurX, double blurY, double strength, int quality,
                           bool inner, bool knockout);
};

} // namespace platform
