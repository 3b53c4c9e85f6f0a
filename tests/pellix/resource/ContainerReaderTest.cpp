/*
 * Builds containers in memory, good and damaged, and checks what ContainerReader makes of them.
 * Two ways in are covered: read, which decodes the pages at once, and readIndex, which leaves the
 * pixels to a later decodeBitmap over one entry's byte range. Well-formed input comes from
 * ContainerWriter or the fixtures, while most damaged input is put together from a raw size table
 * and a separate body. The last tests run both ways over the same bytes and bound the memory that
 * refusing a file may cost.
 */
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/ByteInput.h"
#include "platform/Codec.h"
#include "platform/Inflater.h"
#include "platform/display/PixelSink.h"

#include <fstream>

using pellix::ContainerReader;
using pellix::ContainerWriter;

namespace {

// Goes through the writer's own putBe32, so these tests share its byte order; ContainerLayoutTest
// checks that order against bytes written by hand.
std::string be32(uint32_t v) {
    std::string s;
    ContainerWriter::putBe32(s, v);
    return s;
}

// A container from explicit sizes and an inflated body, so the table can lie.
std::string rawContainer(const std::vector<int32_t>& sizes, const std::string& body) {
    // The count is the real number of sizes, so only the sizes themselves can disagree with the
    // body. The cast keeps the bits of a negative size: -4 is stored as FF FF FF FC.
    std::string out = be32(uint32_t(sizes.size()));
    for (int32_t s : sizes) out += be32(uint32_t(s));
    return out + platform::zlibCompress(body);
}

// Width and height are stored high byte first, followed by four bytes of 0x7f per pixel. The pixel
// count is passed apart from w and h so that the two can contradict each other: bitmapBytes(1, 1,
// 2) gives 12 bytes where a 1 x 1 picture takes 8.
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
    // The colour is translucent on purpose: at full alpha, premultiplied and plain values are
    // equal and the pixel check below could not tell them apart.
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

// The four entries are bitmap, description, bitmap, main XML. The bitmap at index 2 has no
// description of its own, so it makes no second page, yet it still counts as an entry.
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

// The error has to carry both the path given to read and the fragment for the case, and a refused
// read must leave no entries behind from the part that was still good.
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
    // Six bytes take away the four of the zlib checksum and the last two of the compressed data
    // before it.
    std::string truncatedStream = good.substr(0, good.size() - 6);
    std::string trailing = good + "junk";
    std::string flipped = good;
    // An XOR with a nonzero value is sure to change the byte. Which check then trips depends on
    // the compressed data, so this case expects only the general "Damaged container".
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
    std::string deep;
    // The tags balance, so depth is the only thing wrong here: 1000 levels against a limit of 256.
    for (int i = 0; i < 1000; ++i) deep += "<m>";
    for (int i = 0; i < 1000; ++i) deep += "</m>";
    // The short XML is 4 bytes, hence "inflates to 4" for the declared sizes 2 and 40. The large
    // bitmap rows sit on both sides of the picture limit: 4096 x 4096 is exactly 16777216 pixels,
    // so it passes that limit and fails on what the compressed bytes can hold, while 4096 x 4097
    // is one row too many. The XML row declares 17 MiB against a limit of 16 MiB.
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
        {"sizes beyond the body", rawContainer({4 + 4 * 4096 * 4096, 4, 4}, bitmapBytes(1, 1, 1) + xml + xml),
         "compressed bytes can hold"},
        {"bitmap beyond a picture", rawContainer({4 + 4 * 4096 * 4097, 4, 4}, xml),
         "more than a picture of 16777216 pixels"},
        {"xml beyond the limit", rawContainer({17 << 20}, xml), "beyond the 16777216 an XML entry may have"},
    };
}

