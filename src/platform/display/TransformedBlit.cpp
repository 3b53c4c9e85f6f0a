/*
 * Blends ARGB pixels into a frame on the CPU along two separate paths. blendCopy lays
 * straight-alpha texels one to one, and its opacity is full at 255; draw puts premultiplied texels
 * through a matrix, and its opacity is full at 256. Pixels meant for draw must therefore pass
 * through premultiply or premultiplied first, and those for blendCopy must not. blendCopy works on
 * groups of pixels where SSE2 is available and finishes each row with scalar helpers that follow
 * the same arithmetic.
 */
#include "platform/display/TransformedBlit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Multiplies colour by alpha, rounding down: 0x80FF8000 becomes 0x80804000. Alpha 0 drops the
// hidden colour as well, so it cannot bleed into neighbours when draw filters, and a clear texel
// is plainly 0.
inline uint32_t premultiply(uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Every channel times k/256 (k in 0..256), two channels per multiply.
inline uint32_t scale(uint32_t c, uint32_t k) {
    // A channel times 256 is at most 0xFF00, so the lower product cannot carry into the upper one.
    // The alpha and green pair is shifted down before multiplying and is already back in place
    // afterwards.
    uint32_t rb = (((c & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((c >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

// The weights add up to 256, so each sum stays within 255 * 256 = 65280 and fits its 16 bits.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) { // f in 0..256
    uint32_t g = 256 - f;
    uint32_t rb = ((((p & 0x00FF00FFu) * g) + ((q & 0x00FF00FFu) * f)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((p >> 8) & 0x00FF00FFu) * g) + (((q >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
}

// The 2 x 2 texels ra[0], ra[1] over rb[0], rb[1] weighted by fx, fy (0..255).
inline uint32_t sample2x2(const uint32_t* ra, const uint32_t* rb, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    // All four channels of both columns at once; every product stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rb)), zero);
    // Mixes the two rows first, leaving the left texel in the low four lanes and the right texel
    // in the high four.
    const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy)))),
                                       8);
    // The arguments run from the highest lane down, so the left texel gets 256 - fx and the right
    // one fx.
    const __m128i w = _mm_set_epi16(short(fx), short(fx), short(fx), short(fx), short(256 - fx), short(256 - fx),
                                    short(256 - fx), short(256 - fx));
    const __m128i prod = _mm_mullo_epi16(col, w);
    // Shifting by eight bytes lays the right texel's products over the left one's; the low four
    // lanes then hold the finished channels.
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(prod, _mm_srli_si128(prod, 8)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    return lerp(lerp(ra[0], ra[1], fx), lerp(rb[0], rb[1], fx), fy);
#endif
}

// Premultiplied source over the frame.
inline void blend(uint32_t& dst, uint32_t src) {
    // Needs premultiplied input: no source channel exceeds sa, and the scaled frame channel is at
    // most 255 - sa, so the plain addition cannot carry into the next channel. With sa = 128 the
    // limit is 128 + (255 * 128 >> 8) = 255.
    uint32_t sa = src >> 24;
    if (sa == 255)
        dst = src;
    else if (sa != 0)
        dst = src + scale(dst, 256 - sa);
}

// Narrows the k range [kLo, kHi) to where lo <= s + d*k < hi holds.
inline void span(double s, double d, double lo, double hi, int& kLo, int& kHi) {
    // Limits the bounds before they become int, since converting a double outside the int range is
    // undefined.
    constexpr double big = 1e9;
    // Without a step the value is the same for every k, so the range stays whole or becomes empty.
    if (d == 0) {
        if (s >= lo && s < hi) return;
        kLo = 0;
        kHi = 0;
        return;
    }
    double a, b;
    if (d > 0) {
        a = std::ceil((lo - s) / d);
        b = std::ceil((hi - s) / d);
    } else {
        // With a negative step the value falls, so hi sets the start and lo the end. For s = 10, d
        // = -2, lo = 0, hi = 10 the range is [1, 6): k = 0 gives 10, which is excluded, and k = 5
        // gives 0, which is included.
        a = std::floor((hi - s) / d) + 1;
        b = std::floor((lo - s) / d) + 1;
    }
    kLo = std::max(kLo, int(std::clamp(a, -big, big)));
    kHi = std::min(kHi, int(std::clamp(b, -big, big)));
}

// A pixel index for a coordinate, kept inside [lo, hi]; NaN gives lo.
inline int pixelIndex(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return int(v);
}

} // namespace

namespace {

// Each product is cut down on its own before adding: colour 200 at alpha 128 over 100 gives (25600
// >> 8) + (12700 >> 8) = 100 + 49 = 149. The vector code in blendCopy has to round the same way,
// or pixels would differ with their place in the row.
inline uint32_t blendStraight(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = shift == 24 ? 255 : (s >> shift) & 0xFF, f = (d >> shift) & 0xFF;
        out |= (((c * a) >> 8) + ((f * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// v / 255 exactly for v up to 255 * 255.
inline uint32_t div255(uint32_t v) {
    const uint32_t t = v + 1;
    return (t + (t >> 8)) >> 8;
}

// Fades the alpha first and then weights the colour with the result. Alpha 255 at k = 128 gives a
// = 128, so 200 over 100 becomes 100 + 49 = 149, and an opaque frame keeps alpha 128 + 127 = 255.
inline uint32_t blendFaded(uint32_t s, uint32_t d, uint32_t k) {
    const uint32_t a = div255((s >> 24) * k);
    if (a == 0) return d;
    uint32_t out = (a + div255((255 - a) * (d >> 24))) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (div255(((s >> shift) & 0xFF) * a) + div255((255 - a) * ((d >> shift) & 0xFF))) << shift;
    return out;
}

#if defined(__SSE2__)
// div255 on eight lanes; for the largest product, 65025, the inner sum is 65026 + 254 = 65280,
// which still fits in 16 bits.
inline __m128i div255x8(__m128i v) {
    const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

void blendCopyFaded(uint32_t* frame, int frameStride, const uint32_t* texels, int texelStride, int w, int h,
                    uint32_t k) {
    for (int y = 0; y < h; ++y) {
        uint32_t* out = frame + size_t(y) * size_t(frameStride);
        const uint32_t* in = texels + size_t(y) * size_t(texelStride);
        int x = 0;
#if defined(__SSE2__)
        // Two pixels at a time in 16-bit lanes; every product stays at or below 255 * 255.
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), kk = _mm_set1_epi16(short(k));
        const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        for (; x + 2 <= w; x += 2) {
            const __m128i s8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x));
            // Skips the pair only when both texels are clear. A single clear one goes through the
            // formula, which at alpha 0 returns d * 255 / 255 = d and so keeps the frame.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s8, 24), zero)) == 0xFFFF) continue;
            const __m128i s = _mm_unpacklo_epi8(s8, zero);
            const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x)), zero);
            // Copies each pixel's alpha into its four lanes and fades it by k.
            const __m128i a = div255x8(_mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF), kk));
            __m128i p = div255x8(_mm_mullo_epi16(s, a));
            // The alpha lane must hold a itself; the multiplication above left the texel's alpha
            // times a there.
            p = _mm_or_si128(_mm_andnot_si128(alphaLane, p), _mm_and_si128(alphaLane, a));
            const __m128i r = _mm_add_epi16(p, div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(r, zero));
        }
#endif
        // Takes the odd last pixel, or the whole row without SSE2.
        for (; x < w; ++x) out[x] = blendFaded(in[x], out[x], k);
    }
}

} // namespace

void TransformedBlit::blendCopy(uint32_t* frame, int frameStride, const uint32_t* texels, int texelStride, int w, int h,
                                uint32_t k) {
    if (k == 0) return;
    if (k < 255) {
        blendCopyFaded(frame, frameStride, texels, texelStride, w, h, k);
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* out = frame + size_t(y) * size_t(frameStride);
        const uint32_t* in = texels + size_t(y) * size_t(texelStride);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, in 16-bit lanes two by two; every product stays below 65536.
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), opaque = _mm_set1_epi32(255);
        const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        auto mix = [&](__m128i s, __m128i d) {
            // The alpha has to be spread before the next step sets its lane to 255, or every texel
            // would count as opaque.
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            s = _mm_or_si128(s, alphaLane); // the texel's alpha channel counts as 255
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
        };
        for (; x + 4 <= w; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i a = _mm_srli_epi32(s, 24);
            // The general formula is not exact at either end: 200 * 255 >> 8 is 199. These masks
            // pick out the pixels that must bypass it.
            const __m128i clear = _mm_cmpeq_epi32(a, zero), solid = _mm_cmpeq_epi32(a, opaque);
            const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
            if (clearMask == 0xFFFF) continue;
            auto* at = reinterpret_cast<__m128i*>(out + x);
            if (solidMask == 0xFFFF) {
                _mm_storeu_si128(at, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(at);
            __m128i r = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                         mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
            // The ends of the range keep their exact rule: alpha 0 leaves the frame, 255 replaces it.
            r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
            r = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, r));
            _mm_storeu_si128(at, r);
        }
#endif
        for (; x < w; ++x) out[x] = blendStraight(in[x], out[x]);
    }
}

void TransformedBlit::premultiply(uint32_t* pixels, size_t count) {
    // The qualified name reaches the one-pixel helper; a bare premultiply would find this member
    // function instead.
    for (size_t i = 0; i < count; ++i) pixels[i] = platform::premultiply(pixels[i]);
}

std::vector<uint32_t> TransformedBlit::premultiplied(const Bitmap& bitmap) {
    std::vector<uint32_t> px(bitmap.pixels.size());
    std::transform(bitmap.pixels.begin(), bitmap.pixels.end(), px.begin(),
                   [](uint32_t c) { return platform::premultiply(c); });
    return px;
}

// Works backwards from the frame: each pixel centre in the quad's bounding box is taken through
// the inverse matrix to a texel position. Each row is first narrowed to the pixels inside the
// drawRect, then walked in 16.16 fixed point with a constant step per pixel.
void TransformedBlit::draw(const Target& target, const Source& source, const Matrix& m, const Rectangle& dr,
                           const Rectangle& reg, uint32_t k, bool bilinear) {
    if (k == 0 || dr.isEmpty()) return;
    const Matrix inv = m.inverted();
    // An infinite or NaN term could not be turned into fixed-point steps, so such a quad is not
    // drawn.
    if (!std::isfinite(inv.a) || !std::isfinite(inv.b) || !std::isfinite(inv.c) || !std::isfinite(inv.d) ||
        !std::isfinite(inv.tx) || !std::isfinite(inv.ty))
        return;
    // A quad thinner than a millionth of a pixel across shows nothing, and its texel steps would
    // not fit the fixed-point walk.
    constexpr float kMaxStep = 1e6f;
    if (std::fabs(inv.a) > kMaxStep || std::fabs(inv.b) > kMaxStep || std::fabs(inv.c) > kMaxStep ||
        std::fabs(inv.d) > kMaxStep)
        return;
    const int tw = source.width;
    const uint32_t* data = source.pixels;
    const int rx0 = source.rx0, ry0 = source.ry0, rx1 = source.rx1, ry1 = source.ry1;
    const Rectangle bounds = m.transformRect(dr);
    const int x0 = pixelIndex(std::floor(bounds.left()), target.x0, target.x1);
    // Using x0 as the lower limit keeps x1 from falling below it; a quad off to one side, or a NaN
    // edge, ends as an empty range.
    const int x1 = pixelIndex(std::ceil(bounds.right()), x0, target.x1);
    const int y0 = pixelIndex(std::floor(bounds.top()), target.y0, target.y1);
    const int y1 = pixelIndex(std::ceil(bounds.bottom()), y0, target.y1);
    if (x0 >= x1 || y0 >= y1) return;

    // Root texel coordinates of a local point: region origin + (local - drawRect origin).
    const double ox = reg.x - dr.x, oy = reg.y - dr.y;
    constexpr double kFix = 65536.0;
    for (int y = y0; y < y1; ++y) {
        // Pixels are sampled at their centres, hence the halves.
        double cy = y + 0.5, cx = x0 + 0.5;
        double u = inv.a * cx + inv.c * cy + inv.tx, v = inv.b * cx + inv.d * cy + inv.ty;
        int kLo = 0, kHi = x1 - x0;
        // Both spans narrow the same range, so what remains satisfies u and v together. The upper
        // edges are exclusive: a centre exactly on the right or bottom edge is not drawn.
        span(u, inv.a, dr.left(), dr.right(), kLo, kHi);
        span(v, inv.b, dr.top(), dr.bottom(), kLo, kHi);
        if (kLo >= kHi) continue;
        uint32_t* out = target.pixels + size_t(y) * size_t(target.stride) + x0 + kLo;
        double su = u + ox + inv.a * kLo, sv = v + oy + inv.b * kLo;
        if (bilinear) {
            // Texel centres lie at halves. After the shift the whole part names the left or upper
            // texel and the fraction weights its neighbour: 3.5, the centre of texel 3, becomes
            // 3.0 and takes texel 3 alone, while 4.0 becomes 3.5 and mixes 3 and 4 equally.
            su -= 0.5;
            sv -= 0.5;
        }
        // The start is computed afresh for each row, so the rounding error of the steps builds up
        // only along one row: below 0.008 texel after 1000 pixels.
        int64_t fu = int64_t(std::llround(su * kFix)), fv = int64_t(std::llround(sv * kFix));
        const int64_t du = int64_t(std::llround(inv.a * kFix)), dv = int64_t(std::llround(inv.b * kFix));
        const int n = kHi - kLo;
        // Draws samples [from, to) with every texel index held inside the region, repeating its
        // edge texels instead of reading neighbours in the root texture. The start is multiplied
        // out in integers, so a stretch begun mid-row hits the same positions as a full walk.
        auto clamped = [&](int from, int to) {
            int64_t cu = fu + du * from, cv = fv + dv * from;
            for (int i = from; i < to; ++i, cu += du, cv += dv) {
                // The shift rounds down for negative positions too: -0.5 gives index -1 with
                // fraction 128, and the clamp then turns -1 into the first texel.
                const int ix = int(cu >> 16), iy = int(cv >> 16);
                uint32_t s;
                if (bilinear) {
                    const uint32_t fx = uint32_t((cu >> 8) & 0xFF), fy = uint32_t((cv >> 8) & 0xFF);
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
        };
        if (!bilinear) {
            clamped(0, n);
            continue;
        }
        // The samples whose 2 x 2 texels all lie in the region need no clamps: on a rotated row
        // only the few at its ends come near the region's edges.
        int iA = 0, iB = n;
        // The upper limit is exclusive because the sample also reads the next texel: in a region
        // of texels 0 to 7 the left one may be at most 6.
        span(double(fu), double(du), rx0 * kFix, rx1 * kFix, iA, iB);
        span(double(fv), double(dv), ry0 * kFix, ry1 * kFix, iA, iB);
        // The division may round a sample across an edge; the ends are checked exactly.
        auto inside = [&](int i) {
            const int64_t cu = fu + du * i, cv = fv + dv * i;
            return (cu >> 16) >= rx0 && (cu >> 16) < rx1 && (cv >> 16) >= ry0 && (cv >> 16) < ry1;
        };
        while (iA < iB && !inside(iA)) ++iA;
        while (iB > iA && !inside(iB - 1)) --iB;
        // Happens, for instance, with a region one texel wide. iA may then lie beyond iB, and the
        // three stretches below would overlap and blend some pixels twice.
        if (iB <= iA) {
            clamped(0, n);
            continue;
        }
        // The stretches [0, iA), [iA, iB) and [iB, n) cover the row with each pixel drawn once.
        clamped(0, iA);
        int64_t cu = fu + du * iA, cv = fv + dv * iA;
        for (int i = iA; i < iB; ++i, cu += du, cv += dv) {
            const uint32_t* ra = data + size_t(cv >> 16) * tw + int(cu >> 16);
            const uint32_t* rb = ra + tw;
            // Four clear texels add nothing to a premultiplied blend, so empty parts of a picture
            // skip the filtering.
            if ((ra[0] | ra[1] | rb[0] | rb[1]) == 0) continue;
            uint32_t s = sample2x2(ra, rb, uint32_t((cu >> 8) & 0xFF), uint32_t((cv >> 8) & 0xFF));
            if (k < 256) s = scale(s, k);
            blend(out[i], s);
        }
        clamped(iB, n);
    }
}

} // namespace platform
