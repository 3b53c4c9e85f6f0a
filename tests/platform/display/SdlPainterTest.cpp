#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "backends/sdl/SdlPainter.h"
#include "platform/display/Texture.h"

using namespace platform;

namespace {

constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Texels: A B on the first row, C D on the second.
std::shared_ptr<Texture> quadTexture() {
    Bitmap b(2, 2);
    b.pixels = {RED, GREEN, BLUE, WHITE};
    return Texture::fromBitmap(std::move(b));
}

// Every pixel of the frame: 'x' where it has `c`, '.' where it has the clear colour.
std::string picture(const Bitmap& f, uint32_t c) {
    std::string s;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) s += f.pixel(x, y) == c ? 'x' : '.';
        s += '\n';
    }
    return s;
}

} // namespace

TEST(SdlPainter, SolidQuadCoversThePixelsWhoseCentresItHolds) {
    SdlPainter p(6, 5);
    p.beginFrame(BLACK);
    p.drawQuad(3, 2, RED, Matrix::translation(1, 2), 1);
    p.endFrame();
    EXPECT_EQ(picture(p.frame(), RED), "......\n"
                                       "......\n"
                                       ".xxx..\n"
                                       ".xxx..\n"
                                       "......\n");
}

TEST(SdlPainter, AlphaBlendsOverWhatIsThere) {
    SdlPainter p(2, 1);
    p.beginFrame(BLUE);
    p.drawQuad(1, 1, RED, Matrix::identity(), 0.5f);
    p.drawQuad(1, 1, 0x80FFFFFF, Matrix::translation(1, 0), 1); // the colour's own alpha counts too
    p.endFrame();
    uint32_t a = p.frame().pixel(0, 0), b = p.frame().pixel(1, 0);
    EXPECT_EQ(channel(a, 24), 255);
    EXPECT_NEAR(channel(a, 16), 128, 2);
    EXPECT_EQ(channel(a, 8), 0);
    EXPECT_NEAR(channel(a, 0), 127, 2);
    EXPECT_NEAR(channel(b, 16), 128, 2);
    EXPECT_NEAR(channel(b, 0), 255, 1);
}

TEST(SdlPainter, FrameIsOpaqueLikeTheWindowsReadBack) {
    // A transparent clear is the black the screen shows under it.
    SdlPainter p(1, 1);
    p.beginFrame(0);
    p.drawQuad(1, 1, 0x80FF8000, Matrix::identity(), 1);
    p.endFrame();
    uint32_t c = p.frame().pixel(0, 0);
    EXPECT_EQ(channel(c, 24), 0xFF);
    EXPECT_NEAR(channel(c, 16), 0x80, 2);
    EXPECT_NEAR(channel(c, 8), 0x40, 2);
    EXPECT_EQ(channel(c, 0), 0);
}

TEST(SdlPainter, ClipRectsNestAndFollowTheProjection) {
    SdlPainter p(6, 6);
    p.setProjection(Matrix::scaling(2, 2)); // stage units are two pixels
    p.beginFrame(BLACK);
    p.pushClipRect({0.5f, 0.5f, 2, 2});
    p.pushClipRect({1, 1, 5, 5});
    p.drawQuad(3, 3, RED, Matrix::identity(), 1);
    p.popClipRect();
    p.popClipRect();
    p.drawQuad(0.5f, 0.5f, GREEN, Matrix::identity(), 1); // no clip any more
    p.endFrame();
    // Stage (1, 1)-(2.5, 2.5) is pixels 2 to 4.
    EXPECT_EQ(picture(p.frame(), RED), "......\n"
                                       "......\n"
                                       "..xxx.\n"
                                       "..xxx.\n"
                                       "..xxx.\n"
                                       "......\n");
    EXPECT_EQ(p.frame().pixel(0, 0), GREEN);
}

TEST(SdlPainter, PixelAlignedTextureCopiesTexelsExactly) {
    auto t = quadTexture();
    SdlPainter p(4, 4);
    p.beginFrame(BLACK);
    p.drawTexture(*t, Matrix::translation(1, 1), 1);
    p.endFrame();
    const Bitmap& f = p.frame();
    EXPECT_EQ(f.pixel(1, 1), RED);
    EXPECT_EQ(f.pixel(2, 1), GREEN);
    EXPECT_EQ(f.pixel(1, 2), BLUE);
    EXPECT_EQ(f.pixel(2, 2), WHITE);
    EXPECT_EQ(f.pixel(0, 0), BLACK);
    EXPECT_EQ(f.pixel(3, 3), BLACK);
}

