#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/Codec.h"

using pellix::ContainerReader;
using pellix::ContainerWriter;

namespace {

std::string be32(uint32_t v) {
    std::string s;
    ContainerWriter::putBe32(s, v);
    return s;
}

// A container from explicit sizes and an inflated body, so the table can lie.
std::string rawContainer(const std::vector<int32_t>& sizes, const std::string& body) {
    std::string out = be32(uint32_t(sizes.size()));
    for (int32_t s : sizes) out += be32(uint32_t(s));
    return out + platform::zlibCompress(body);
}

std::string bitmapBytes(int16_t w, int16_t h, size_t pixels) {
    std::string s;
    s += char((w >> 8) & 0xff);
    s += char(w & 0xff);
    s += char((h >> 8) & 0xff);
    s += char(h & 0xff);
    s.append(pixels * 4, '\x7f');
    return s;
}

} // namespace

TEST(ContainerReader, ThreeEntriesGiveOnePageAndTheMainXml) {
    auto page = fixtures::rowPage({"a", "b"}, 0x80112233);
    std::string bytes = fixtures::container({page}, "<root><x/></root>");
    ContainerReader r;
    std::string err;
    ASSERT_TRUE(r.read("one.ani", bytes, &err)) << err;
    ASSERT_EQ(r.entries().size(), 3u);
    EXPECT_EQ(r.pageCount(), 1u);
    EXPECT_EQ(r.pageBitmap(0).width, 8);
    EXPECT_EQ(r.pageBitmap(0).height, 4);
    // Pixels come back as 0xAARRGGBB, not premultiplied.
    EXPECT_EQ(r.pageBitmap(0).pixel(0, 0), 0x80112233u);
    EXPECT_STREQ(r.mainXml().root().name(), "root");
    EXPECT_NE(r.pageDescriptionText(0).find("SubTexture"), std::string::npos);
}

TEST(ContainerReader, EvenCountDecodesTheLastBitmapAndIgnoresIt) {
    auto p = fixtures::rowPage({"a"});
    ContainerWriter w;
    w.addPage(p.bitmap, p.xml);
    w.addBitmapEntry(platform::Bitmap(2, 2, 0xFFFFFFFF));
    w.setMainXml("<m/>");
    ContainerReader r;
    std::string err;
    ASSERT_TRUE(r.read("even.ani", w.write(), &err)) << err;
    EXPECT_EQ(r.entries().size(), 4u);
    EXPECT_EQ(r.pageCount(), 1u);
    EXPECT_FALSE(r.entries()[2].isXml);
    EXPECT_TRUE(r.entries()[3].isXml);
}

TEST(ContainerReader, SingleEntryIsJustTheMainXml) {
    ContainerReader r;
    ASSERT_TRUE(r.read("bare.vsa", fixtures::container({}, "<clips/>")));
    EXPECT_EQ(r.pageCount(), 0u);
}

struct DamagedCase {
    const char* label;
    std::string bytes;
    const char* expect; // part of the error text
};

class ContainerDamage : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ContainerDamage, IsRefusedWithAnErrorNamingTheFile) {
    ContainerReader r;
    std::string err;
    EXPECT_FALSE(r.read("assets/bad.ani", GetParam().bytes, &err));
    EXPECT_NE(err.find("assets/bad.ani"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    EXPECT_TRUE(r.entries().empty());
}

std::vector<DamagedCase> damagedCases() {
    const std::string xml = "<m/>";
    const std::string good = fixtures::container({fixtures::rowPage({"a"})}, xml);
    std::string truncatedStream = good.substr(0, good.size() - 6);
    std::string trailing = good + "junk";
    std::string flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<m>";
    for (int i = 0; i < 1000; ++i) deep += "</m>";
    return {
        {"empty file", "", "too short"},
        {"count zero", be32(0) + platform::zlibCompress("x"), "at least 1"},
        {"negative count", be32(0xFFFFFFFFu) + platform::zlibCompress("x"), "at least 1"},
        {"table cut", be32(3) + be32(4), "ends inside its table"},
        {"no stream", be32(1) + be32(4), "no zlib stream"},
        {"negative size", rawContainer({-4}, xml), "negative size"},
        {"sizes short of body", rawContainer({2}, xml), "inflates to 4"},
        {"sizes beyond body", rawContainer({40}, xml), "inflates to 4"},
        {"cut stream", truncatedStream, "zlib stream"},
        {"trailing bytes", trailing, "zlib stream"},
        {"flipped byte", flipped, "Damaged container"},
        {"bitmap width 0", rawContainer({4, 4, 4}, bitmapBytes(0, 1, 0) + xml + xml), "above 0"},
        {"bitmap negative", rawContainer({8, 4, 4}, bitmapBytes(-1, 1, 1) + xml + xml), "above 0"},
        {"bitmap short", rawContainer({3, 4, 4}, std::string(3, '\1') + xml + xml), "too short"},
        {"bitmap size off", rawContainer({12, 4, 4}, bitmapBytes(1, 1, 2) + xml + xml), "takes 8 bytes"},
        {"broken xml", rawContainer({8, 4, 5}, bitmapBytes(1, 1, 1) + "<m/>" + "<m><x"), "not well-formed XML"},
        {"empty xml", rawContainer({0}, ""), "not well-formed XML"},
        {"deep xml", rawContainer({int32_t(deep.size())}, deep), "nested deeper than 256 levels"},
    };
}

INSTANTIATE_TEST_SUITE_P(Shapes, ContainerDamage, ::testing::ValuesIn(damagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             std::string n = info.param.label;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
