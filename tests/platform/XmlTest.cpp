/*
 * Checks XML reading through XmlDocument and the xml:: helpers: parse either gives a document or
 * fills the error text with the source name and position. Lookups on a missing element must give
 * empty results, so callers can chain them without testing in between. Nesting is limited by
 * XmlDocument::MAX_DEPTH, tested at the bound, just above it and far beyond.
 */
#include <gtest/gtest.h>

#include "platform/Xml.h"

using namespace platform;

TEST(Xml, ReadsTextAttributesAndChildren) {
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<sounds volume="0.8">
  <sound id="pop" file="pop.mp3"/>
  <!-- a comment -->
  <music id="theme">Main <![CDATA[<theme>]]> &amp; more</music>
  <sound id="burst" file="burst.mp3" loops="2"/>
</sounds>)";
    // Filled beforehand to show that a successful parse clears the error.
    std::string error = "stale";
    auto doc = XmlDocument::parse(text, "soundConfig.xml", &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_TRUE(error.empty());
    auto root = doc->root();
    EXPECT_STREQ("sounds", root.name());
    EXPECT_EQ("0.8", xml::attr(root, "volume").value_or(""));
    EXPECT_FALSE(xml::attr(root, "missing"));
    EXPECT_EQ("dflt", xml::attr(root, "missing", "dflt"));

    auto sounds = xml::children(root, "sound");
    ASSERT_EQ(2u, sounds.size());
    EXPECT_EQ("pop", xml::attr(sounds[0], "id", ""));
    EXPECT_EQ("2", xml::attr(sounds[1], "loops", "1"));
    EXPECT_EQ("1", xml::attr(sounds[0], "loops", "1"));
    EXPECT_EQ(3u, xml::children(root).size()); // elements only, comment skipped

    auto music = xml::child(root, "music");
    ASSERT_TRUE(music);
    // Plain text and CDATA are joined in order; &amp; is decoded, while the brackets inside CDATA
    // are taken as they stand.
    EXPECT_EQ("Main <theme> & more", xml::text(music));
    EXPECT_FALSE(xml::child(root, "nothing"));
    // child() found nothing here, and its empty node must still be accepted by text() and
    // children().
    EXPECT_EQ("", xml::text(xml::child(root, "nothing")));
    EXPECT_TRUE(xml::children(xml::child(root, "nothing"), "x").empty());
}

// In the first row the mismatch is found at the name in the closing tag: "<a><b>" takes offsets 0
// to 5, "</" takes 6 and 7, so the name is at offset 8, column 9 counted from one. A document
// without any element is refused too.
TEST(Xml, ParseErrorsNameTheSourceAndOffset) {
    struct Case {
        const char* in;
        const char* message;
    } cases[] = {
        {"<a><b></a>", "loc_language.xml: XML parse error at offset 8 (line 1, column 9)"},
        {"<a>\n  <b x=1/></a>", "loc_language.xml: XML parse error at offset"},
        {"", "loc_language.xml: XML parse error at offset 0"},
        {"<!-- only a comment -->", "No document element"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(XmlDocument::parse(c.in, "loc_language.xml", &error)) << c.in;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.in << " -> " << error;
    }
    EXPECT_FALSE(XmlDocument::parse("<a>", "x.xml"));
}

namespace {
// `depth` elements inside one another, the root counting 1, with `inner` in the deepest.
std::string nested(int depth, const std::string& root = "a", const std::string& inner = "") {
    std::string open = "<" + root + ">", close;
    // Counting starts at 1 because the root is the first level: depth 3 gives
    // <a><n><n></n></n></a>.
    for (int i = 1; i < depth; ++i) open += "<n>", close += "</n>";
    return open + inner + close + "</" + root + ">";
}
} // namespace

TEST(Xml, NestingDeeperThanTheBoundIsRefusedBeforeAnyWalk) {
    struct Case {
        int depth;
        bool loads;
    } cases[] = {{1, true}, {XmlDocument::MAX_DEPTH, true}, {XmlDocument::MAX_DEPTH + 1, false}, {100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        std::string error;
        // The deepest element holds a comment, a CDATA section with a tag-like text, and plain
        // text; at MAX_DEPTH the document must still load, so none of them counts as a level.
        auto doc = XmlDocument::parse(nested(c.depth, "a", "<!-- x --><![CDATA[<n>]]>text"), "fonts/deep.xml", &error);
        EXPECT_EQ(bool(doc), c.loads) << error;
        if (c.loads) continue;
        EXPECT_NE(error.find("fonts/deep.xml"), std::string::npos) << error;
        EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
        // The name of the first element too deep, after the root and 255 <n>.
        EXPECT_NE(error.find("offset " + std::to_string(3 + 3 * 255 + 1) + " "), std::string::npos) << error;
    }
    // Wide is not deep: siblings and text do not count.
    std::string wide = "<a>";
    for (int i = 0; i < 10000; ++i) wide += "<n>t</n>";
    EXPECT_TRUE(XmlDocument::parse(wide + "</a>", "wide.xml"));
}
