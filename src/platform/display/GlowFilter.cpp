/*
 * Bundles the glow's settings into one Effect, so that margin() and apply() work from the same
 * values.
 */
#include "platform/display/GlowFilter.h"

namespace platform {

BitmapFilter::Effect GlowFilter::effect() const {
    return effectOf(color, alpha, blurX, blurY, strength, quality, inner, knockout);
}

int GlowFilter::margin() const { return marginOf(effect()); }

void GlowFilter::apply(Bitmap& bitmap) const { applyEffect(bitmap, effect()); }

} // namespace platform
