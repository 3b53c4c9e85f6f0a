/*
 * Checks how TableConfig turns the children of an XML root into attribute maps, and how lookups
 * over those records behave. Each case parses a small literal document, builds the table from its
 * root and queries it by id or by attribute pairs. The failing cases pin down when a lookup
 * answers nothing and when it throws.
 */
#include <gtest/gtest.h>

#include "pellix/config/TableConfig.h"
#include "platform/Xml.h"

using pellix::TableConfig;

namespace {
std::shared_ptr<platform::XmlDocument> doc(const std::string& text) {
    std::string err;
    auto d = platform::XmlDocument::parse(text, "test", &err);
    EXPECT_TRUE(d) << err;
    return d;
}
} // namespace

TEST(TableConfig, OneRecordPerChildWithAllAttributesMixedElementNames) {
    auto d = doc(R"(<list><item id="a" path="p/a" /><other id="7" x="1">ignored text</other><!-- c --><item/></list>)");
    TableConfig t(d->root());
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[0].at("path"), "p/a");
    EXPECT_EQ(t.items[1].at("x"), "1");
    // The XML comment makes no record, so the bare item is the third one and its map is empty.
    EXPECT_TRUE(t.items[2].empty());
}

TEST(TableConfig, GetObjectByIdComparesAsTextAndNeedsAnIdOnTheFirstRecord) {
    auto d = doc(R"(<l><i id="a"/><i id="7" v="seven"/></l>)");
    TableConfig t(d->root());
    ASSERT_NE(t.getObjectById(7), nullptr);
    EXPECT_EQ(t.getObjectById(7)->at("v"), "seven");
    // Pointers are compared, so the text and number forms must reach the same stored record; 7.0
    // has to match the id "7".
    EXPECT_EQ(t.getObjectById("7"), t.getObjectById(7.0));
    EXPECT_EQ(t.getObjectById("missing"), nullptr);

    auto noFirstId = doc(R"(<l><i name="x"/><i id="b"/></l>)");
    TableConfig u(noFirstId->root());
    // The second record does have id "b"; the lookup still answers null because the first record
    // has no id.
    EXPECT_EQ(u.getObjectById("b"), nullptr);
    auto empty = doc("<l/>");
    EXPECT_EQ(TableConfig(empty->root()).getObjectById("b"), nullptr);
}

TEST(TableConfig, SearchMatchesAllPairsInOrder) {
    auto d = doc(R"(<l><i type="Image" id="a"/><i type="Vff" id="b"/><i type="Image" id="c"/></l>)");
    TableConfig t(d->root());
    auto images = t.search({{"type", "Image"}});
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].at("id"), "c");
    EXPECT_EQ(t.search({{"type", "Image"}, {"id", "c"}}).size(), 1u);
    // With no pairs there is no condition to fail, so all three records match.
    EXPECT_EQ(t.search({}).size(), 3u);
}

TEST(TableConfig, MissingAttributeFailsOnlyAfterEarlierPairsMatched) {
    auto d = doc(R"(<l><i type="Vff"/><i type="Image"/></l>)");
    TableConfig t(d->root());
    // The first record differs at once; the second matches "type" and then lacks "id".
    try {
        t.search({{"type", "Image"}, {"id", "x"}});
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "This config have noidattribute");
    }
    auto only = doc(R"(<l><i type="Vff"/></l>)");
    EXPECT_TRUE(TableConfig(only->root()).search({{"type", "Image"}, {"id", "x"}}).empty());
}
