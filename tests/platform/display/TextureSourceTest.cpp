// Textures whose pixels come from a source: decoded straight into the painter when first drawn,
// held there only, and decoded again after they were let go of or the context was lost.
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/sdl/SdlPainter.h"
#include "platform/ErrorHook.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/PixelSink.h"
#include "platform/display/PixelSource.h"
#include "platform/display/Texture.h"

using namespace platform;

namespace {

constexpr uint32_t BLACK = 0xFF000000;

// A picture handed out row by row, counting how often it is decoded.
class CountingSource : public PixelSource {
public:
    explicit CountingSource(Bitmap picture, bool fails = false) : picture_(std::move(picture)), fails_(fails) {}
    bool decode(PixelSink& sink, std::string* why) const override {
        ++decodes;
        if (fails_) {
            if (why) *why = "the test picture is damaged";
            return false;
        }
        if (!sink.begin(picture_.width, picture_.height, why)) return false;
        for (int y = 0; y < picture_.height;) {
            int stride = 0, count = 0;
            uint32_t* dst = sink.rows(y, stride, count);
            for (int i = 0; i < count; ++i)
                std::copy_n(picture_.pixels.data() + size_t(y + i) * picture_.width, picture_.width,
                            dst + size_t(i) * stride);
            sink.written(y, count);
            y += count;
        }
        return true;
    }
    std::string describe() const override { return "test picture"; }
    mutable int decodes = 0;

private:
    Bitmap picture_;
    bool fails_;
};

// 40 x 30: every texel its own colour, half of them translucent.
Bitmap testPicture() {
    Bitmap b(40, 30);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            b.setPixel(x, y,
                       ((x + y) % 2 ? 0xFF000000u : 0x80000000u) | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 0x40);
    return b;
}

Bitmap drawn(SdlPainter& p, const Texture& t, const Matrix& m) {
    p.beginFrame(BLACK);
    p.drawTexture(t, m, 1);
    p.endFrame();
    return p.frame();
}

class TextureSource : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorHook::setHandler(
            [this](const std::string& source, const std::string& m) { reports.push_back(source + ": " + m); });
    }
    void TearDown() override { ErrorHook::resetForTests(); }
    std::vector<std::string> reports;
};

} // namespace

