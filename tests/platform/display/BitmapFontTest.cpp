/*
 * Exercises BitmapFont from XML text to drawn pixels: descriptions in two layouts are parsed and
 * queried, damaged ones must raise an error naming their source, and glyphs are drawn into small
 * bitmaps whose pixels are read back. Where the page passed to the constructor is null, the
 * description is judged on its own; other tests supply a texture there or later through
 * setTexture. One test writes files to a temporary directory and goes through load. Failures are
 * mostly examined as text, through errorOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/Xml.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/BitmapIO.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// 'A' covers x 0..9 and 'V' x 10..17, both in rows 0..11, so the smallest page that holds them is
// 18 x 12. 'V' has no offsets, which makes it the case for optional attributes.
const char* kFlat = R"(<?xml version="1.0"?>
<font face="Combo" size="20" lineHeight="24" base="18">
  <page file="combo.png"/>
  <char id="65" x="0" y="0" width="10" height="12" xoffset="1" yoffset="2" xadvance="11"/>
  <char id="86" x="10" y="0" width="8" height="12" xadvance="9"/>
  <kerning first="65" second="86" amount="-2"/>
</font>)";

// The layout of the usual generator output, with <info>, <common> and container elements.
const char* kNested = R"(<font>
  <info face="Tiki" size="-32"/>
  <common lineHeight="36" base="30"/>
  <pages><page id="0" file="tiki.png"/></pages>
  <chars count="1"><char id="48" x="2" y="3" width="4" height="5" xoffset="0" yoffset="0" xadvance="6"/></chars>
  <kernings count="0"/>
</font>)";

// Other exception types pass through and fail the test. If nothing is thrown, the returned text
// contains none of the fragments the tests search for, so their checks fail too.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const BitmapFont::Error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(BitmapFont, ReadsTheFlatDescription) {
    BitmapFont f(nullptr, kFlat, "fonts/combo.xml");
    EXPECT_EQ(f.face(), "Combo");
    EXPECT_EQ(f.size(), 20);
    EXPECT_EQ(f.lineHeight(), 24);
    EXPECT_EQ(f.base(), 18);
    EXPECT_EQ(f.pageFile(), "combo.png");
    // ASSERT, since the lines below dereference the pointer.
    ASSERT_NE(f.glyph('A'), nullptr);
    EXPECT_EQ(f.glyph('A')->xOffset, 1);
    EXPECT_EQ(f.glyph('A')->yOffset, 2);
    EXPECT_EQ(f.glyph('V')->xAdvance, 9);
    EXPECT_EQ(f.glyph('Z'), nullptr);
    EXPECT_EQ(f.kerning('A', 'V'), -2);
    // Kerning belongs to an ordered pair: the description lists A before V, and the reverse gives
    // 0.
    EXPECT_EQ(f.kerning('V', 'A'), 0);
}

TEST(BitmapFont, ReadsTheNestedLayoutToo) {
    BitmapFont f(nullptr, kNested, "tiki.fnt");
    EXPECT_EQ(f.face(), "Tiki");
    EXPECT_EQ(f.size(), 32); // a negative size (pixel height) counts as its size
    EXPECT_EQ(f.lineHeight(), 36);
    EXPECT_EQ(f.pageFile(), "tiki.png");
    ASSERT_NE(f.glyph('0'), nullptr);
    EXPECT_EQ(f.glyph('0')->x, 2);
}

TEST(BitmapFont, MeasuresWithKerningScaleAndMissingCharacters) {
    BitmapFont f(nullptr, kFlat, "combo.xml");
    // 'A' advances 11, the pair adds -2 and 'V' advances 9, which makes 18; at scale 2 the kerning
    // is scaled as well, giving 36.
    EXPECT_DOUBLE_EQ(f.measure("AV", 1), 11 - 2 + 9);
    EXPECT_DOUBLE_EQ(f.measure("AV", 2), 2 * (11 - 2 + 9));
    EXPECT_DOUBLE_EQ(f.measure("A?A", 1), 22);     // a character the font lacks takes no room
    // The description has no entry for the space, so it falls back to 20 / 4 = 5 between two
    // advances of 11.
    EXPECT_DOUBLE_EQ(f.measure("A A", 1), 22 + 5); // except the space: a quarter of the size
}

TEST(BitmapFont, DamagedDescriptionsNameTheSourceAndTheFault) {
    struct Case {
        std::string xml;
        std::string detail;
    };
    // In order: broken XML, wrong root, size absent or zero, a missing attribute, a non-number, a
    // negative position, incomplete kerning, and two numbers beyond the range. A negative size is
    // normally negated, but -2147483648 has no positive counterpart in a 32-bit int, so it must be
    // refused instead.
    const Case cases[] = {
        {"<font size=\"12\"><char id=", "XML"},
        {"<fonts size=\"12\"/>", "<fonts>"},
        {"<font/>", "size"},
        {"<font size=\"0\"/>", "size"},
        {"<font size=\"12\"><char id=\"65\" x=\"0\" y=\"0\" width=\"4\"/></font>", "height"},
        {"<font size=\"12\"><char id=\"65\" x=\"zero\" y=\"0\" width=\"4\" height=\"4\"/></font>", "\"zero\""},
        {"<font size=\"12\"><char id=\"65\" x=\"-1\" y=\"0\" width=\"4\" height=\"4\"/></font>", "negative"},
        {"<font size=\"12\"><kerning first=\"65\" second=\"66\"/></font>", "amount"},
        {"<font size=\"-2147483648\"/>", "size"},
        {"<font size=\"12\"><char id=\"65\" x=\"0\" y=\"0\" width=\"99999999999\" height=\"4\"/></font>", "width"},
    };
    for (const auto& c : cases) {
        // With no page given, a position off the page cannot be the cause of the error.
        std::string msg = errorOf([&] { BitmapFont(nullptr, c.xml, "fonts/broken.xml"); });
        EXPECT_NE(msg.find("fonts/broken.xml"), std::string::npos) << c.xml << " -> " << msg;
        EXPECT_NE(msg.find(c.detail), std::string::npos) << c.xml << " -> " << msg;
    }
}

TEST(BitmapFont, CharactersMustLieOnThePage) {
    auto page = Texture::fromBitmap(Bitmap(16, 16));
    std::string msg = errorOf([&] { BitmapFont(page, kFlat, "combo.xml"); }); // 'V' ends at x 18
    EXPECT_NE(msg.find("id=\"86\""), std::string::npos) << msg;
    // The exact fit: 'V' ends at x 18 and both glyphs end at y 12, so touching the page's edge
    // must be accepted.
    auto wide = Texture::fromBitmap(Bitmap(18, 12));
    EXPECT_NO_THROW(BitmapFont(wide, kFlat, "combo.xml"));
    // Positions near the end of the number range are off the page too, not an overflow.
    msg = errorOf([&] {
        // x + width is 4294967294 here, more than a 32-bit int holds; a wrapped sum could look as
        // if it were on the page.
        BitmapFont(wide, R"(<font size="8"><char id="65" x="2147483647" y="0" width="2147483647" height="1"/></font>)",
                   "huge.xml");
    });
    EXPECT_NE(msg.find("outside the page"), std::string::npos) << msg;
}

TEST(BitmapFont, GlyphsOffAPageSetLaterAndAbsurdScalesDrawNothingWrong) {
    // Read without a page, so nothing checks the positions against it.
    BitmapFont f(nullptr, R"(<font size="4">
        <char id="65" x="2147483647" y="2147483647" width="2147483647" height="2147483647" xadvance="3"/>
        <char id="66" x="0" y="0" width="2" height="2" xadvance="3"/></font>)",
                 "late.xml");
    f.setTexture(Texture::fromBitmap(Bitmap(2, 2, 0xFFFFFFFF)));
    Bitmap out(8, 4, 0);
    // 'A' lies off the 2 x 2 page and draws nothing, yet the call still succeeds and the pen moves
    // on by 3.
    ASSERT_TRUE(f.drawLine(out, "AB", 0, 0, 1, 0xFFFFFF));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out.pixel(x, 0) != 0, x == 3 || x == 4) << x; // 'B' only, after A's advance
    // Infinite, NaN and extreme values must still return normally with true; the pixels are not
    // checked for these.
    for (double scale : {1e30, 1e-30, double(INFINITY), double(NAN)})
        EXPECT_TRUE(f.drawLine(out, "BAB", -1e300, 1e300, scale, 0xFFFFFF)) << scale;
    Bitmap big(8, 4, 0);
    f.drawLine(big, "B", 0, 0, 1e30, 0xFFFFFF); // one glyph covering the whole target
    EXPECT_EQ(big.pixel(7, 3), 0xFFFFFFFFu);
}

TEST(BitmapFont, DrawsGlyphsFromTheirPlaceOnThePageTinted) {
    // Page: 'A' a 2 x 2 white block at (1, 1) of a sub-texture that starts at (4, 0) of the root.
    Bitmap root(8, 4, 0);
    for (int y = 1; y < 3; ++y)
        for (int x = 5; x < 7; ++x) root.setPixel(x, y, 0xFFFFFFFF);
    auto base = Texture::fromBitmap(std::move(root));
    // The glyph's (1, 1) is relative to the sub-texture, so in the root it is (5, 1), where the
    // white block was painted. Without the offset, transparent pixels would be drawn.
    auto page = Texture::fromTexture(base, {4, 0, 4, 4});
    BitmapFont f(page,
                 R"(<font size="4"><char id="65" x="1" y="1" width="2" height="2" xoffset="1" xadvance="3"/></font>)",
                 "tiny.xml");
    Bitmap out(8, 4, 0);
    ASSERT_TRUE(f.drawLine(out, "AA", 0, 1, 1, 0xFF0000));
    // Pen 0: glyph at x 1..2; pen 3: at x 4..5; rows 1..2.
    for (int x = 0; x < 8; ++x) {
        bool on = x == 1 || x == 2 || x == 4 || x == 5;
        // The tint carries no alpha: opaque white on the page tinted 0xFF0000 gives 0xFFFF0000.
        EXPECT_EQ(out.pixel(x, 1), on ? 0xFFFF0000u : 0u) << x;
    }
    EXPECT_EQ(out.pixel(1, 0), 0u);
    EXPECT_EQ(out.pixel(1, 3), 0u);

    // Dropping the root's pixels also takes them from the sub-texture that the font draws from.
    base->dropGpu();
    EXPECT_FALSE(f.drawLine(out, "A", 0, 0, 1, 0xFFFFFF)); // the page is gone until refilled
}

TEST(BitmapFont, LoadReadsThePageBesideTheDescriptionAndRefusesEscapes) {
    fs::path dir = fs::path(::testing::TempDir()) / ("bmfont-" + std::to_string(getpid()));
    fs::create_directories(dir);
    BitmapIO::savePNG(Bitmap(20, 12, 0xFFFFFFFF), (dir / "combo.png").string());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load opens it.
    std::ofstream(dir / "combo.xml") << kFlat;
    auto font = BitmapFont::load((dir / "combo.xml").string());
    ASSERT_TRUE(font->texture());
    EXPECT_EQ(font->texture()->width(), 20);

    std::string escape = kFlat;
    // 9 is the length of "combo.png", so the name is replaced exactly.
    escape.replace(escape.find("combo.png"), 9, "../combo.png");
    std::ofstream(dir / "escape.xml") << escape;
    std::string msg = errorOf([&] { BitmapFont::load((dir / "escape.xml").string()); });
    EXPECT_NE(msg.find("escape.xml"), std::string::npos) << msg;

    std::string missing = kFlat;
    missing.replace(missing.find("combo.png"), 9, "gone.png");
    std::ofstream(dir / "missing.xml") << missing;
    // A missing page image is reported as an ImageError naming the image, not as a
    // BitmapFont::Error, so errorOf does not fit here.
    try {
        BitmapFont::load((dir / "missing.xml").string());
        ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find("gone.png"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

// The reader once recursed per level of nesting and ended with SIGSEGV on a deep <font>.
TEST(BitmapFont, DeepNestingIsRefusedNamingTheFileAndCharactersInsideTheBoundAreRead) {
    // The result is levels + 1 elements deep, counting <font>, plus one more when inner is an
    // element.
    auto nest = [](int levels, const std::string& inner) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) open += "<chars>", close += "</chars>";
        return "<font size=\"8\">" + open + inner + close + "</font>";
    };
    std::string msg = errorOf([&] { BitmapFont(nullptr, nest(100000, ""), "fonts/deep.xml"); });
    EXPECT_NE(msg.find("fonts/deep.xml"), std::string::npos) << msg;
    EXPECT_NE(msg.find("nested deeper than 256 levels"), std::string::npos) << msg;

    const std::string glyph = R"(<char id="65" x="0" y="0" width="1" height="1"/>)";
    // <font>, MAX_DEPTH - 2 containers and the <char> make exactly MAX_DEPTH levels, the deepest
    // description that must still be read.
    BitmapFont font(nullptr, nest(XmlDocument::MAX_DEPTH - 2, glyph), "fonts/deep.xml");
    EXPECT_TRUE(font.glyph(65));
}
