/*
 * Rasterises textured and solid quads on the CPU by walking destination pixels and mapping each
 * back through the inverse of the draw matrix. Both draw calls follow one scheme: join the matrix
 * with the projection, invert it, bound the quad, cut the bounds with clipBox(), then narrow each
 * row with span() so that the inner loop needs no inside test. back_, front_ and the cached
 * texture copies hold premultiplied pixels, which blend(), lerp() and scale() rely on. Drawing
 * goes between beginFrame() and endFrame(); endFrame() swaps the buffers, and frame() converts the
 * finished one to straight alpha when asked.
 */
#include "platform/display/SoftwarePainter.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapIO.h"
#include "platform/display/Texture.h"

namespace platform {

namespace {

// The "device copy" of a texture for this painter: the root's pixels, premultiplied.
struct SoftTexture {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
};

// Division truncates, so a channel never ends up above its alpha, and blend() needs that to avoid
// a carry into the next channel. Half-transparent red 0x80FF0000 becomes 0x80800000.
inline uint32_t premultiply(uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Rounds to nearest: 0x80800000 gives (128 * 255 + 64) / 128 = 255 and so 0x80FF0000 again. Low
// alphas keep little colour; at alpha 1 a channel can only come back as 0 or 255.
inline uint32_t unpremultiply(uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto ch = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (ch((c >> 16) & 0xFF) << 16) | (ch((c >> 8) & 0xFF) << 8) | ch(c & 0xFF);
}

// Every channel times k/256 (k in 0..256), two channels per multiply.
inline uint32_t scale(uint32_t c, uint32_t k) {
    // Masking leaves 16 bits for each channel, and 255 * 256 still fits, so the two products
    // cannot run into each other. The other pair is shifted down before the multiply and needs no
    // shift back.
    uint32_t rb = (((c & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((c >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) { // f in 0..256
    // The weights add up to 256, so each 16-bit lane stays at or below 255 * 256, and mixing a
    // colour with itself returns it unchanged.
    uint32_t g = 256 - f;
    uint32_t rb = ((((p & 0x00FF00FFu) * g) + ((q & 0x00FF00FFu) * f)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((p >> 8) & 0x00FF00FFu) * g) + (((q >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
}

// Premultiplied source over premultiplied destination.
inline void blend(uint32_t& dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 255) dst = src;
    else if (sa != 0) dst = src + scale(dst, 256 - sa);
}

// The k range [lo, hi) for which lo <= s + d*k < hi holds.
inline void span(double s, double d, double lo, double hi, int& kLo, int& kHi) {
    constexpr double big = 1e9;
    // The coordinate is the same along the whole row, so the row is either untouched or emptied.
    // An emptied range stays empty through a later call, as calls only raise kLo and lower kHi.
    if (d == 0) {
        if (s >= lo && s < hi) return; // no constraint
        kLo = 0;
        kHi = 0;
        return;
    }
    double a, b;
    // Rising values: the first k at or above lo up to the first at or above hi. With s = -1.5, d =
    // 0.5 and the range 0 to 4 this gives 3 and 11, so k runs from 3 to 10.
    if (d > 0) {
        a = std::ceil((lo - s) / d);
        b = std::ceil((hi - s) / d);
    } else {
        // Falling values swap the ends, and floor + 1 keeps lo included and hi excluded. With s =
        // 4, d = -1 and the range 0 to 4, k runs from 1 to 4, giving 3 down to 0.
        a = std::floor((hi - s) / d) + 1;
        b = std::floor((lo - s) / d) + 1;
    }
    // A tiny d makes huge quotients, so they are clamped before the conversion to int.
    kLo = std::max(kLo, int(std::clamp(a, -big, big)));
    kHi = std::min(kHi, int(std::clamp(b, -big, big)));
}

// A pixel index for a coordinate, kept inside [lo, hi]; NaN gives lo. Converting a float that
// is out of int range is undefined, and a transform can put a corner anywhere.
inline int pixelIndex(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return int(v);
}

inline bool isFinite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// An object alpha as a 0..1 factor; NaN draws nothing.
inline float unitAlpha(float alpha) { return alpha > 0 ? std::min(alpha, 1.0f) : 0.0f; }

} // namespace

SoftwarePainter::SoftwarePainter(int width, int height) { resize(width, height); }

void SoftwarePainter::resize(int width, int height) {
    // A size of zero or less becomes 1, so the buffers and the frame image are never empty.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    back_.assign(size_t(width_) * height_, 0);
    front_.assign(size_t(width_) * height_, 0);
    frameStale_ = true;
}

void SoftwarePainter::beginFrame(uint32_t clearArgb) {
    resetStacks();
    // The clear colour replaces the old pixels instead of blending over them. This is needed
    // because back_ still holds an earlier frame after the swap in endFrame().
    std::fill(back_.begin(), back_.end(), premultiply(clearArgb));
}

void SoftwarePainter::endFrame() {
    front_.swap(back_);
    frameStale_ = true;
    ++frames_;
}

// Converts at most once per finished frame. The returned reference always names the same bitmap,
// whose contents change at the first call after a later endFrame() or resize(), so copy it to keep
// a frame.
const Bitmap& SoftwarePainter::frame() const {
    if (frameStale_) {
        frame_ = Bitmap(width_, height_);
        for (size_t i = 0; i < front_.size(); ++i) frame_.pixels[i] = unpremultiply(front_[i]);
        frameStale_ = false;
    }
    return frame_;
}

void SoftwarePainter::savePNG(const std::string& path) const { BitmapIO::savePNG(frame(), path); }

SoftwarePainter::PixelBox SoftwarePainter::clipBox() const {
    PixelBox box{0, 0, width_, height_};
    if (hasClip()) {
        Rectangle r = projection().transformRect(clipRect());
        // A pixel belongs to the clip when its centre does.
        box.x0 = pixelIndex(std::ceil(double(r.left()) - 0.5), 0, width_);
        box.y0 = pixelIndex(std::ceil(double(r.top()) - 0.5), 0, height_);
        // Using x0 as the lower limit turns an inverted or off-screen clip into an empty box. As
        // for the rounding, a right edge of 20.5 gives 20, which leaves out pixel 20 because its
        // centre lies on the excluded edge.
        box.x1 = pixelIndex(std::ceil(double(r.right()) - 0.5), box.x0, width_);
        box.y1 = pixelIndex(std::ceil(double(r.bottom()) - 0.5), box.y0, height_);
    }
    return box;
}

const std::vector<uint32_t>* SoftwarePainter::premultiplied(const Texture& texture) {
    const Bitmap* bmp = texture.pixels();
    if (!bmp || bmp->empty()) return nullptr;
    Texture::GpuSlot& slot = texture.gpu();
    // The owner test guards the cast below, since another painter may have put a handle of a
    // different type in the slot. The version test catches a refill. The slot has room for one
    // copy, so two painters drawing the same texture in turn rebuild it each time.
    if (slot.handle && slot.owner == this && slot.version == texture.contentVersion()) {
        auto* st = static_cast<SoftTexture*>(slot.handle.get());
        return &st->px;
    }
    auto st = std::make_shared<SoftTexture>();
    st->width = bmp->width;
    st->height = bmp->height;
    st->px.resize(bmp->pixels.size());
    std::transform(bmp->pixels.begin(), bmp->pixels.end(), st->px.begin(), premultiply);
    slot.handle = st;
    slot.owner = this;
    slot.version = texture.contentVersion();
    return &st->px;
}

void SoftwarePainter::drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) {
    // Written as negated comparisons so that NaN sizes are rejected too.
    if (!(w > 0) || !(h > 0)) return;
    // The two alphas are combined before premultiplying, so the colour channels are scaled by the
    // final value: 128 at object alpha 0.5 gives 64.
    uint32_t a = uint32_t(std::lround(float(argb >> 24) * unitAlpha(alpha)));
    if (a == 0) return;
    uint32_t src = premultiply((a << 24) | (argb & 0xFFFFFF));

    Matrix m = matrix.concat(projection());
    if (!isFinite(m) || m.determinant() == 0) return;
    Matrix inv = m.inverted();
    // A determinant close to zero passes the test above but can still overflow the inverse, hence
    // the second check.
    if (!isFinite(inv)) return;
    Rectangle bounds = m.transformRect({0, 0, w, h});
    PixelBox box = clipBox();
    int x0 = pixelIndex(std::floor(bounds.left()), box.x0, box.x1);
    int x1 = pixelIndex(std::ceil(bounds.right()), x0, box.x1);
    int y0 = pixelIndex(std::floor(bounds.top()), box.y0, box.y1);
    int y1 = pixelIndex(std::ceil(bounds.bottom()), y0, box.y1);
    for (int y = y0; y < y1; ++y) {
        // Pixels are sampled at their centres. (u, v) is the local point for column x0, and one
        // pixel to the right adds (inv.a, inv.b), which are the steps span() is given.
        double cy = y + 0.5, cx = x0 + 0.5;
        double u = inv.a * cx + inv.c * cy + inv.tx, v = inv.b * cx + inv.d * cy + inv.ty;
        int kLo = 0, kHi = x1 - x0;
        span(u, inv.a, 0, w, kLo, kHi);
        span(v, inv.b, 0, h, kLo, kHi);
        uint32_t* row = &back_[size_t(y) * width_ + x0];
        for (int k = kLo; k < kHi; ++k) blend(row[k], src);
    }
}

void SoftwarePainter::drawTexture(const Texture& texture, const Matrix& matrix, float alpha) {
    // Alpha becomes a factor in 256ths for scale(): 0.5 gives 128, and 1 gives 256, which later
    // skips the scaling. Values that round to 0 draw nothing.
    uint32_t k = uint32_t(std::lround(unitAlpha(alpha) * 256));
    if (k == 0) return;
    const std::vector<uint32_t>* px = premultiplied(texture);
    if (!px) return;
    const Bitmap* bmp = texture.pixels();
    const int tw = bmp->width, th = bmp->height;
    const uint32_t* data = px->data();

    const Rectangle dr = texture.drawRect();
    const Rectangle& reg = texture.region();
    if (dr.isEmpty()) return;
    // Texels the region may use (a sub-texture never samples its neighbours in the atlas).
    const int rx0 = std::clamp(int(std::floor(reg.left())), 0, tw - 1);
    const int ry0 = std::clamp(int(std::floor(reg.top())), 0, th - 1);
    // The last texel is inclusive: a region from 10 to 15 allows texels 10 to 14. The lower limit
    // rx0 leaves at least one texel for a very thin region.
    const int rx1 = std::clamp(int(std::ceil(reg.right())) - 1, rx0, tw - 1);
    const int ry1 = std::clamp(int(std::ceil(reg.bottom())) - 1, ry0, th - 1);

    Matrix m = matrix.concat(projection());
    if (!isFinite(m) || m.determinant() == 0) return;
    Matrix inv = m.inverted();
    if (!isFinite(inv)) return;
    Rectangle bounds = m.transformRect(dr);
    PixelBox box = clipBox();
    int x0 = pixelIndex(std::floor(bounds.left()), box.x0, box.x1);
    int x1 = pixelIndex(std::ceil(bounds.right()), x0, box.x1);
    int y0 = pixelIndex(std::floor(bounds.top()), box.y0, box.y1);
    int y1 = pixelIndex(std::ceil(bounds.bottom()), y0, box.y1);
    if (x0 >= x1 || y0 >= y1) return;

    // Pixel-aligned copies (scale 1, whole-pixel offset) sample texel centres exactly.
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
    // The test is on m, projection included, so a scaling projection turns exact copying off even
    // for an unscaled object.
    bool aligned = m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && whole(m.tx) && whole(m.ty);
    bool bilinear = smoothing_ && !aligned;

    // Root texel coordinates of a local point: region origin + (local - drawRect origin).
    const double ox = reg.x - dr.x, oy = reg.y - dr.y;
    // Texel positions are stepped in fixed point with 16 fraction bits: 2.25 is 147456, where >>
    // 16 gives texel 2 and (>> 8) & 0xFF gives 64, the quarter weight lerp() expects.
    constexpr double kFix = 65536.0;
    for (int y = y0; y < y1; ++y) {
        double cy = y + 0.5, cx = x0 + 0.5;
        double u = inv.a * cx + inv.c * cy + inv.tx, v = inv.b * cx + inv.d * cy + inv.ty;
        int kLo = 0, kHi = x1 - x0;
        span(u, inv.a, dr.left(), dr.right(), kLo, kHi);
        span(v, inv.b, dr.top(), dr.bottom(), kLo, kHi);
        if (kLo >= kHi) continue;
        uint32_t* row = &back_[size_t(y) * width_ + x0];
        double su = u + ox + inv.a * kLo, sv = v + oy + inv.b * kLo;
        if (bilinear) {
            // Texel centres lie at .5, so after this shift the whole part names the left or upper
            // texel and the fraction is the distance from its centre: 3.5 becomes 3.0, pure texel
            // 3.
            su -= 0.5;
            sv -= 0.5;
        }
        int64_t fu = int64_t(std::llround(su * kFix)), fv = int64_t(std::llround(sv * kFix));
        const int64_t du = int64_t(std::llround(inv.a * kFix)), dv = int64_t(std::llround(inv.b * kFix));
        const int n = kHi - kLo;
        uint32_t* out = row + kLo;
        // Rows whose samples all fall inside the region skip the edge clamps.
        const int64_t fuEnd = fu + du * (n - 1), fvEnd = fv + dv * (n - 1);
        // Positions change linearly, so the two ends of the run hold its extremes and no sample
        // between them needs testing.
        const int ixMin = int(std::min(fu, fuEnd) >> 16), ixMax = int(std::max(fu, fuEnd) >> 16);
        const int iyMin = int(std::min(fv, fvEnd) >> 16), iyMax = int(std::max(fv, fvEnd) >> 16);
        const int reach = bilinear ? 1 : 0;
        // Bilinear sampling also reads the next texel right and below, so that one must lie in the
        // region too. The unclamped loops below depend on this test.
        const bool interior = ixMin >= rx0 && ixMax + reach <= rx1 && iyMin >= ry0 && iyMax + reach <= ry1;
        // Only dv matters here: a skew that shifts rows sideways still keeps v constant along a
        // row and takes this path as well.
        if (bilinear && interior && dv == 0) {
            // Unrotated: one pair of texel rows and one vertical weight for the whole run.
            const uint32_t* ra = data + size_t(fv >> 16) * tw;
            const uint32_t* rb = ra + tw;
            const uint32_t fy = uint32_t((fv >> 8) & 0xFF);
            for (int i = 0; i < n; ++i, fu += du) {
                const int ix = int(fu >> 16);
                const uint32_t a0 = ra[ix], a1 = ra[ix + 1], b0 = rb[ix], b1 = rb[ix + 1];
                // Four fully transparent texels add nothing. The position still advances, as the
                // step is in the loop header.
                if ((a0 | a1 | b0 | b1) == 0) continue;
                const uint32_t fx = uint32_t((fu >> 8) & 0xFF);
                uint32_t s = lerp(lerp(a0, a1, fx), lerp(b0, b1, fx), fy);
                if (k < 256) s = scale(s, k);
                blend(out[i], s);
            }
        } else if (bilinear && interior) {
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                const uint32_t* ra = data + size_t(fv >> 16) * tw + int(fu >> 16);
                const uint32_t* rb = ra + tw;
                if ((ra[0] | ra[1] | rb[0] | rb[1]) == 0) continue;
                const uint32_t fx = uint32_t((fu >> 8) & 0xFF), fy = uint32_t((fv >> 8) & 0xFF);
                uint32_t s = lerp(lerp(ra[0], ra[1], fx), lerp(rb[0], rb[1], fx), fy);
                if (k < 256) s = scale(s, k);
                blend(out[i], s);
            }
        } else {
            // Handles nearest sampling and runs that touch the region's edge. Clamping repeats the
            // edge texel, so rounding in the steps cannot pull in a neighbour from the atlas.
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                const int ix = int(fu >> 16), iy = int(fv >> 16);
                uint32_t s;
                if (bilinear) {
                    const uint32_t fx = uint32_t((fu >> 8) & 0xFF), fy = uint32_t((fv >> 8) & 0xFF);
                    const int xa = std::clamp(ix, rx0, rx1), xb = std::clamp(ix + 1, rx0, rx1);
                    const uint32_t* ra = data + size_t(std::clamp(iy, ry0, ry1)) * tw;
                    const uint32_t* rb = data + size_t(std::clamp(iy + 1, ry0, ry1)) * tw;
                    s = lerp(lerp(ra[xa], ra[xb], fx), lerp(rb[xa], rb[xb], fx), fy);
                } else {
                    s = data[size_t(std::clamp(iy, ry0, ry1)) * tw + std::clamp(ix, rx0, rx1)];
                }
                if (k < 256) s = scale(s, k);
                blend(out[i], s);
            }
        }
    }
}

} // namespace platform