INSTANTIATE_TEST_SUITE_P(Shapes, ContainerDamage, ::testing::ValuesIn(damagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two labels must not differ in
                             // punctuation alone. The cast matters because isalnum is undefined
                             // for negative char values.
                             std::string n = info.param.label;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

namespace {

// VmHWM is the highest resident memory the process has reached so far, given in kB, so dividing by
// 1024 gives MiB. The answer is 0 where the file or the line is absent.
double peakMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Three pages of their own pictures (every texel different, some translucent), with or without
// full-flush points between the entries.
std::string threePages(bool syncPoints, std::vector<platform::Bitmap>& pictures) {
    ContainerWriter w;
    w.setSyncPoints(syncPoints);
    pictures.clear();
    for (int k = 0; k < 3; ++k) {
        // Width and hash seed both change with k, so a page decoded from the wrong entry cannot
        // pass for the right one.
        platform::Bitmap b(60 + k, 40);
        uint32_t h = 2166136261u + uint32_t(k);
        for (auto& px : b.pixels) {
            // Hashed colours barely compress, so the three pages take up similar shares of the
            // file and each stays below half of it, which the length check on indexed pages relies
            // on. A texel whose hash divides by 3 becomes fully transparent.
            h = (h ^ 0x9E3779B9u) * 16777619u;
            px = (h % 3 == 0) ? 0u : (0xFF000000u | (h & 0xFFFFFFu));
        }
        pictures.push_back(b);
        w.addPage(b, fixtures::atlasXml({{"p" + std::to_string(k), 0, 0, 2, 2}}));
    }
    w.setMainXml("<main/>");
    return w.write();
}

// The input spans just the entry's own range, with the offset counted from the start of the file.
// After a failed decode the bitmap is emptied, so callers never compare a half-filled picture.
platform::Bitmap decodePage(const std::string& bytes, const ContainerReader::Entry& e, std::string* why) {
    platform::Bitmap out;
    platform::BitmapSink sink(out);
    platform::MemoryInput input(bytes.data() + e.where.offset, size_t(e.where.length));
    if (!ContainerReader::decodeBitmap(input, e.where, e.width, e.height, sink, why)) out = {};
    return out;
}

} // namespace

TEST(ContainerIndex, EachPageDecodesAloneToTheWholeReadsPixels) {
    for (bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "with full-flush points" : "one plain stream");
        std::vector<platform::Bitmap> pictures;
        const std::string bytes = threePages(sync, pictures);
        ContainerReader whole, index;
        std::string err;
        ASSERT_TRUE(whole.read("three.vsa", bytes, &err)) << err;
        ASSERT_TRUE(index.readIndex("three.vsa", bytes, &err)) << err;
        EXPECT_EQ(index.indexedBySyncPoints(), sync);
        ASSERT_EQ(index.pageCount(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(index.pageEntry(k).bitmap.empty()); // the index decodes no pixels
            EXPECT_EQ(whole.pageBitmap(k).pixels, pictures[k].pixels);
            EXPECT_EQ(decodePage(bytes, index.pageEntry(k), &err).pixels, pictures[k].pixels) << err;
            EXPECT_EQ(index.pageDescriptionText(k), whole.pageDescriptionText(k));
            // With full-flush points a page is read from its own bytes only.
            if (sync) {
                EXPECT_LT(index.pageEntry(k).where.length, bytes.size() / 2);
            }
        }
        EXPECT_STREQ(index.mainXml().root().name(), "main");
    }
}

TEST(ContainerIndex, ADamagedPageIsFoundWhenItIsDecodedAndOnlyIt) {
    std::vector<platform::Bitmap> pictures;
    std::string bytes = threePages(true, pictures);
    ContainerReader index;
    std::string err;
    ASSERT_TRUE(index.readIndex("three.vsa", bytes, &err)) << err;
    const auto where = index.pageEntry(1).where;
    // The middle of page 1's stream overwritten.
    for (uint64_t i = where.length / 3; i < where.length * 2 / 3; ++i) bytes[size_t(where.offset + i)] = '\xFF';
    ContainerReader again;
    // Indexing still succeeds, because page pixels are not decoded at this stage; the damage shows
    // up only in decodePage.
    ASSERT_TRUE(again.readIndex("three.vsa", bytes, &err)) << err;
    EXPECT_EQ(decodePage(bytes, again.pageEntry(0), &err).pixels, pictures[0].pixels);
    EXPECT_EQ(decodePage(bytes, again.pageEntry(2), &err).pixels, pictures[2].pixels);
    EXPECT_TRUE(decodePage(bytes, again.pageEntry(1), &err).empty());
    EXPECT_FALSE(err.empty());
    // The whole read still refuses the file.
    ContainerReader whole;
    EXPECT_FALSE(whole.read("three.vsa", bytes, &err));
}

TEST(ContainerReader, AHugeDeclaredPageIsRefusedBeforeAnythingIsInflated) {
    // One page of 8192 x 8192 black pixels: 256 MiB that deflate to about 256 KiB.
    constexpr int kSide = 8192;
    std::string bytes;
    ContainerWriter::putBe32(bytes, 3);
    // The table tells the truth about the body, so the picture limit is what must refuse it: 8192
    // x 8192 is 67108864 pixels, four times the 16777216 allowed.
    ContainerWriter::putBe32(bytes, 4 + 4u * kSide * kSide);
    ContainerWriter::putBe32(bytes, 4);
    ContainerWriter::putBe32(bytes, 4);
    platform::Deflater d(1);
    const char head[4] = {char(kSide >> 8), 0, char(kSide >> 8), 0};
    d.write(head, 4);
    const std::string zeros(1 << 20, '\0');
    // 4 x 8192 x 8192 bytes in blocks of 1 MiB makes 256 writes, so the test never holds the whole
    // picture either.
    for (int i = 0; i < 4 * kSide * kSide / (1 << 20); ++i) d.write(zeros.data(), zeros.size());
    d.write("<a/><b/>", 8);
    bytes += d.finish();
    ASSERT_LT(bytes.size(), 2u << 20);
    // Measured after the file is built, because a peak does not fall again and building must not
    // count. Inflating the page would need about 256 MiB, far above the 32 allowed below.
    const double before = peakMiB();
    for (bool pixels : {true, false}) {
        ContainerReader r;
        std::string err;
        EXPECT_FALSE(pixels ? r.read("huge.ani", bytes, &err) : r.readIndex("huge.ani", bytes, &err));
        EXPECT_NE(err.find("huge.ani"), std::string::npos) << err;
        EXPECT_NE(err.find("more than a picture of 16777216 pixels"), std::string::npos) << err;
    }
    EXPECT_LT(peakMiB() - before, 32.0);
}
