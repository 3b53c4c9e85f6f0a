#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display/BoxBlur.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"

using namespace platform;

namespace {

// A 21 x 21 picture with a 5 x 5 opaque white block in the middle (8..12).
Bitmap block() {
    Bitmap b(21, 21, 0);
    for (int y = 8; y <= 12; ++y)
        for (int x = 8; x <= 12; ++x) b.setPixel(x, y, 0xFFFFFFFF);
    return b;
}
int alpha(const Bitmap& b, int x, int y) { return int(b.pixel(x, y) >> 24); }

} // namespace

TEST(BoxBlur, SpreadsValuesKeepsTheirSumAndRadiusZeroIsANoOp) {
    std::vector<float> v(11 * 11, 0.0f);
    v[5 * 11 + 5] = 1.0f;
    auto same = v;
    BoxBlur::blur(same, 11, 11, 0, 0, 3);
    EXPECT_EQ(same, v);
    BoxBlur::blur(v, 11, 11, 1, 1, 2);
    double sum = 0;
    for (float f : v) sum += f;
    EXPECT_NEAR(sum, 1.0, 1e-5);
    EXPECT_GT(v[5 * 11 + 5], v[5 * 11 + 6]);
    EXPECT_GT(v[5 * 11 + 7], 0.0f); // two passes of radius 1 reach two pixels
    EXPECT_EQ(v[5 * 11 + 8], 0.0f);
}

// Columns are blurred several at a time: each must come out exactly as blurred on its own, a box
// average of its values from sums kept in double, whatever the width's remainder.
TEST(BoxBlur, EveryColumnEqualsTheColumnBlurredAlone) {
    auto alone = [](std::vector<float>& v, int w, int h, int rx, int ry, int passes) {
        auto line = [](float* d, int n, int stride, int r) {
            std::vector<double> prefix(size_t(n) + 1, 0.0);
            for (int i = 0; i < n; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + d[size_t(i) * stride];
            for (int i = 0; i < n; ++i) {
                const int lo = std::max(0, i - r), hi = std::min(n, i + r + 1);
                d[size_t(i) * stride] = float((prefix[size_t(hi)] - prefix[size_t(lo)]) * (1.0 / (2 * r + 1)));
            }
        };
        for (int p = 0; p < passes; ++p) {
            if (rx > 0)
                for (int y = 0; y < h; ++y) line(&v[size_t(y) * w], w, 1, rx);
            if (ry > 0)
                for (int x = 0; x < w; ++x) line(&v[size_t(x)], h, w, ry);
        }
    };
    struct Case {
        int w, h, rx, ry, passes;
    };
    const Case cases[] = {{1, 9, 0, 2, 1}, {15, 7, 1, 3, 2}, {16, 16, 2, 2, 3}, {37, 23, 4, 9, 2}, {40, 3, 0, 5, 1}};
    uint32_t seed = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " radius " << c.rx << "," << c.ry);
        std::vector<float> v(size_t(c.w) * c.h);
        for (auto& f : v) f = float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24);
        auto want = v;
        alone(want, c.w, c.h, c.rx, c.ry, c.passes);
        BoxBlur::blur(v, c.w, c.h, c.rx, c.ry, c.passes);
        EXPECT_EQ(v, want);
    }
}

TEST(GlowFilter, HaloFadesOutsideAndKeepsTheShape) {
    Bitmap b = block();
    GlowFilter glow(0xFF0000, 1, 4, 4, 1, 2);
    EXPECT_EQ(glow.margin(), 4); // two passes of radius 2
    glow.apply(b);
    EXPECT_EQ(b.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_GT(alpha(b, 7, 10), alpha(b, 5, 10));
    EXPECT_GT(alpha(b, 5, 10), 0);
    EXPECT_EQ(alpha(b, 2, 10), 0);
    EXPECT_EQ(b.pixel(7, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST(GlowFilter, KnockoutShowsTheHaloAloneAndInnerStaysInside) {
    Bitmap k = block();
    GlowFilter(0x00FF00, 1, 4, 4, 2, 1, false, true).apply(k);
    EXPECT_EQ(alpha(k, 10, 10), 0);
    EXPECT_GT(alpha(k, 7, 10), 0);

    Bitmap in = block();
    GlowFilter inner(0x0000FF, 1, 4, 4, 2, 1, true);
    EXPECT_EQ(inner.margin(), 0);
    inner.apply(in);
    EXPECT_EQ(alpha(in, 7, 10), 0);                   // nothing outside
    EXPECT_EQ(alpha(in, 8, 10), 255);                 // the shape keeps its alpha
    EXPECT_LT((in.pixel(8, 10) >> 16) & 0xFF, 0xFFu); // its edge is tinted blue
    EXPECT_EQ(in.pixel(8, 10) & 0xFF, 0xFFu);
    EXPECT_EQ(in.pixel(10, 10), 0xFFFFFFFFu); // the middle is too far from the edge
}

TEST(DropShadowFilter, ShadowFollowsDistanceAndAngle) {
    struct Case {
        double angle;
        int dx, dy;
    };
    for (const Case c : {Case{0, 1, 0}, Case{90, 0, 1}, Case{180, -1, 0}, Case{270, 0, -1}}) {
        Bitmap b = block();
        DropShadowFilter shadow(4, c.angle, 0x000000, 1, 0, 0, 1, 1, false, false, true); // no blur, shadow alone
        EXPECT_EQ(shadow.margin(), 4);
        shadow.apply(b);
        // The block, moved four pixels along the angle.
        EXPECT_EQ(alpha(b, 10 + 4 * c.dx, 10 + 4 * c.dy), 255) << c.angle;
        EXPECT_EQ(alpha(b, 10 - 3 * c.dx, 10 - 3 * c.dy), 0) << c.angle;
        EXPECT_EQ(b.pixel(10 + 4 * c.dx, 10 + 4 * c.dy) & 0xFFFFFF, 0u) << c.angle;
    }
}

TEST(DropShadowFilter, ShadowSitsUnderThePicture) {
    Bitmap b = block();
    DropShadowFilter(3, 0, 0x000000, 0.5, 0, 0).apply(b);
    EXPECT_EQ(b.pixel(10, 10), 0xFFFFFFFFu); // the picture on top
    EXPECT_NEAR(alpha(b, 14, 10), 128, 1);   // the half-transparent shadow beside it
    EXPECT_EQ(alpha(b, 7, 10), 0);
}

TEST(DropShadowFilter, AbsurdDistancesFromAFilterStringKeepThePictureBounded) {
    struct Case {
        double distance, angle;
        int margin;
    };
    // Two passes of radius 2 plus the offset, which stops at 255 pixels; NaN counts as none.
    for (const Case c : {Case{1e12, 0, 4 + 255}, Case{-1e300, 90, 4 + 255}, Case{double(INFINITY), 0, 4},
                         Case{double(NAN), 0, 4}, Case{3, double(NAN), 4}}) {
        DropShadowFilter shadow(c.distance, c.angle, 0x000000, 1, 4, 4, 1, 2);
        EXPECT_EQ(shadow.margin(), c.margin) << c.distance << " at " << c.angle;
        Bitmap b = block();
        shadow.apply(b);
        EXPECT_EQ(b.pixel(10, 10), 0xFFFFFFFFu) << c.distance; // the picture itself stays
    }
}
