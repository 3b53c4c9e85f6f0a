/*
 * Exercises text drawing from string to pixels: a field lays its text out in a box, resolves its
 * font name through FontRegistry to a TTF face or a registered bitmap font, and draws into a
 * texture that the tests read back. Drawing is lazy, so update() or renderTree() has to run before
 * the texture and drawCount() mean anything. The font registry and the error hook are shared by
 * the whole process, which is why the fixture resets both around each test. Most expected
 * positions follow from the box size less a gutter on each side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "backends/sdl/SdlPainter.h"
#include "backends/sdlttf/SdlFonts.h"
#include "platform/ErrorHook.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/TextField.h"

using namespace platform;

namespace {

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontRegistry::resetForTests();
        ErrorHook::resetForTests();
        // A machine without the font files skips these tests instead of failing them. Skipping in
        // SetUp keeps the test body from running, but gtest still calls TearDown.
        if (!std::filesystem::exists(FontRegistry::instance().fileFor("Verdana", false)))
            GTEST_SKIP() << "DejaVu fonts missing (Debian package fonts-dejavu-core)";
    }
    // Two tests install an error handler that captures a local vector by reference. That vector
    // dies with the test body, so the handler must not outlive it; fonts a test leaves registered
    // are cleared here too.
    void TearDown() override {
        FontRegistry::resetForTests();
        ErrorHook::resetForTests();
    }
};

// Opaque pixels of the picture inside the box, as a bounding rectangle in box coordinates.
Rectangle inkBounds(TextField& tf) {
    // Brings the picture up to date first, since the texture and the margin are read right after.
    // The alpha threshold of 128 leaves out faint smoothed edges, and the margin is subtracted
    // because a filter widens the picture beyond the box: with margin 8, ink in picture columns 10
    // to 19 gives x = 2 and width 10.
    tf.update();
    const Bitmap* b = tf.texture() ? tf.texture()->pixels() : nullptr;
    if (!b) return {};
    int m = tf.margin();
    // The bounds start inside out, so the first ink pixel sets all four. If x1 is still -1 after
    // the scan there was no ink, and the result is an empty rectangle.
    int x0 = b->width, y0 = b->height, x1 = -1, y1 = -1;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            if ((b->pixel(x, y) >> 24) > 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {float(x0 - m), float(y0 - m), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// A bitmap font drawn in code: glyphs 'A' and 'B' are 4 x 6 white blocks, line height 8.
std::shared_ptr<BitmapFont> blockFont() {
    // The page is solid white, so a tinted glyph shows exactly the text colour. 'A' takes columns
    // 0 to 3 and 'B' columns 4 to 7; an advance of 5 for a 4 px glyph leaves one clear column
    // between them.
    auto page = Texture::fromBitmap(Bitmap(8, 6, 0xFFFFFFFF));
    return std::make_shared<BitmapFont>(page, R"(<font face="Blocks" size="8" lineHeight="8">
        <char id="65" x="0" y="0" width="4" height="6" xadvance="5"/>
        <char id="66" x="4" y="0" width="4" height="6" xadvance="5"/></font>)",
                                        "blocks.xml");
}

} // namespace

TEST_F(TextFieldTest, DefaultsAndTheConstructorsValues) {
    TextField tf(200, 76, "", "Arial Rounded MT Bold", 25, 0xFFFFFF, true);
    EXPECT_EQ(tf.boxWidth(), 200);
    EXPECT_EQ(tf.boxHeight(), 76);
    EXPECT_EQ(tf.fontName(), "Arial Rounded MT Bold");
    EXPECT_EQ(tf.color(), 0xFFFFFFu);
    EXPECT_TRUE(tf.bold());
    EXPECT_TRUE(tf.filters().empty());
    EXPECT_FALSE(tf.autoScale());
    EXPECT_EQ(tf.hAlign(), HAlign::Center);
    // An unknown name is refused through the return value and leaves the earlier alignment in
    // place.
    EXPECT_FALSE(tf.setHAlign("middle"));
    EXPECT_EQ(tf.hAlign(), HAlign::Center);
    EXPECT_EQ(tf.width(), 200);
    // width() is the box times the scale, 200 x 2 = 400. Setting a width therefore divides by the
    // scale: 100 / 2 gives a box of 50.
    tf.setScaleX(2);
    EXPECT_EQ(tf.width(), 400);
    tf.setWidth(100); // resizes the box, keeps the scale
    EXPECT_EQ(tf.boxWidth(), 50);
    EXPECT_EQ(tf.scaleX(), 2);
}

TEST_F(TextFieldTest, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    for (Case c :
         {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center}, Case{HAlign::Right, VAlign::Bottom}}) {
        TextField tf(300, 120, "Hello", "Verdana", 24, 0x000000);
        tf.setHAlign(c.h);
        tf.setVAlign(c.v);
        Rectangle ink = inkBounds(tf);
        // The vertical centre and bottom are checked on the line box, not the ink: "Hello" has no
        // descenders, so its ink ends above the bottom of its line. With a gutter of 2 the bottom
        // line has to end at 118.
        Rectangle line = tf.textBounds();
        ASSERT_FALSE(ink.isEmpty());
        const std::string what = std::string(TextLayout::name(c.h)) + "/" + TextLayout::name(c.v);
        switch (c.h) {
        case HAlign::Left: EXPECT_LT(ink.x, 8) << what; break;
        case HAlign::Center: EXPECT_NEAR(ink.x + ink.width / 2, 150, 4) << what; break;
        case HAlign::Right: EXPECT_GT(ink.right(), 300 - 8) << what; break;
        }
        switch (c.v) {
        case VAlign::Top: EXPECT_LT(ink.y, 14) << what; break;
        case VAlign::Center: EXPECT_NEAR(line.y + line.height / 2, 60, 1) << what; break;
        case VAlign::Bottom: EXPECT_NEAR(line.bottom(), 120 - TextLayout::kGutter, 0.5) << what; break;
        }
        EXPECT_LE(ink.right(), 300);
        EXPECT_LE(ink.bottom(), 120);
    }
}

TEST_F(TextFieldTest, LongTextWrapsIntoSeveralLinesInsideTheBox) {
    TextField one(400, 200, "short", "Verdana", 20);
    TextField many(120, 200, "a rather long sentence that cannot fit on one line", "Verdana", 20);
    // A one-line field supplies the line height, so the check on three or more lines holds
    // whatever the font's metrics are; the 0.5 absorbs rounding.
    double lh = one.textBounds().height;
    Rectangle r = many.textBounds();
    EXPECT_GE(r.height, 3 * lh - 0.5);
    EXPECT_LE(r.width, 120 - 2 * TextLayout::kGutter);
    EXPECT_LE(inkBounds(many).right(), 120);
}

TEST_F(TextFieldTest, PictureIsCachedAndDrawnAgainOnlyOnChangeOrRedraw) {
    TextField tf(100, 40, "Score", "Verdana", 16);
    tf.update();
    tf.update();
    // drawCount() goes up only when the picture is really drawn, so the second update() must find
    // nothing to do.
    EXPECT_EQ(tf.drawCount(), 1);
    auto texture = tf.texture();
    tf.setText("Score"); // same text
    tf.update();
    EXPECT_EQ(tf.drawCount(), 1);
    tf.setColor(0xFF0000);
    tf.update();
    EXPECT_EQ(tf.drawCount(), 2);
    // The texture object survives a redraw, so whoever holds the pointer sees the new picture
    // without fetching it again.
    EXPECT_EQ(tf.texture(), texture); // refilled in place
    tf.redraw();
    tf.update();
    EXPECT_EQ(tf.drawCount(), 3);
    // A lost context took the pixels: the field draws itself again.
    tf.texture()->dropGpu();
    tf.update();
    EXPECT_EQ(tf.drawCount(), 4);
    EXPECT_NE(tf.texture()->pixels(), nullptr);
}

TEST_F(TextFieldTest, GlowWidensThePictureAndIsDrawnOutsideTheGlyphs) {
    TextField plain(120, 40, "Glow", "Verdana", 24, 0xFFFFFF);
    TextField glow(120, 40, "Glow", "Verdana", 24, 0xFFFFFF);
    glow.setFilters({std::make_shared<GlowFilter>(0xFF0000, 1, 8, 8, 2, 2)});
    plain.update();
    glow.update();
    EXPECT_EQ(plain.margin(), 0);
    // The margin is added on both sides, hence a picture 120 + 2 x 8 = 136 wide, while the box
    // itself stays 120.
    EXPECT_EQ(glow.margin(), 8);
    EXPECT_EQ(glow.texture()->width(), 120 + 16);
    const Bitmap& pg = *plain.texture()->pixels();
    const Bitmap& gg = *glow.texture()->pixels();
    int plainInk = 0, glowInk = 0, red = 0;
    for (auto p : pg.pixels) plainInk += (p >> 24) > 0;
    for (auto p : gg.pixels) {
        glowInk += (p >> 24) > 0;
        // A pixel counts as red when its red byte is above 0xC0 and its low 16 bits are below
        // 0x4040. White glyph pixels have 0xFFFF there and drop out, so what remains comes from
        // the glow.
        red += (p >> 24) > 0 && (p & 0xFFFF) < 0x4040 && ((p >> 16) & 0xFF) > 0xC0;
    }
    EXPECT_GT(glowInk, plainInk * 2);
    EXPECT_GT(red, 0);
}

TEST_F(TextFieldTest, MissingFontIsReportedOnceNamingTheFileAndDrawsNothing) {
    std::vector<std::string> reports;
    ErrorHook::setHandler([&](const std::string& src, const std::string& msg) { reports.push_back(src + ": " + msg); });
    FontRegistry::instance().mapFont("Ghost", "/nonexistent/ghost.ttf", "/nonexistent/ghost-bold.ttf");
    TextField tf(100, 40, "boo", "Ghost", 16);
    SdlPainter p(100, 40);
    p.beginFrame(0xFF000000);
    tf.renderTree(p, Matrix{}, 1);
    // The second pass meets the same missing file. A field that tried and reported in each frame
    // would leave two entries.
    tf.renderTree(p, Matrix{}, 1);
    p.endFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("/nonexistent/ghost.ttf"), std::string::npos) << reports[0];
    EXPECT_EQ(tf.texture(), nullptr);
    // (50, 20) is the middle of the field, where centred text would show; it still has the clear
    // colour.
    EXPECT_EQ(p.frame().pixel(50, 20), 0xFF000000u);
}

TEST_F(TextFieldTest, UnknownFontNamesFallBackToTheDefaultFace) {
    auto& fonts = FontRegistry::instance();
    // The fallback keeps the weight: an unknown name asked for in bold gets the default face's
    // bold file, not its regular one.
    EXPECT_EQ(fonts.fileFor("Comic Whatever", false), fonts.fileFor("Verdana", false));
    EXPECT_EQ(fonts.fileFor("Comic Whatever", true), fonts.fileFor("Verdana", true));
    EXPECT_NE(fonts.fileFor("Verdana", false), fonts.fileFor("Verdana", true));
    TextField tf(100, 40, "abc", "Comic Whatever", 16);
    EXPECT_FALSE(inkBounds(tf).isEmpty());
}

TEST_F(TextFieldTest, RegisteredBitmapFontDrawsItsGlyphsTintedAndScaled) {
    TextField::registerBitmapFont(blockFont());
    TextField tf(40, 20, "AB", "Blocks", 8, 0x00FF00);
    tf.setHAlign(HAlign::Left);
    tf.setVAlign(VAlign::Top);
    tf.update();
    const Bitmap& b = *tf.texture()->pixels();
    // With a gutter of 2, 'A' covers columns 2 to 5 and rows 2 to 7, column 6 is the gap, and 'B'
    // starts at column 7.
    const int g = int(TextLayout::kGutter);
    EXPECT_EQ(b.pixel(g, g), 0xFF00FF00u);         // 'A' at the gutter
    EXPECT_EQ(b.pixel(g + 4, g), 0u);              // the gap between the glyphs
    EXPECT_EQ(b.pixel(g + 5, g + 5), 0xFF00FF00u); // 'B'
    EXPECT_EQ(b.pixel(g, g + 6), 0u);

    tf.setFontSize(16); // twice the font's size
    tf.update();
    const Bitmap& big = *tf.texture()->pixels();
    // At scale 2 'A' is 8 x 12, so (g + 7, g + 11) is its last pixel. The advance doubles to 10,
    // which leaves columns g + 8 and g + 9 clear.
    EXPECT_EQ(big.pixel(g + 7, g + 11), 0xFF00FF00u);
    EXPECT_EQ(big.pixel(g + 8, g + 2), 0u);

    TextField::unregisterBitmapFont("Blocks");
    EXPECT_EQ(FontRegistry::instance().bitmapFont("Blocks"), nullptr);
}

TEST_F(TextFieldTest, BitmapFontTextWaitsForItsPageAfterALostContext) {
    auto font = blockFont();
    TextField::registerBitmapFont(font, "Blocks");
    TextField tf(40, 20, "A", "Blocks", 8, 0xFFFFFF);
    tf.update();
    EXPECT_EQ(tf.drawCount(), 1);
    font->texture()->dropGpu();
    tf.texture()->dropGpu();
    tf.update(); // the page has no pixels yet: drawn empty, tried again later
    tf.update();
    // Taken after the empty attempts, because how many of those happen is left open. What counts
    // is one drawing once the page is back, and none after that.
    int before = tf.drawCount();
    font->texture()->refill(Bitmap(8, 6, 0xFFFFFFFF));
    tf.update();
    EXPECT_EQ(tf.drawCount(), before + 1);
    tf.update();
    EXPECT_EQ(tf.drawCount(), before + 1);
    const Bitmap& b = *tf.texture()->pixels();
    int ink = 0;
    for (auto p : b.pixels) ink += (p >> 24) != 0;
    // One unscaled 'A' and nothing else: 24 pixels.
    EXPECT_EQ(ink, 4 * 6);
}

TEST_F(TextFieldTest, BoldDrawsHeavierGlyphsAndIsDrawnAgainOnChange) {
    // Adds up alpha instead of counting pixels, so partly covered edge pixels weigh in by their
    // share. It calls update() itself, which is why the draw count is sampled after the first
    // call.
    auto ink = [](TextField& tf) {
        tf.update();
        long sum = 0;
        for (auto p : tf.texture()->pixels()->pixels) sum += p >> 24;
        return sum;
    };
    TextField tf(200, 40, "Bold", "Verdana", 20, 0xFFFFFF);
    long regular = ink(tf);
    int draws = tf.drawCount();
    tf.setBold(true);
    long bold = ink(tf);
    EXPECT_EQ(tf.drawCount(), draws + 1);
    // Integer arithmetic for "over 10 percent more ink".
    EXPECT_GT(bold, regular * 11 / 10);
}

TEST_F(TextFieldTest, UnregisteredBitmapFontNameFallsBackToTtfAndARegisteredNameWins) {
    auto font = blockFont();
    TextField::registerBitmapFont(font); // under its face, "Blocks"
    EXPECT_EQ(FontRegistry::instance().bitmapFont("Blocks"), font);
    TextField::registerBitmapFont(font, "Verdana"); // a bitmap font named like a TTF face takes over
    TextField viaName(40, 20, "AB", "Verdana", 8, 0xFFFFFF);
    viaName.setHAlign(HAlign::Left);
    viaName.setVAlign(VAlign::Top);
    viaName.update();
    const int g = int(TextLayout::kGutter);
    // The corner pixel tells the two fonts apart: a block fills it, while the top left of a TTF
    // 'A' is not solid.
    EXPECT_EQ(viaName.texture()->pixels()->pixel(g, g), 0xFFFFFFFFu); // a solid block, not a TTF 'A'

    TextField::unregisterBitmapFont("Verdana");
    TextField::unregisterBitmapFont("not registered"); // nothing to do
    EXPECT_EQ(FontRegistry::instance().bitmapFont("Verdana"), nullptr);
    // Names are removed one at a time; the same font object stays registered under its other name.
    EXPECT_EQ(FontRegistry::instance().bitmapFont("Blocks"), font);
    // No property of the field changed, so redraw() asks for a fresh picture, and the name is then
    // resolved again.
    viaName.redraw();
    viaName.update();
    EXPECT_NE(viaName.texture()->pixels()->pixel(g, g), 0xFFFFFFFFu);
    EXPECT_FALSE(inkBounds(viaName).isEmpty()); // TTF text now
}

TEST_F(TextFieldTest, AbsurdBoxesAndSizesFromDataDrawABoundedPicture) {
    std::vector<std::string> reports;
    ErrorHook::setHandler([&](const std::string& src, const std::string& msg) { reports.push_back(src + ": " + msg); });
    const float inf = INFINITY, nan = std::nanf("");
    struct Case {
        float w, h, size;
        const char* font;
    };
    TextField::registerBitmapFont(blockFont());
    // Each case puts infinity, NaN, a huge or a negative number into the box or the font size, for
    // both kinds of font.
    for (const Case c : {Case{1e9f, 1e9f, 12, "Verdana"}, Case{inf, 40, 12, "Verdana"}, Case{100, nan, 12, "Verdana"},
                         Case{100, 40, 1e30f, "Verdana"}, Case{100, 40, nan, "Verdana"}, Case{100, 40, -5, "Verdana"},
                         Case{inf, inf, 1e30f, "Blocks"}, Case{100, 40, nan, "Blocks"}}) {
        TextField tf(c.w, c.h, "AB AB", c.font, c.size, 0xFFFFFF);
        SdlPainter p(64, 64);
        p.beginFrame(0xFF000000);
        tf.renderTree(p, Matrix{}, 1);
        p.endFrame();
        // Drawing nothing is accepted as well. If there is a picture, each side is held to 2048 px
        // plus the margins.
        if (tf.texture()) {
            EXPECT_LE(tf.texture()->width(), 2048 + 2 * tf.margin()) << c.w << " x " << c.h << " size " << c.size;
            EXPECT_LE(tf.texture()->height(), 2048 + 2 * tf.margin()) << c.w << " x " << c.h << " size " << c.size;
        }
    }
    for (const auto& r : reports) ADD_FAILURE() << r;
}

// A program without the font back end gets a clear error naming the font for TTF text, while
// empty text and bitmap fonts need no renderer.
TEST(FontRegistry, WithoutARendererTtfTextFailsNamingTheFont) {
    FontRegistry::resetForTests();
    auto& fonts = FontRegistry::instance();
    // An empty renderer stands for a program that never installed a font back end. It is
    // process-wide, so installSdlFonts() has to run before the last measurement.
    FontRegistry::installRenderer({});
    try {
        fonts.measure("Verdana", 20, false, "Hi");
        ADD_FAILURE() << "measured without a renderer";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Verdana\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no font renderer"), std::string::npos) << e.what();
    }
    // Empty text measures 0 without reaching the renderer, so it does not throw even here.
    EXPECT_EQ(fonts.measure("Verdana", 20, false, ""), 0);
    installSdlFonts();
    EXPECT_GT(fonts.measure("Verdana", 20, false, "Hi"), 0);
    FontRegistry::resetForTests();
}
