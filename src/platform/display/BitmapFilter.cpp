#include "platform/display/BitmapFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/BoxBlur.h"

namespace platform {

namespace {
inline float ch(uint32_t c, int shift) { return float((c >> shift) & 0xFF); }
inline uint32_t pack(float a, float r, float g, float b) {
    // Rounds half away from zero like std::lround, without its library call per channel: a float
    // plus one half is exact in double, so its floor is lround's result; below zero (or NaN) is 0.
    auto q = [](float v) {
        if (!(v > 0)) return 0u;
        if (v >= 255) return 255u;
        return uint32_t(std::floor(double(v) + 0.5));
    };
    return (q(a) << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}
// Offsets are kept within the reach of the widest blur: a shadow further away than that would
// only grow the picture, and a huge or NaN distance must not size it at all.
constexpr double kMaxOffset = 255;
inline double offset(double v) { return std::isfinite(v) ? std::clamp(v, -kMaxOffset, kMaxOffset) : 0.0; }
} // namespace

BitmapFilter::Effect BitmapFilter::effectOf(uint32_t color, double alpha, double blurX, double blurY, double strength,
                                            int quality, bool inner, bool knockout) {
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

int BitmapFilter::marginOf(const Effect& e) {
    int passes = std::clamp(e.quality, 1, 3);
    int r = std::max(BoxBlur::radiusFor(e.blurX), BoxBlur::radiusFor(e.blurY));
    if (e.inner) return 0;
    return passes * r + int(std::ceil(std::max(std::fabs(offset(e.offsetX)), std::fabs(offset(e.offsetY)))));
}

void BitmapFilter::applyEffect(Bitmap& bmp, const Effect& e) {
    const int w = bmp.width, h = bmp.height;
    if (bmp.empty()) return;
    const int ox = int(std::lround(offset(e.offsetX))), oy = int(std::lround(offset(e.offsetY)));
    std::vector<float> mask(size_t(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x - ox, sy = y - oy;
            // Outside the picture counts as empty, so an inner effect shows along the border too.
            float a = bmp.inside(sx, sy) ? ch(bmp.pixels[size_t(sy) * w + sx], 24) / 255.0f : 0.0f;
            mask[size_t(y) * w + x] = e.inner ? 1.0f - a : a;
        }
    BoxBlur::blur(mask, w, h, BoxBlur::radiusFor(e.blurX), BoxBlur::radiusFor(e.blurY), std::clamp(e.quality, 1, 3));

    const float er = ch(e.color, 16), eg = ch(e.color, 8), eb = ch(e.color, 0);
    const float ea = float(std::clamp(e.alpha, 0.0, 1.0));
    const float strength = float(std::max(0.0, e.strength));
    for (size_t i = 0; i < mask.size(); ++i) {
        uint32_t src = bmp.pixels[i];
        float sa = ch(src, 24) / 255.0f;
        float eff = std::min(1.0f, mask[i] * strength) * ea;
        if (e.inner) {
            if (e.knockout || e.hideObject) {
                bmp.pixels[i] = pack(eff * sa * 255, er, eg, eb);
            } else {
                float k = 1 - eff;
                bmp.pixels[i] =
                    pack(sa * 255, ch(src, 16) * k + er * eff, ch(src, 8) * k + eg * eff, ch(src, 0) * k + eb * eff);
            }
        } else if (e.knockout) {
            bmp.pixels[i] = pack(eff * (1 - sa) * 255, er, eg, eb);
        } else if (e.hideObject) {
            bmp.pixels[i] = pack(eff * 255, er, eg, eb);
        } else {
            // The picture over its effect.
            float outA = sa + eff * (1 - sa);
            if (outA <= 0) {
                bmp.pixels[i] = 0;
                continue;
            }
            float ke = eff * (1 - sa);
            bmp.pixels[i] = pack(outA * 255, (ch(src, 16) * sa + er * ke) / outA, (ch(src, 8) * sa + eg * ke) / outA,
                                 (ch(src, 0) * sa + eb * ke) / outA);
        }
    }
}

} // namespace platform
