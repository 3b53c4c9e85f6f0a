/*
 * Checks the parser for text filter strings and the text field that takes such a string when it is
 * created. A string holds specifications separated by semicolons, each a list of key:value pairs
 * separated by commas. parse() turns it into plain entries and makeFilters() into platform
 * filters, while faults in the string come out as debug lines. The parser tests run without any
 * set-up, whereas the field tests reset the framework around each test.
 */
#include <gtest/gtest.h>

#include "../../PellixFixtures.h"
#include "pellix/display/text/TextField.h"
#include "pellix/display/text/TextFilterParser.h"
#include "pellix/event/ContextSignal.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"

using pellix::TextField;
using pellix::TextFilterParser;
using Kind = TextFilterParser::FilterEntry::Kind;

TEST(TextFilterParser, ReadsTheDesignersDropShadow) {
    auto entries = TextFilterParser::parse(
        "name:dropShadowFilter,angle:90,blurX:2,blurY:2,strength:1,quality:low,color:0x333333,alpha:1,knockout:false,"
        "inner:false,distance:1,hideObject:false");
    ASSERT_EQ(entries.size(), 1u);
    const auto& s = entries[0];
    EXPECT_EQ(s.kind, Kind::DropShadow);
    EXPECT_EQ(s.angle, 90);
    EXPECT_EQ(s.distance, 1);
    EXPECT_EQ(s.blurX, 2);
    // The word low stands for 1, and high for 3 in the test below.
    EXPECT_EQ(s.quality, 1);
    EXPECT_EQ(s.color, 0x333333u);
    EXPECT_FALSE(s.knockout || s.inner || s.hideObject);
}

TEST(TextFilterParser, KeysCarryOverButFlagsHoldOnlyWhereGiven) {
    // A drop shadow without colour after a glow takes the glow's colour; "inner:true" of the
    // glow does not carry over.
    auto entries = TextFilterParser::parse(
        "name:glowFilter,color:0xff00ff,alpha:0.5,blurX:4,blurY:4,strength:3,quality:high,inner:true;"
        "name:dropShadowFilter,distance:2,angle:45,knockout:flase");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, Kind::Glow);
    EXPECT_TRUE(entries[0].inner);
    EXPECT_EQ(entries[0].quality, 3);
    EXPECT_EQ(entries[1].kind, Kind::DropShadow);
    EXPECT_EQ(entries[1].color, 0xff00ffu);
    EXPECT_DOUBLE_EQ(entries[1].alpha, 0.5);
    // The shadow names no quality, so this 3 is the glow's high; the alpha of 0.5 reaches it the
    // same way.
    EXPECT_EQ(entries[1].quality, 3);
    EXPECT_FALSE(entries[1].inner);
    // The misspelt flase counts as false. It is accepted quietly: the same spelling is among the
    // texts further down that must give no error line.
    EXPECT_FALSE(entries[1].knockout);
}

TEST(TextFilterParser, NoneForEmptyZeroOrUnknownNames) {
    EXPECT_TRUE(TextFilterParser::parse("").empty());
    EXPECT_TRUE(TextFilterParser::parse("0").empty());
    EXPECT_TRUE(TextFilterParser::parse("name:blurFilter,blurX:3").empty());
    // An unknown filter gives no entry but does not stop the ones after it. The colour is written
    // in decimal here: 16711680 is 0xff0000, so both notations are read.
    auto mixed = TextFilterParser::parse("name:bevel;name:glowFilter,color:16711680");
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].color, 0xff0000u);
    // The value is the text between the first and second colon.
    auto odd = TextFilterParser::parse("name:glowFilter,blurX:5:9,knockout:true:x");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].blurX, 5);
    EXPECT_TRUE(odd[0].knockout);
}