TEST_F(TextureSource, IsDecodedOnceIntoThePainterAndLooksLikeItsBitmap) {
    auto source = std::make_shared<CountingSource>(testPicture());
    auto lazy = Texture::fromSource(40, 30, source);
    auto plain = Texture::fromBitmap(testPicture());
    // A region of each, unrotated and rotated (the headless painter rotates on the CPU).
    auto lazyPart = Texture::fromTexture(lazy, {3, 4, 20, 16});
    auto plainPart = Texture::fromTexture(plain, {3, 4, 20, 16});
    const Matrix turned = Matrix::rotation(0.6f).concat(Matrix::translation(30, 5));
    SdlPainter p(64, 48);
    const size_t before = Texture::residentBytes();
    EXPECT_EQ(source->decodes, 0); // nothing until it is drawn
    for (const Matrix& m : {Matrix::translation(5, 7), turned, Matrix::scaling(1.5f, 1.5f)}) {
        EXPECT_EQ(drawn(p, *lazy, m).pixels, drawn(p, *plain, m).pixels);
        EXPECT_EQ(drawn(p, *lazyPart, m).pixels, drawn(p, *plainPart, m).pixels);
    }
    EXPECT_EQ(source->decodes, 1);
    // The painter's copy is the only one: the texture keeps none of its own.
    EXPECT_EQ(lazy->pixels(), nullptr);
    EXPECT_TRUE(lazy->hasPixels());
    EXPECT_EQ(Texture::residentBytes() - before, 2 * 40 * 30 * 4u); // the plain one holds two
    // Its texels can still be read, from the painter's copy.
    auto texels = lazy->readPixels(3, 4, 20, 16);
    ASSERT_TRUE(texels);
    EXPECT_EQ(texels->pixels, plainPart->readPixels(3, 4, 20, 16)->pixels);
    EXPECT_EQ(source->decodes, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TextureSource, IsDecodedAgainAfterItWasLetGoOrTheContextWasLost) {
    auto source = std::make_shared<CountingSource>(testPicture());
    auto lazy = Texture::fromSource(40, 30, source);
    SdlPainter p(48, 32);
    const Bitmap first = drawn(p, *lazy, Matrix::translation(4, 1));
    const size_t held = Texture::residentBytes();
    EXPECT_EQ(lazy->releasePixels(), 40 * 30 * 4u);
    EXPECT_EQ(Texture::residentBytes(), held - 40 * 30 * 4);
    EXPECT_EQ(drawn(p, *lazy, Matrix::translation(4, 1)).pixels, first.pixels);
    EXPECT_EQ(source->decodes, 2);
    lazy->dropGpu();
    EXPECT_TRUE(lazy->hasPixels());
    EXPECT_EQ(drawn(p, *lazy, Matrix::translation(4, 1)).pixels, first.pixels);
    EXPECT_EQ(source->decodes, 3);
    // Only what was not drawn since a moment is let go of.
    const uint64_t now = Texture::drawClock();
    lazy->markDrawn();
    EXPECT_EQ(Texture::releaseNotDrawnSince(now), 0u);
    Texture::tickDrawClock();
    EXPECT_EQ(Texture::releaseNotDrawnSince(Texture::drawClock()), 40 * 30 * 4u);
    // A bitmap texture has nothing to decode again from: it keeps its pixels.
    auto plain = Texture::fromBitmap(testPicture());
    drawn(p, *plain, Matrix::identity());
    EXPECT_EQ(plain->releasePixels(), 0u);
    EXPECT_NE(plain->pixels(), nullptr);
}

TEST_F(TextureSource, ABitmapKeptUntilUploadedGoesWithTheContext) {
    auto text = Texture::fromBitmap(testPicture(), Texture::Keep::UntilUploaded);
    SdlPainter p(48, 32);
    const Bitmap shown = drawn(p, *text, Matrix::identity());
    EXPECT_EQ(text->pixels(), nullptr);
    EXPECT_TRUE(text->hasPixels());
    EXPECT_EQ(drawn(p, *text, Matrix::identity()).pixels, shown.pixels);
    text->dropGpu();
    // Its owner sees that it must draw it again.
    EXPECT_FALSE(text->hasPixels());
    EXPECT_EQ(drawn(p, *text, Matrix::identity()).pixel(5, 5), BLACK);
}

TEST_F(TextureSource, ASourceThatFailsIsReportedOnceAndShowsNothing) {
    auto source = std::make_shared<CountingSource>(testPicture(), true);
    auto broken = Texture::fromSource(40, 30, source);
    SdlPainter p(48, 32);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn(p, *broken, Matrix::identity()).pixel(5, 5), BLACK);
    EXPECT_EQ(source->decodes, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("test picture: the test picture is damaged"), std::string::npos) << reports[0];
}

TEST_F(TextureSource, ABitmapFontOnAnUndecodedPageDrawsItsGlyphs) {
    // Glyph 'A' is the 8 x 8 block at (16, 8) of the page.
    Bitmap page(40, 30, 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 16; x < 24; ++x) page.setPixel(x, y, 0xFFFFFFFF);
    const std::string xml =
        R"(<font face="t" size="8" lineHeight="8" base="8">)"
        R"(<char id="65" x="16" y="8" width="8" height="8" xoffset="0" yoffset="0" xadvance="8"/></font>)";
    auto source = std::make_shared<CountingSource>(page);
    BitmapFont lazy(Texture::fromSource(40, 30, source), xml, "lazy font");
    BitmapFont plain(Texture::fromBitmap(page), xml, "plain font");
    Bitmap a(10, 10), b(10, 10);
    ASSERT_TRUE(lazy.drawLine(a, "AA", 1, 1, 1, 0xFFFFFF));
    ASSERT_TRUE(plain.drawLine(b, "AA", 1, 1, 1, 0xFFFFFF));
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.pixel(4, 4), 0xFFFFFFFFu);
    // The glyphs are read once, not for every line.
    ASSERT_TRUE(lazy.drawLine(a, "A", 1, 1, 1, 0xFFFFFF));
    EXPECT_EQ(source->decodes, 1);
}
