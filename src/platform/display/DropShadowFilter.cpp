/*
 * Turns a shadow's distance and angle into the x and y offset that margin() and apply() both pass
 * on to BitmapFilter's shared effect code.
 */
#include "platform/display/DropShadowFilter.h"

#include <cmath>

namespace platform {

BitmapFilter::Effect DropShadowFilter::effect() const {
    Effect e = effectOf(color, alpha, blurX, blurY, strength, quality, inner, knockout);
    e.hideObject = hideObject;
    const double rad = angle * 3.14159265358979323846 / 180.0;
    // Distance 4 at 45 degrees moves the shadow about 2.83 along each axis.
    e.offsetX = distance * std::cos(rad);
    e.offsetY = distance * std::sin(rad);
    return e;
}

int DropShadowFilter::margin() const { return marginOf(effect()); }

void DropShadowFilter::apply(Bitmap& bitmap) const { applyEffect(bitmap, effect()); }

} // namespace platform