TEST(SdlPainter, RotationQuarterTurnMapsTexelsToTheirPlace) {
    auto t = quadTexture();
    SdlPainter p(2, 2);
    p.beginFrame(BLACK);
    // (x, y) -> (-y, x), then two to the right: A B / C D becomes C A / D B.
    p.drawTexture(*t, Matrix::rotation(float(M_PI / 2)).concat(Matrix::translation(2, 0)), 1);
    p.endFrame();
    const Bitmap& f = p.frame();
    EXPECT_EQ(f.pixel(0, 0), BLUE);
    EXPECT_EQ(f.pixel(1, 0), RED);
    EXPECT_EQ(f.pixel(0, 1), WHITE);
    EXPECT_EQ(f.pixel(1, 1), GREEN);
}

TEST(SdlPainter, ScaledTextureNearestRepeatsBilinearBlends) {
    Bitmap b(2, 1);
    b.pixels = {BLACK, WHITE};
    auto t = Texture::fromBitmap(std::move(b));
    SdlPainter p(8, 1);
    p.setSmoothing(false);
    p.beginFrame(0xFF808080);
    p.drawTexture(*t, Matrix::scaling(4, 1), 1);
    p.endFrame();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.frame().pixel(x, 0), x < 4 ? BLACK : WHITE) << x;

    p.setSmoothing(true);
    p.beginFrame(0xFF808080);
    p.drawTexture(*t, Matrix::scaling(4, 1), 1);
    p.endFrame();
    // Edges clamp to the outer texels; the middle ramps from black to white.
    EXPECT_EQ(p.frame().pixel(0, 0), BLACK);
    EXPECT_EQ(p.frame().pixel(7, 0), WHITE);
    int prev = -1;
    for (int x = 0; x < 8; ++x) {
        int v = channel(p.frame().pixel(x, 0), 16);
        EXPECT_GE(v, prev);
        prev = v;
    }
    EXPECT_GT(channel(p.frame().pixel(3, 0), 16), 0);
    EXPECT_LT(channel(p.frame().pixel(3, 0), 16), 255);
}

TEST(SdlPainter, SubTextureNeverSamplesItsNeighbours) {
    // A 4 x 1 atlas: red, green | blue, white. Scaling the right half up must show no green.
    Bitmap b(4, 1);
    b.pixels = {RED, GREEN, BLUE, WHITE};
    auto atlas = Texture::fromBitmap(std::move(b));
    auto right = Texture::fromTexture(atlas, {2, 0, 2, 1});
    SdlPainter p(16, 2);
    p.beginFrame(BLACK);
    p.drawTexture(*right, Matrix::scaling(8, 2), 1);
    p.endFrame();
    // Bilinear sampling near the left edge would pull in the green texel without the clamp.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p.frame().pixel(x, 0), BLUE) << x;
    for (int x = 12; x < 16; ++x) EXPECT_EQ(p.frame().pixel(x, 1), WHITE) << x;
}

TEST(SdlPainter, TrimmedFrameOffsetsTheRegion) {
    auto base = quadTexture();
    // The top-left texel, trimmed out of a 3 x 3 frame that starts one pixel before it.
    auto trimmed = Texture::fromTexture(base, {0, 0, 1, 1}, Rectangle{-1, -1, 3, 3});
    SdlPainter p(3, 3);
    p.beginFrame(BLACK);
    p.drawTexture(*trimmed, Matrix::identity(), 1);
    p.endFrame();
    EXPECT_EQ(picture(p.frame(), RED), "...\n"
                                       ".x.\n"
                                       "...\n");
}

TEST(SdlPainter, RefilledTextureIsUploadedAgainAndDroppedOneDrawsNothing) {
    auto t = quadTexture();
    SdlPainter p(2, 2);
    p.beginFrame(BLACK);
    p.drawTexture(*t, Matrix::identity(), 1);
    p.endFrame();
    EXPECT_EQ(p.frame().pixel(0, 0), RED);

    t->refill(Bitmap(2, 2, GREEN));
    p.beginFrame(BLACK);
    p.drawTexture(*t, Matrix::identity(), 1);
    p.endFrame();
    EXPECT_EQ(p.frame().pixel(0, 0), GREEN);

    t->dropGpu();
    p.beginFrame(BLACK);
    p.drawTexture(*t, Matrix::identity(), 1);
    p.endFrame();
    EXPECT_EQ(p.frame().pixel(0, 0), BLACK);
}

TEST(SdlPainter, TextureAlphaMultipliesWithTheObjectAlpha) {
    Bitmap b(1, 1, 0x80FFFFFF);
    auto t = Texture::fromBitmap(std::move(b));
    SdlPainter p(1, 1);
    p.beginFrame(BLACK);
    p.drawTexture(*t, Matrix::identity(), 0.5f);
    p.endFrame();
    EXPECT_NEAR(channel(p.frame().pixel(0, 0), 16), 64, 2);
}