// A text the parser cannot read as written is named in one error line with what is wrong; what
// it can read it still gives. A text written right gives no error.
TEST(TextFilterParser, ATextNotReadAsWrittenIsAnErrorNamingWhatIsWrong) {
    // Collects lines for the whole test, so they are cleared before each case and again before the
    // texts that are right.
    fixtures::DebugLines debug;
    struct Case {
        const char* filters;
        size_t entries;
        std::vector<const char*> said;
    };
    // The number is how many entries are still made. In the first text the part before the first
    // colon, name=glowFilter, is taken as one key, so no filter is named and the count is 0. A bad
    // value or key elsewhere costs just itself: the glow with blurX:six is still made.
    const Case cases[] = {
        {"name=glowFilter:color=0x000000:alpha=0.8:blurX=6:blurY=6:strength=4",
         0,
         {"unknown key \"name=glowFilter\"", "specification 1 names no filter"}},
        {"name:glowFilter,colour:0x000000", 1, {"unknown key \"colour\""}},
        {"name:glowFilter,blurX:six,quality:best",
         1,
         {"blurX \"six\" is not a number", "quality \"best\" is not a number"}},
        {"name:glowFilter,inner", 1, {"\"inner\" has no value"}},
        {"name:blurFilter,blurX:3", 0, {"specification 1: unknown filter \"blurFilter\""}},
        {"color:0xff0000;name:glowFilter", 1, {"specification 1 names no filter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filters);
        debug.lines.clear();
        EXPECT_EQ(TextFilterParser::parse(c.filters).size(), c.entries);
        // One parse gives one line however many faults it finds, so the third case must have both
        // of its messages in the same line.
        ASSERT_EQ(debug.lines.size(), 1u);
        EXPECT_NE(debug.lines[0].find(std::string("Text filter \"") + c.filters + "\" not read as written: "),
                  std::string::npos)
            << debug.lines[0];
        for (const char* part : c.said) EXPECT_NE(debug.lines[0].find(part), std::string::npos) << debug.lines[0];
    }
    debug.lines.clear();
    // A comma at the end and the misspelt flase are both accepted. The length check in the loop
    // lets the empty text and 0 pass, since these rightly give no filters; the longer texts must
    // give at least one.
    for (const char* good : {"", "0", "name:glowFilter,color:0x000000,alpha:0.8,blurX:6,blurY:6,strength:4",
                             "name:dropShadowFilter,angle:90,blurX:2,blurY:2,strength:1,quality:low,color:0x333333,"
                             "alpha:1,knockout:false,inner:false,distance:1,hideObject:false,",
                             "name:glowFilter,quality:high,knockout:flase;name:dropShadowFilter,distance:2"})
        EXPECT_FALSE(TextFilterParser::parse(good).empty() && std::string(good).size() > 1) << good;
    // The message reads lines[0] just when the check has failed, so an empty list is not indexed.
    EXPECT_TRUE(debug.lines.empty()) << debug.lines[0];
}

TEST(TextFilterParser, MakesThePlatformFiltersInOrder) {
    auto filters = TextFilterParser::makeFilters("name:glowFilter,color:0x00ff00;name:dropShadowFilter,distance:3");
    ASSERT_EQ(filters.size(), 2u);
    auto glow = std::dynamic_pointer_cast<platform::GlowFilter>(filters[0]);
    auto shadow = std::dynamic_pointer_cast<platform::DropShadowFilter>(filters[1]);
    ASSERT_TRUE(glow && shadow);
    EXPECT_EQ(glow->color, 0x00ff00u);
    // The shadow has no colour of its own and takes the glow's, so the carrying over seen in
    // parse() holds for the finished filters too.
    EXPECT_EQ(shadow->color, 0x00ff00u);
    EXPECT_EQ(shadow->distance, 3);
}

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }
};

TEST_F(TextFieldTest, PlainFieldHasNoFiltersAndTopAlignment) {
    auto t = TextField::create(200, 76, "", "Arial Rounded MT Bold", 25, 0xFFFFFF, true);
    EXPECT_TRUE(t->inner()->filters().empty());
    EXPECT_EQ(t->vAlign(), "top");
    EXPECT_EQ(t->hAlign(), "center");
    EXPECT_EQ(t->numChildren(), 1);
    EXPECT_EQ(t->fontName(), "Arial Rounded MT Bold");
    EXPECT_TRUE(t->inner()->bold());
    EXPECT_EQ(t->textWidth(), 200);
    // The text 0 must mean no filters for a field as well, not an unreadable specification.
    EXPECT_TRUE(TextField::create(10, 10, "x", "Verdana", 12, 0, false, "0")->inner()->filters().empty());
}

TEST_F(TextFieldTest, UnknownAlignmentKeepsTheKitsDefault) {
    auto t = TextField::create(100, 20, "x", "Verdana", 12, 0, false, "", "middle");
    EXPECT_EQ(t->hAlign(), "center");
    // The default is center, so right shows that a known alignment does get through.
    auto r = TextField::create(100, 20, "x", "Verdana", 12, 0, false, "name:glowFilter", "right");
    EXPECT_EQ(r->hAlign(), "right");
    EXPECT_EQ(r->inner()->filters().size(), 1u);
    r->setText("changed");
    r->setVAlign("center");
    EXPECT_EQ(r->text(), "changed");
    EXPECT_EQ(r->vAlign(), "center");
}

TEST_F(TextFieldTest, NewContextRedrawsTheTextUntilDisposed) {
    auto t = TextField::create(100, 20, "hello");
    // Draws what creation left pending, so that the count taken next is a settled starting point.
    // After the notification one more update must draw again, although nothing about the text has
    // changed.
    t->inner()->update();
    int drawn = t->inner()->drawCount();
    pellix::ContextSignal::notify();
    t->inner()->update();
    EXPECT_EQ(t->inner()->drawCount(), drawn + 1);
    t->dispose();
    // The source is reached without any field, so a listener left on it would stay after the field
    // is gone.
    EXPECT_FALSE(pellix::ContextSignal::source().hasEventListener(pellix::ContextSignal::CONTEXT_CREATED));
}
