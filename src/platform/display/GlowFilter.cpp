#include "platform/display/GlowFilter.h"

namespace platform {

BitmapFilter::Effect GlowFilter::effect() const {
    Effect e;
    e.color = color;
    e.alpha = alpha;
    e.blurX = blurX;
    e.blurY = blurY;
    e.strength = strength;
    e.quality = quality;
    e.inner = inner;
    e.knockout = knockout;
    return e;
}

int GlowFilter::margin() const { return marginOf(effect()); }

void GlowFilter::apply(Bitmap& bitmap) const { applyEffect(bitmap, effect()); }

} // namespace platform