TEST(SdlPainter, DrawsOutsideTheImageAreCutAndDegenerateOnesSkipped) {
    auto t = quadTexture();
    SdlPainter p(3, 3);
    p.beginFrame(BLACK);
    p.drawQuad(100, 100, RED, Matrix::translation(-50, -50), 1);
    p.drawTexture(*t, Matrix::scaling(0, 1), 1);
    p.drawQuad(-1, 2, GREEN, Matrix::identity(), 1);
    p.endFrame();
    EXPECT_EQ(picture(p.frame(), RED), "xxx\nxxx\nxxx\n");
}

TEST(SdlPainter, HalfTurnAndMirrorsPutEveryTexelInItsPlace) {
    struct Case {
        const char* what;
        Matrix m;
        uint32_t tl, tr, bl, br; // the 2 x 2 frame, top-left to bottom-right
    };
    const Case cases[] = {
        {"half turn", Matrix::rotation(float(M_PI)).concat(Matrix::translation(2, 2)), WHITE, BLUE, GREEN, RED},
        {"mirror x", Matrix::scaling(-1, 1).concat(Matrix::translation(2, 0)), GREEN, RED, WHITE, BLUE},
        {"mirror y", Matrix::scaling(1, -1).concat(Matrix::translation(0, 2)), BLUE, WHITE, RED, GREEN},
        {"transpose", Matrix{0, 1, 1, 0, 0, 0}, RED, BLUE, GREEN, WHITE},
    };
    auto t = quadTexture();
    SdlPainter p(2, 2);
    for (const auto& c : cases) {
        for (bool smooth : {false, true}) {
            p.setSmoothing(smooth);
            p.beginFrame(BLACK);
            p.drawTexture(*t, c.m, 1);
            p.endFrame();
            const Bitmap& f = p.frame();
            const std::pair<int, int> at[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            const uint32_t want[4] = {c.tl, c.tr, c.bl, c.br};
            // Bilinear samples land on texel centres up to the rounding of the rotation.
            for (int k = 0; k < 4; ++k)
                for (int shift : {24, 16, 8, 0})
                    EXPECT_NEAR(channel(f.pixel(at[k].first, at[k].second), shift), channel(want[k], shift),
                                smooth ? 2 : 0)
                        << c.what << (smooth ? " smooth" : "") << " pixel " << k;
        }
    }
}

TEST(SdlPainter, ExtremeTransformsReadNothingOutsideTheRegionAndCoverWhatTheyShould) {
    // A 2 x 2 region (red green / blue white) inside a ring of magenta that must never show.
    constexpr uint32_t MAGENTA = 0xFFFF00FF;
    Bitmap b(4, 4, MAGENTA);
    b.setPixel(1, 1, RED);
    b.setPixel(2, 1, GREEN);
    b.setPixel(1, 2, BLUE);
    b.setPixel(2, 2, WHITE);
    auto atlas = Texture::fromBitmap(std::move(b));
    auto region = Texture::fromTexture(atlas, {1, 1, 2, 2});
    const float nan = std::nanf(""), inf = INFINITY;

    std::vector<Matrix> transforms = {
        {nan, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, nan, 0},
        {inf, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, 0, -inf},
        Matrix::scaling(1e30f, 1e30f),
        Matrix::scaling(1e-30f, 1e-30f),
        Matrix::scaling(1e-20f, 1e20f),
        Matrix::scaling(3e38f, 3e38f).concat(Matrix::translation(-3e38f, 0)),
        Matrix::translation(1e30f, -1e30f),
        Matrix::translation(-2147483648.0f, 5e9f),
        Matrix::rotation(1e30f),
        Matrix{1, 1e-7f, 1e7f, 1, -1e7f, 0},
        Matrix{0, 1e20f, -1e-20f, 0, 3, 3},
    };
    // Rotations and skews at many angles and scales.
    for (int i = 0; i < 64; ++i) {
        float s = std::pow(10.0f, float(i % 9) - 3);
        transforms.push_back(Matrix::scaling(s, s * 0.7f)
                                 .concat(Matrix{1, 0, std::sin(float(i)) * 3, 1, 0, 0})
                                 .concat(Matrix::rotation(float(i) * 0.37f))
                                 .concat(Matrix::translation(float(i % 7) - 2, float(i % 5) - 2)));
    }
    // Headless, and on a window's software renderer (where skews go through SDL's geometry).
    auto check = [&](SdlPainter& p) {
        auto frame = [](SdlPainter& q) -> const Bitmap& { return *q.lastFrame(); };
        for (bool smooth : {false, true}) {
            p.setSmoothing(smooth);
            for (size_t i = 0; i < transforms.size(); ++i) {
                p.beginFrame(BLACK);
                p.pushClipRect(i % 3 == 0 ? Rectangle{1, 1, 5, 3} : Rectangle{-1e30f, -1e30f, 3e30f, 3e30f});
                p.drawTexture(*region, transforms[i], i % 2 ? nan : 1);
                p.drawTexture(*region, transforms[i], 1);
                p.drawQuad(3, 2, 0x80FFFFFF, transforms[i], 1);
                p.drawQuad(nan, 2, RED, transforms[i], 1);
                p.popClipRect();
                p.endFrame();
                // No mix of the region's own colours has full red and blue with little green.
                for (uint32_t px : frame(p).pixels)
                    EXPECT_FALSE((px & 0xFF00FF) == 0xFF00FF && (px & 0xFF00) < 0x8000)
                        << "transform " << i << (smooth ? " smooth" : "")
                        << " showed the neighbouring texels: " << std::hex << px;
            }
        }
        p.setSmoothing(false);
        p.beginFrame(BLACK);
        p.pushClipRect({nan, 0, 1, 1});
        p.drawQuad(7, 5, RED, Matrix::identity(), 1);
        p.popClipRect();
        p.endFrame();
        EXPECT_EQ(picture(frame(p), RED).find('x'), std::string::npos) << "a NaN clip shows nothing";

        // Stretched far beyond the screen along y: the texture still covers every row it spans.
        for (bool smooth : {false, true}) {
            p.setSmoothing(smooth);
            p.beginFrame(BLACK);
            p.drawTexture(*region, Matrix::scaling(1, 1e6f).concat(Matrix::translation(0, -0.5e6f)), 1);
            // Mirrored, the rows that show come from the other end of the region.
            p.drawTexture(*region, Matrix::scaling(1, -1e6f).concat(Matrix::translation(2, 0.5e6f)), 1);
            p.drawQuad(1, 2, GREEN, Matrix::scaling(1, 1e6f).concat(Matrix::translation(4, -1e6f)), 1);
            p.endFrame();
            for (int y = 0; y < 5; ++y) {
                EXPECT_EQ(frame(p).pixel(0, y), RED) << y << (smooth ? " smooth" : "");
                EXPECT_EQ(frame(p).pixel(1, y), GREEN) << y << (smooth ? " smooth" : "");
                EXPECT_EQ(frame(p).pixel(2, y), RED) << y << (smooth ? " smooth" : "");
                EXPECT_EQ(frame(p).pixel(3, y), GREEN) << y << (smooth ? " smooth" : "");
                EXPECT_EQ(frame(p).pixel(4, y), GREEN) << y;
                EXPECT_EQ(frame(p).pixel(5, y), BLACK) << y;
            }
        }
        // Beyond what SDL can take in int the draw is skipped, not wrapped around.
        p.beginFrame(BLACK);
        p.drawTexture(*region, Matrix::scaling(1, 1e25f).concat(Matrix::translation(0, -0.5e25f)), 1);
        p.drawQuad(1, 2, GREEN, Matrix::scaling(1, 1e25f).concat(Matrix::translation(4, -1e25f)), 1);
        p.endFrame();
        EXPECT_EQ(picture(frame(p), BLACK), "xxxxxxx\nxxxxxxx\nxxxxxxx\nxxxxxxx\nxxxxxxx\n");
    };
    SdlPainter headless(7, 5);
    check(headless);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SdlPainter windowLike(renderer);
        windowLike.setKeepLastFrame(true);
        check(windowLike);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(SdlPainter, RotatedQuadsKeepTheirColourAndArea) {
    // A 16 x 16 region of one colour in a magenta ring: at any angle and scale the inside shows
    // exactly that colour, the covered area is the quad's, and no magenta appears. Headless and
    // on a window's software renderer (which rotates through SDL).
    constexpr uint32_t MAGENTA = 0xFFFF00FF, TEAL = 0xFF40C080;
    Bitmap b(20, 20, MAGENTA);
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) b.setPixel(x, y, TEAL);
    auto atlas = Texture::fromBitmap(std::move(b));
    auto region = Texture::fromTexture(atlas, {2, 2, 16, 16});
    SdlPainter headless(64, 64);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        SdlPainter windowLike(renderer);
        windowLike.setKeepLastFrame(true);
        for (SdlPainter* p : {&headless, &windowLike}) {
            const char* which = p == &headless ? "headless" : "window";
            for (bool smooth : {false, true}) {
                p->setSmoothing(smooth);
                for (float angle : {0.3f, 1.0f, 2.2f, 3.9f, 5.5f}) {
                    for (float s : {0.7f, 1.0f, 2.5f}) {
                        p->beginFrame(BLACK);
                        // About the region's centre, which stays at (32, 32).
                        p->drawTexture(*region,
                                       Matrix::translation(-8, -8)
                                           .concat(Matrix::scaling(s, s))
                                           .concat(Matrix::rotation(angle))
                                           .concat(Matrix::translation(32, 32)),
                                       1);
                        p->endFrame();
                        ASSERT_TRUE(p->lastFrame());
                        const Bitmap& f = *p->lastFrame();
                        int exact = 0, covered = 0;
                        for (uint32_t px : f.pixels) {
                            exact += px == TEAL;
                            covered += px != BLACK;
                            EXPECT_FALSE((px & 0xFF0000) > 0x600000 && (px & 0xFF) > 0x90)
                                << which << ": magenta at angle " << angle << " scale " << s
                                << (smooth ? " smooth" : "");
                        }
                        const double area = 256.0 * s * s, rim = 4 * 16.0 * s;
                        EXPECT_NEAR(covered, area, rim)
                            << which << " " << angle << " " << s << (smooth ? " smooth" : "");
                        EXPECT_GE(exact, area - 2 * rim)
                            << which << " " << angle << " " << s << (smooth ? " smooth" : "");
                    }
                }
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

namespace {

// What the repeated-draw tests paint: a backdrop picture, a panel, a rotated badge and a ball
// that moves, each frame changing what the case says.
struct Scene {
    std::shared_ptr<Texture> backdrop, atlas;
    uint32_t panel = GREEN;
    float ballX = 1;
    bool clipPanel = false, badge = true, ball = true, stretched = false, mirrored = false;
    float backdropAlpha = 1, shakeX = 0;

    Scene() {
        Bitmap b(12, 10);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                b.pixels[size_t(y) * b.width + x] = 0xFF000000u | uint32_t(x * 20 << 8 | y * 25);
        backdrop = Texture::fromBitmap(std::move(b));
        atlas = quadTexture();
    }
    void draw(Painter& p) const {
        p.beginFrame(BLACK);
        p.drawTexture(*backdrop, Matrix::identity(), backdropAlpha);
        if (clipPanel) p.pushClipRect({0, 0, 5, 2});
        p.drawQuad(8, 3, panel, Matrix::translation(1, 0), 0.75f);
        if (clipPanel) p.popClipRect();
        if (badge) p.drawTexture(*atlas, Matrix::rotation(0.5f).concat(Matrix::translation(8, 5)), 1);
        // Copies SDL scales or mirrors, which the ball passes over.
        if (stretched) p.drawTexture(*atlas, Matrix::scaling(2.5f, 1.5f).concat(Matrix::translation(3 + shakeX, 6)), 1);
        if (mirrored) p.drawTexture(*atlas, Matrix::scaling(-3, 2).concat(Matrix::translation(13, 8)), 0.8f);
        if (ball) p.drawTexture(*atlas, Matrix::translation(ballX, 7), 1);
        p.endFrame();
    }
};

struct RepeatCase {
    const char* name;
    // What changes before frame k (from 1); the frames are drawn 0..5.
    std::function<void(Scene&, int k)> change;
};

} // namespace

// Each frame of a painter that starts from its kept copy equals the same frame drawn afresh,
// whatever changed: the copy is never shown where what it holds has changed.
TEST(SdlPainter, ReusedDrawsShowWhatAFreshFrameShows) {
    const RepeatCase cases[] = {
        {"the ball moves over a resting backdrop", [](Scene& s, int k) { s.ballX = float(k); }},
        {"the backdrop's picture is refilled",
         [](Scene& s, int k) {
             if (k != 3) return;
             Bitmap b(12, 10);
             b.pixels.assign(b.pixels.size(), 0xFF804020u);
             s.backdrop->refill(std::move(b));
         }},
        {"the backdrop loses its pixels and gets them back",
         [](Scene& s, int k) {
             if (k == 2) s.backdrop->dropGpu();
             if (k == 4) {
                 Bitmap b(12, 10);
                 b.pixels.assign(b.pixels.size(), WHITE);
                 s.backdrop->refill(std::move(b));
             }
         }},
        {"the panel's colour changes under the moving ball",
         [](Scene& s, int k) {
             s.ballX = float(k % 2);
             if (k == 3) s.panel = RED;
         }},
        {"the panel is clipped, then not", [](Scene& s, int k) { s.clipPanel = k >= 2 && k < 4; }},
        {"the ball passes over a stretched copy",
         [](Scene& s, int k) {
             s.stretched = true;
             s.ballX = 2.0f + float(k) * 0.75f;
         }},
        {"a stretched copy shakes across the screen's edges",
         [](Scene& s, int k) {
             s.stretched = true;
             const float at[] = {0, -4, -3, 9, 10, 0};
             s.shakeX = at[k];
             s.ballX = float(k);
         }},
        {"the ball passes over a mirrored copy",
         [](Scene& s, int k) {
             s.mirrored = true;
             s.ballX = 6.0f + float(k) * 1.2f;
         }},
        {"the backdrop fades", [](Scene& s, int k) { s.backdropAlpha = k == 3 ? 0.5f : 1.0f; }},
        {"nothing changes", [](Scene&, int) {}},
        {"the last draws go away, then come back",
         [](Scene& s, int k) {
             s.ball = k < 2 || k > 3;
             s.badge = k != 3;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SdlPainter reusing(14, 12), fresh(14, 12);
        fresh.setReuseRepeatedDraws(false);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            if (k > 0) c.change(scene, k);
            scene.draw(reusing);
            scene.draw(fresh);
            ASSERT_EQ(reusing.frame().pixels, fresh.frame().pixels);
            EXPECT_EQ(fresh.lastFrameCounts().reused, 0u);
        }
    }
}

TEST(SdlPainter, RedrawsOnlyWhereTheFrameChanged) {
    Scene scene;
    SdlPainter p(14, 12);
    scene.draw(p);
    EXPECT_EQ(p.lastFrameCounts().drawn, 4u);
    EXPECT_EQ(p.lastFrameCounts().pixels, 14u * 12u);
    // The ball moves: the first time, what stays under it is drawn and kept; then only the
    // ball's old and new places are redrawn, from the kept copy and the ball.
    scene.ballX = 2;
    scene.draw(p);
    EXPECT_EQ(p.lastFrameCounts().drawn, 4u);
    scene.ballX = 3;
    scene.draw(p);
    EXPECT_EQ(p.lastFrameCounts().drawn, 1u);
    EXPECT_EQ(p.lastFrameCounts().reused, 3u);
    EXPECT_LT(p.lastFrameCounts().pixels, 14u * 12u / 4);
    // A frame like the last draws nothing.
    scene.draw(p);
    EXPECT_EQ(p.lastFrameCounts().drawn, 0u);
    EXPECT_EQ(p.lastFrameCounts().reused, 4u);
    // The backdrop changes: all of it again.
    scene.backdropAlpha = 0.5f;
    scene.draw(p);
    EXPECT_EQ(p.lastFrameCounts().drawn, 4u);
    EXPECT_EQ(p.lastFrameCounts().pixels, 14u * 12u);
}

namespace {

// An atlas of two 3 x 3 pictures: a translucent ramp on the left, an opaque one on the right.
std::shared_ptr<Texture> rampAtlas() {
    Bitmap b(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint32_t a = x < 3 ? uint32_t(40 + 70 * x + 20 * y) : 0xFF;
            b.pixels[size_t(y) * 6 + x] = a << 24 | uint32_t(x * 40) << 16 | uint32_t(y * 90) << 8 | 0x30;
        }
    return Texture::fromBitmap(std::move(b));
}

} // namespace

// A scaled copy is scaled once and kept; every frame drawn from the kept copy equals what SDL
// gives scaling it anew, wherever the copy stands (inside the screen, beyond its edges, inside
// a clip or cut by one) and however it is blended.
TEST(SdlPainter, KeptScaledCopiesShowWhatScalingAfreshShows) {
    struct Case {
        const char* what;
        bool opaque;
        Matrix m;
        float alpha;
        Rectangle clip; // empty: none
    };
    const Case cases[] = {
        {"enlarged", false, Matrix::scaling(3.5f, 2.25f).concat(Matrix::translation(2, 1)), 1, {}},
        {"shrunk", false, Matrix::scaling(0.7f, 0.6f).concat(Matrix::translation(1, 2)), 1, {}},
        {"faded", false, Matrix::scaling(4, 3).concat(Matrix::translation(3, 2)), 0.5f, {}},
        {"opaque", true, Matrix::scaling(3.3f, 2.7f).concat(Matrix::translation(1, 1)), 1, {}},
        {"beyond the top left", false, Matrix::scaling(5, 4).concat(Matrix::translation(-4, -3)), 1, {}},
        {"far beyond the right", true, Matrix::scaling(6, 5).concat(Matrix::translation(12, 4)), 1, {}},
        {"inside a clip", false, Matrix::scaling(2.5f, 2).concat(Matrix::translation(4, 4)), 1, {2, 2, 14, 12}},
        {"cut by a clip", false, Matrix::scaling(4.5f, 3.5f).concat(Matrix::translation(3, 3)), 0.8f, {5, 4, 6, 5}},
    };
    // Each painter its own textures: a texture holds one painter's upload at a time.
    struct Pictures {
        std::shared_ptr<Texture> atlas = rampAtlas(), backdrop;
        std::shared_ptr<Texture> left = Texture::fromTexture(atlas, {0, 0, 3, 3}),
                                 right = Texture::fromTexture(atlas, {3, 0, 3, 3});
        Pictures() {
            Bitmap back(20, 16);
            for (size_t i = 0; i < back.pixels.size(); ++i)
                back.pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            backdrop = Texture::fromBitmap(std::move(back));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SdlPainter keeping(20, 16), scaling(20, 16);
        scaling.setScaledCopyBudget(0);
        Pictures forKeeping, forScaling;
        auto draw = [&](SdlPainter& p, const Pictures& pics) {
            p.setReuseRepeatedDraws(false);
            p.beginFrame(BLACK);
            p.drawTexture(*pics.backdrop, Matrix::identity(), 1);
            if (!c.clip.isEmpty()) p.pushClipRect(c.clip);
            p.drawTexture(c.opaque ? *pics.right : *pics.left, c.m, c.alpha);
            if (!c.clip.isEmpty()) p.popClipRect();
            p.endFrame();
        };
        for (int frame = 0; frame < 3; ++frame) {
            draw(keeping, forKeeping);
            draw(scaling, forScaling);
            ASSERT_EQ(keeping.frame().pixels, scaling.frame().pixels) << "frame " << frame;
        }
        // SDL scales only what a clip lets show of a copy inside the screen: that one is not kept.
        EXPECT_EQ(keeping.scaledCopyBytes() > 0, std::string(c.what) != "cut by a clip");
        EXPECT_EQ(scaling.scaledCopyBytes(), 0u);
    }
}

TEST(SdlPainter, KeptScaledCopiesStayInTheirBudgetAndFollowTheirPictures) {
    auto atlas = rampAtlas(), freshAtlas = rampAtlas();
    auto left = Texture::fromTexture(atlas, {0, 0, 3, 3}), freshLeft = Texture::fromTexture(freshAtlas, {0, 0, 3, 3});
    SdlPainter p(40, 40), fresh(40, 40);
    fresh.setScaledCopyBudget(0);
    p.setReuseRepeatedDraws(false);
    // Room for about three of the copies below (each at most 24 x 24 pixels).
    const size_t budget = 2 * 3 * 24 * 24 * 4;
    p.setScaledCopyBudget(budget);
    auto frame = [&](SdlPainter& q, const Texture& t, int sizes) {
        q.beginFrame(BLACK);
        for (int k = 0; k < sizes; ++k)
            q.drawTexture(t, Matrix::scaling(float(4 + k), float(8 - k)).concat(Matrix::translation(float(k), 1)), 1);
        q.endFrame();
    };
    size_t most = 0;
    for (int round = 0; round < 3; ++round) {
        frame(p, *left, 6);
        frame(fresh, *freshLeft, 6);
        ASSERT_EQ(p.frame().pixels, fresh.frame().pixels) << "round " << round;
        most = std::max(most, p.scaledCopyBytes());
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, budget);
    // New pixels in the atlas: no copy of the old ones shows.
    atlas->refill(Bitmap(6, 3, 0x80FF8000u));
    freshAtlas->refill(Bitmap(6, 3, 0x80FF8000u));
    for (int round = 0; round < 2; ++round) {
        frame(p, *left, 2);
        frame(fresh, *freshLeft, 2);
        ASSERT_EQ(p.frame().pixels, fresh.frame().pixels) << "after the refill, round " << round;
    }
    // A copy larger than three quarters of the budget is never kept.
    p.setScaledCopyBudget(64);
    frame(p, *left, 2);
    frame(p, *left, 2);
    EXPECT_EQ(p.scaledCopyBytes(), 0u);
}

// Translucent copies are blended on the CPU: every pixel as SDL's own blended copy gives it,
// whatever the texels', the object's and the frame's alpha, inside or beyond the screen, clipped or not.
TEST(SdlPainter, CopiesBlendedOnTheCpuGiveWhatSdlBlends) {
    struct Case {
        const char* what;
        int x, y;
        SDL_Rect clip; // w == 0: none
        uint8_t alpha;
    };
    const Case cases[] = {
        {"inside", 3, 2, {0, 0, 0, 0}, 255},
        {"beyond the top left", -5, -4, {0, 0, 0, 0}, 255},
        {"beyond the bottom right", 14, 11, {0, 0, 0, 0}, 255},
        {"cut by a clip", 2, 1, {4, 3, 7, 6}, 255},
        {"outside its clip", 2, 1, {15, 12, 3, 3}, 255},
        {"faded", 3, 2, {0, 0, 0, 0}, 153},
        {"nearly gone", 1, 3, {0, 0, 0, 0}, 1},
        {"nearly whole, cut by a clip", 2, 1, {4, 3, 8, 6}, 254},
    };
    constexpr int W = 21, H = 17, TW = 13, TH = 11;
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> frame(size_t(W) * H), texels(size_t(TW) * TH);
    for (auto& p : frame) p = next();
    for (size_t i = 0; i < texels.size(); ++i) {
        uint32_t v = next();
        if (i % 5 == 0) v |= 0xFF000000u; // opaque texels
        if (i % 7 == 0) v &= 0x00FFFFFFu; // and clear ones, between translucent ones
        texels[i] = v;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The painter, over a backdrop of the same pixels drawn as an opaque copy.
        SdlPainter p(W, H);
        Bitmap back(W, H);
        for (size_t i = 0; i < frame.size(); ++i) back.pixels[i] = frame[i] | 0xFF000000u;
        auto backdrop = Texture::fromBitmap(Bitmap(back));
        Bitmap pic(TW, TH);
        pic.pixels = texels;
        auto t = Texture::fromBitmap(std::move(pic));
        p.beginFrame(BLACK);
        p.drawTexture(*backdrop, Matrix::identity(), 1);
        if (c.clip.w > 0) p.pushClipRect({float(c.clip.x), float(c.clip.y), float(c.clip.w), float(c.clip.h)});
        p.drawTexture(*t, Matrix::translation(float(c.x), float(c.y)), float(c.alpha) / 255.0f);
        if (c.clip.w > 0) p.popClipRect();
        p.endFrame();

        // SDL alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < H; ++y)
            std::memcpy(static_cast<char*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                        back.pixels.data() + size_t(y) * W, size_t(W) * 4);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, TW, TH);
        SDL_UpdateTexture(tex, nullptr, texels.data(), TW * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(tex, c.alpha);
        if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
        const SDL_Rect to{c.x, c.y, TW, TH};
        SDL_RenderCopy(r, tex, nullptr, &to);
        SDL_RenderFlush(r);
        const Bitmap& got = p.frame();
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t want =
                    *reinterpret_cast<const uint32_t*>(static_cast<const char*>(surface->pixels) +
                                                       size_t(y) * size_t(surface->pitch) + size_t(x) * 4) |
                    0xFF000000u;
                if (got.pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.pixel(x, y) << " for "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
}

// A scaled copy over a moving ball is redrawn only where the ball was and is, from its kept scaled
// copy cut there; without one (out of the budget) it is drawn whole and what it did beyond the
// ball's rectangles put back. Either way each frame equals the frame drawn afresh.
TEST(SdlPainter, ScaledCopiesOverAMovingDrawAreCutFromTheirKeptCopy) {
    struct Case {
        const char* what;
        size_t budget;
        float alpha;
        bool clip;
    };
    const Case cases[] = {
        {"kept, blended at full alpha", SdlPainter::kScaledCopyBudget, 1, false},
        {"kept, faded", SdlPainter::kScaledCopyBudget, 0.6f, false},
        {"kept, inside a clip of its own", SdlPainter::kScaledCopyBudget, 1, true},
        {"not kept", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct Pictures {
            std::shared_ptr<Texture> atlas, ball, left;
            Pictures() : atlas(rampAtlas()), ball(quadTexture()) {
                left = Texture::fromTexture(atlas, Rectangle{0, 0, 3, 3});
            }
        };
        const Pictures forReusing, forFresh;
        SdlPainter reusing(48, 32), fresh(48, 32);
        fresh.setReuseRepeatedDraws(false);
        reusing.setScaledCopyBudget(c.budget);
        auto draw = [&](SdlPainter& p, const Pictures& pics, int k) {
            p.beginFrame(0xFF203040u);
            p.drawTexture(*pics.ball, Matrix::scaling(1, 1).concat(Matrix::translation(2.0f + 3.0f * float(k), 12)), 1);
            if (c.clip) p.pushClipRect({1, 1, 40, 28});
            p.drawTexture(*pics.left, Matrix::scaling(9.5f, 6.25f).concat(Matrix::translation(4, 6)), c.alpha);
            if (c.clip) p.popClipRect();
            p.endFrame();
        };
        size_t partly = 0;
        for (int k = 0; k < 6; ++k) {
            draw(reusing, forReusing, k);
            draw(fresh, forFresh, k);
            ASSERT_EQ(reusing.frame().pixels, fresh.frame().pixels) << "frame " << k;
            if (reusing.lastFrameCounts().pixels < 48u * 32u / 2) ++partly;
        }
        EXPECT_GE(partly, 4u); // the frames after the first two redraw only around the ball
    }
}
