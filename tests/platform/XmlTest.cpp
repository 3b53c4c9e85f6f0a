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
    EXPECT_EQ("Main <theme> & more", xml::text(music));
    EXPECT_FALSE(xml::child(root, "nothing"));
    EXPECT_EQ("", xml::text(xml::child(root, "nothing")));
    EXPECT_TRUE(xml::children(xml::child(root, "nothing"), "x").empty());
}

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
