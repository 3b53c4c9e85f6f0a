/*
 * Checks line breaking and alignment without any font: layout() takes the measuring function as a
 * parameter, and the tests hand it one with a fixed width per character. Expected lines and
 * positions can then be worked out by hand from the box, less a gutter of 2 px on each side.
 */
#include <gtest/gtest.h>

#include "platform/display/TextLayout.h"

using namespace platform;

namespace {
// Every code point 10 px wide: boxes are easy to reason about.
double mono(std::string_view s) { return 10.0 * static_cast<double>(TextLayout::codepoints(s).size()); }

std::vector<std::string> texts(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (const auto& l : r.lines) out.push_back(l.text);
    return out;
}
} // namespace

TEST(TextLayout, WrapsAtWordsInsideTheBox) {
    // 104 wide leaves 100 px inside the gutters: ten characters a line.
    auto r = TextLayout::layout("one two three four", 104, 100, 20, mono, HAlign::Left, VAlign::Top);
    // "one two" takes 70 px and would need 130 with the next word, so it breaks. "three four" is
    // exactly 100 px: a line that just fills the space still fits.
    EXPECT_EQ(texts(r), (std::vector<std::string>{"one two", "three four"}));
    EXPECT_DOUBLE_EQ(r.textHeight, 40);
    EXPECT_DOUBLE_EQ(r.textWidth, 100);
}

TEST(TextLayout, NewLinesOfEveryKindAndEmptyLines) {
    auto r = TextLayout::layout("a\rb\r\nc\n\nd", 200, 200, 10, mono, HAlign::Left, VAlign::Top);
    // "\r\n" counts as one break, while "\n\n" leaves an empty line that keeps its height, so the
    // fifth line starts 4 x 10 px down.
    EXPECT_EQ(texts(r), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_DOUBLE_EQ(r.lines[4].y, TextLayout::kGutter + 40);
}

TEST(TextLayout, WordLongerThanTheBoxIsCutByCharacters) {
    auto r = TextLayout::layout("abcdefghijklmnopqrstuvwxy z", 104, 100, 10, mono, HAlign::Left, VAlign::Top);
    // The 25 letters are cut after 10 and 20. The remaining five are an ordinary line start, so "
    // z" still joins them.
    EXPECT_EQ(texts(r), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy z"}));
}

TEST(TextLayout, CutKeepsMultiByteCharactersWhole) {
    // "é" is two bytes; a cut in the middle would leave broken UTF-8.
    auto r = TextLayout::layout("ééééé", 34, 100, 10, mono, HAlign::Left, VAlign::Top);
    EXPECT_EQ(texts(r), (std::vector<std::string>{"ééé", "éé"}));
}

TEST(TextLayout, BoxNarrowerThanOneCharacterStillEnds) {
    // The gutters take more than the 3 px there are. Each line still takes one character,
    // otherwise the loop would never advance.
    auto r = TextLayout::layout("abc", 3, 100, 10, mono, HAlign::Left, VAlign::Top);
    EXPECT_EQ(texts(r), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextLayout, EmptyTextHasNoLines) {
    auto r = TextLayout::layout("", 100, 100, 10, mono, HAlign::Center, VAlign::Center);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_DOUBLE_EQ(r.textHeight, 0);
}

TEST(TextLayout, AlignmentPlacesEachLineBox) {
    // Box 204 x 104: 200 x 100 inside the gutters; one 40 px line 20 high.
    struct Case {
        HAlign h;
        VAlign v;
        double x, y;
    };
    // Free space is 200 - 40 = 160 px across and 100 - 20 = 80 px down; centring takes half of it,
    // right and bottom take all of it.
    const double g = TextLayout::kGutter;
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, g, g},
        {HAlign::Center, VAlign::Top, g + 80, g},
        {HAlign::Right, VAlign::Top, g + 160, g},
        {HAlign::Left, VAlign::Center, g, g + 40},
        {HAlign::Center, VAlign::Center, g + 80, g + 40},
        {HAlign::Right, VAlign::Bottom, g + 160, g + 80},
    };
    for (const auto& c : cases) {
        auto r = TextLayout::layout("abcd", 204, 104, 20, mono, c.h, c.v);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.lines[0].x, c.x) << TextLayout::name(c.h) << "/" << TextLayout::name(c.v);
        EXPECT_DOUBLE_EQ(r.lines[0].y, c.y) << TextLayout::name(c.h) << "/" << TextLayout::name(c.v);
    }
}

TEST(TextLayout, EachWrappedLineIsAlignedOnItsOwn) {
    auto r = TextLayout::layout("aaaaaaaa bb", 104, 100, 10, mono, HAlign::Right, VAlign::Bottom);
    ASSERT_EQ(r.lines.size(), 2u);
    // The first line is 80 px wide and moves by 20, the second is 20 px wide and moves by 80.
    EXPECT_DOUBLE_EQ(r.lines[0].x, TextLayout::kGutter + 20);
    EXPECT_DOUBLE_EQ(r.lines[1].x, TextLayout::kGutter + 80);
    EXPECT_DOUBLE_EQ(r.lines[1].y, 100 - TextLayout::kGutter - 10);
}

TEST(TextLayout, AlignmentNames) {
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    EXPECT_TRUE(TextLayout::parseHAlign("right", h));
    EXPECT_EQ(h, HAlign::Right);
    EXPECT_FALSE(TextLayout::parseHAlign("middle", h));
    EXPECT_EQ(h, HAlign::Right); // unknown names leave the value alone
    EXPECT_TRUE(TextLayout::parseVAlign("bottom", v));
    EXPECT_EQ(v, VAlign::Bottom);
    EXPECT_FALSE(TextLayout::parseVAlign("Center", v));
}
