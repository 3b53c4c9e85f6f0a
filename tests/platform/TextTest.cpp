/*
 * Pins down the small text helpers: ASCII case changes, trimming, splitting, comparison without
 * case, and quoting. The functions are independent of one another, and a table of rows gives the
 * expected result for nearly all of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"

using namespace platform;

TEST(Text, CaseRulesAreAsciiOnly) {
    struct Case {
        std::string in, lower, upper;
    } cases[] = {
        {"", "", ""},
        {"Content-Type", "content-type", "CONTENT-TYPE"},
        {"HTTPS://Example.COM/Path", "https://example.com/path", "HTTPS://EXAMPLE.COM/PATH"},
        {"back", "back", "BACK"},
        {"\xC3\x84pfel 42_x", "\xC3\x84pfel 42_x", "\xC3\x84PFEL 42_X"}, // UTF-8 bytes pass through
    };
    for (auto& c : cases) {
        EXPECT_EQ(text::toLower(c.in), c.lower) << c.in;
        EXPECT_EQ(text::toUpper(c.in), c.upper) << c.in;
    }
}

// Blanks are space, tab, carriage return and line feed; a vertical tab is not one, so "\v x" comes
// back whole, and blanks between words stay.
TEST(Text, TrimTakesOnlyTheBlanksAtBothEnds) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {" \t\r\n", ""}, {"key", "key"}, {"  a b \r\n", "a b"}, {"\tx\t y\n", "x\t y"}, {"\v x", "\v x"},
    };
    for (auto& c : cases) EXPECT_EQ(text::trim(c.in), c.out) << '[' << c.in << ']';
}

// The number of pieces is the number of separators plus one, so ",a," gives three and empty text
// gives one empty piece, not none.
TEST(Text, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    struct Case {
        const char* in;
        V out;
    } cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}},
    };
    for (auto& c : cases) EXPECT_EQ(text::split(c.in, ','), c.out) << c.in;
}

// The second text is the prefix looked for: an empty one matches anything, and one longer than the
// first text, as in "htt" and "http", cannot match.
TEST(Text, ComparisonsIgnoringCaseAndQuoting) {
    struct Case {
        const char* a;
        const char* b;
        bool equal, startsWith;
    } cases[] = {
        {"HTTP://x", "http://", false, true},
        {"http", "HTTP", true, true},
        {"htt", "http", false, false},
        {"", "", true, true},
        {"abc", "", false, true},
        {"abd", "abc", false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(text::equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(text::startsWithNoCase(c.a, c.b), c.startsWith) << c.a << " / " << c.b;
    }
    EXPECT_EQ(text::quoted("page.png"), "\"page.png\"");
    EXPECT_EQ(text::quoted(""), "\"\"");
}
