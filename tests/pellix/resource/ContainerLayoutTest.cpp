#include <gtest/gtest.h>

#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/Codec.h"

using pellix::ContainerReader;
using pellix::ContainerWriter;

// The container layout written out byte by byte, so that reader and writer cannot agree on a
// wrong byte order or field order between themselves.
namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Page: 258 x 1 (width above 255 shows the high byte), first pixel A=11 R=22 G=33 B=44, second
// pixel AA BB CC DD, the rest 0.
std::string pageEntry() {
    std::string e = bytes({0x01, 0x02, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD});
    e.append(256 * 4, '\0');
    return e;
}

const std::string kAtlas =
    R"(<TextureAtlas imagePath="p.png"><SubTexture name="a" x="0" y="0" width="2" height="1"/></TextureAtlas>)";
const std::string kMain = "<m/>";

} // namespace

TEST(ContainerLayout, HandWrittenBytesReadAsTheFormatSays) {
    std::string body = pageEntry() + kAtlas + kMain;
    uint32_t pageSize = 4 + 4 * 258;
    ASSERT_EQ(pageEntry().size(), pageSize);
    std::string file = bytes({0, 0, 0, 3});
    file +=
        bytes({int(pageSize >> 24), int((pageSize >> 16) & 0xff), int((pageSize >> 8) & 0xff), int(pageSize & 0xff)});
    file += bytes({0, 0, 0, int(kAtlas.size())});
    file += bytes({0, 0, 0, int(kMain.size())});
    file += platform::zlibCompress(body);

    ContainerReader r;
    std::string err;
    ASSERT_TRUE(r.read("hand.ani", file, &err)) << err;
    ASSERT_EQ(r.pageCount(), 1u);
    const auto& page = r.pageBitmap(0);
    EXPECT_EQ(page.width, 258);
    EXPECT_EQ(page.height, 1);
    EXPECT_EQ(page.pixel(0, 0), 0x11223344u); // alpha, red, green, blue
    EXPECT_EQ(page.pixel(1, 0), 0xAABBCCDDu);
    EXPECT_EQ(page.pixel(2, 0), 0u);
    EXPECT_EQ(r.pageDescriptionText(0), kAtlas);
    EXPECT_STREQ(r.mainXml().root().name(), "m");
}

TEST(ContainerLayout, WriterPutsCountSizesAndOneZlibStreamInThatOrder) {
    platform::Bitmap page(258, 1, 0);
    page.setPixel(0, 0, 0x11223344u);
    page.setPixel(1, 0, 0xAABBCCDDu);
    ContainerWriter w;
    w.addPage(page, kAtlas);
    w.setMainXml(kMain);
    std::string file = w.write();

    uint32_t pageSize = 4 + 4 * 258;
    std::string header = bytes({0, 0, 0, 3});
    header +=
        bytes({int(pageSize >> 24), int((pageSize >> 16) & 0xff), int((pageSize >> 8) & 0xff), int(pageSize & 0xff)});
    header += bytes({0, 0, 0, int(kAtlas.size())});
    header += bytes({0, 0, 0, int(kMain.size())});
    ASSERT_GT(file.size(), header.size());
    EXPECT_EQ(file.substr(0, header.size()), header);
    auto body = platform::zlibUncompress(file.substr(header.size()), 1 << 20);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, pageEntry() + kAtlas + kMain);
}
