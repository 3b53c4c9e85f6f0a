/*
 * Checks image and atlas loading against real files, and the refusal of damaged or oversized
 * pictures against bytes built by hand. The fixture gives each test a directory of its own, and
 * errorOf turns an expected exception into text, so that both its type and the file it names can
 * be checked. A small PNG writer produces tiny files that claim huge pictures. The installed codec
 * is shared by the whole process, so the test that removes it has to install it again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "backends/sdlimage/SdlImage.h"
#include "platform/Codec.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/TextureAtlasLoader.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class BitmapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one run
        // apart.
        dir_ = fs::path(::testing::TempDir()) / ("bitmapio-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier run with the same process id could otherwise upset the
        // checks that no file was left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps the bytes unchanged; the temporary stream closes the file before write
        // returns.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // Reads to the end of the stream; a file that cannot be opened gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static Bitmap sample() {
        Bitmap b(3, 2);
        // Pixels are 0xAARRGGBB, row by row. The mix of opaque, partly transparent and clear
        // values exposes lost alpha or swapped channels, and the unequal sides expose swapped
        // dimensions.
        b.pixels = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0x40FFFFFF, 0xFF123456};
        return b;
    }
    fs::path dir_;
};

// E is named by the caller and F is deduced. An exception of another type is not caught and fails
// the test, so the expected type is checked along with the text.
template <class E, class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST_F(BitmapFiles, PngRoundTripKeepsEveryPixelAndAlpha) {
    BitmapIO::savePNG(sample(), path("a.png"));
    Bitmap back = BitmapIO::load(path("a.png"));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, sample().pixels);
    // The save must not leave a ".part" file beside the finished one.
    EXPECT_FALSE(fs::exists(path("a.png.part")));
}

TEST_F(BitmapFiles, BadImagesGiveAnErrorNamingTheFile) {
    BitmapIO::savePNG(sample(), path("good.png"));
    write("garbage.png", "this is not an image at all");
    // A PNG's signature and header chunk take 33 bytes, so 40 bytes keep a readable size but lose
    // the pixel data.
    write("truncated.png", read("good.png").substr(0, 40));
    write("empty.png", "");
    for (const char* name : {"missing.png", "garbage.png", "truncated.png", "empty.png"}) {
        std::string msg = errorOf<ImageError>([&] { BitmapIO::load(path(name)); });
        EXPECT_NE(msg.find(path(name)), std::string::npos) << msg;
    }
    // No such file exists: for bytes in memory the second argument serves as the name in the
    // message.
    std::string msg = errorOf<ImageError>([] { BitmapIO::decode("\x89PNG nonsense", "menu/buttons.png"); });
    EXPECT_NE(msg.find("menu/buttons.png"), std::string::npos) << msg;
}

TEST_F(BitmapFiles, FailedSaveLeavesNoFileBehind) {
    std::string target = path("no-such-dir/out.png");
    std::string msg = errorOf<ImageError>([&] { BitmapIO::savePNG(sample(), target); });
    EXPECT_NE(msg.find(target), std::string::npos) << msg;
    EXPECT_FALSE(fs::exists(target));
    // A bitmap without pixels is refused too, and that error also names the target.
    EXPECT_NE(errorOf<ImageError>([&] { BitmapIO::savePNG(Bitmap(), path("x.png")); }).find("x.png"),
              std::string::npos);
}

TEST_F(BitmapFiles, AtlasLoadsItsImageBesideTheDescription) {
    fs::create_directories(dir_ / "pages");
    // The image path is resolved from the directory of the description, and a subdirectory below
    // it is allowed.
    BitmapIO::savePNG(sample(), path("pages/p0.png"));
    write("atlas.xml", R"(<TextureAtlas imagePath="pages/p0.png">
        <SubTexture name="left" x="0" y="0" width="1" height="2"/>
        <SubTexture name="rest" x="1" y="0" width="2" height="2"/>
      </TextureAtlas>)");
    auto atlas = TextureAtlasLoader::load(path("atlas.xml"));
    ASSERT_TRUE(atlas->getTexture("rest"));
    EXPECT_EQ(atlas->getTexture("rest")->width(), 2);
    EXPECT_EQ(atlas->texture()->pixels()->pixels, sample().pixels);
}

TEST_F(BitmapFiles, DamagedAtlasDescriptionOrImageNamesTheFile) {
    BitmapIO::savePNG(sample(), path("ok.png"));
    write("broken.png", "PNG? no.");
    write("notxml.xml", "<TextureAtlas imagePath=\"ok.png\"><SubTexture name=");
    // The region is 9 x 9 while the image has just 3 x 2 pixels.
    write(
        "outside.xml",
        R"(<TextureAtlas imagePath="ok.png"><SubTexture name="big" x="0" y="0" width="9" height="9"/></TextureAtlas>)");
    // The error must be a TextureAtlas::Error naming the description. An ImageError about an
    // absent file would mean that the path had been followed.
    write("escape.xml", R"(<TextureAtlas imagePath="../ok.png"/>)");
    write("noimage.xml", R"(<TextureAtlas imagePath="gone.png"/>)");
    write("badimage.xml", R"(<TextureAtlas imagePath="broken.png"/>)");

    // mustName is the file to blame: the description for faults in the XML or its paths, the image
    // when that cannot be read. imageError selects the exception type to go with it.
    struct Case {
        const char* description;
        std::string mustName;
        bool imageError;
    };
    const Case cases[] = {
        {"missing.xml", path("missing.xml"), false}, {"notxml.xml", path("notxml.xml"), false},
        {"outside.xml", path("outside.xml"), false}, {"escape.xml", path("escape.xml"), false},
        {"noimage.xml", path("gone.png"), true},     {"badimage.xml", path("broken.png"), true},
    };
    for (const auto& c : cases) {
        std::string msg = c.imageError
                              ? errorOf<ImageError>([&] { TextureAtlasLoader::load(path(c.description)); })
                              : errorOf<TextureAtlas::Error>([&] { TextureAtlasLoader::load(path(c.description)); });
        EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.description << ": " << msg;
    }
}

namespace {

// The CRC-32 that PNG chunks carry, computed bit by bit: it starts from all ones and is
// complemented at the end. Bytes are taken as unsigned char, since a negative char would be
// sign-extended and disturb the upper bits of c.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in just for a 1 that is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Most significant byte first, as PNG stores its numbers: 300 becomes 00 00 01 2C.
std::string be32(uint32_t v) { return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)}; }

std::string chunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers the type and the data.
    return be32(uint32_t(data.size())) + type + data + be32(crc32Of(type + data));
}

// A valid PNG of w x h one-bit grey pixels, all black: a few KiB that claim a picture of any size.
// Without pixels it is only the signature and the header.
std::string bigPng(uint32_t w, uint32_t h, bool pixels = true) {
    // The length is passed explicitly because the literal holds zero bytes, at which a plain C
    // string would end.
    std::string ihdr = be32(w) + be32(h) + std::string("\x01\x00\x00\x00\x00", 5);
    std::string head = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    if (!pixels) return head;
    std::string raw;
    // One filter byte, then eight pixels to a byte, rounded up: a width of 300 gives 1 + 38 = 39
    // bytes.
    const size_t row = 1 + (size_t(w) + 7) / 8;
    // For 8192 x 8192 this is 1025 * 8192 bytes, about 8 MiB of zeros, which compress to almost
    // nothing.
    raw.assign(row * h, '\0');
    return head + chunk("IDAT", zlibCompress(raw, 9)) + chunk("IEND", "");
}

} // namespace

TEST_F(BitmapFiles, AHugeClaimedSizeIsRefusedBeforeDecoding) {
    // 8192 x 8192 is within the side limit but four times the pixels one picture may have:
    // decoding it would take 256 MiB.
    const std::string png = bigPng(8192, 8192);
    // Confirms the premise that a small file claims the huge picture.
    ASSERT_LT(png.size(), 64u << 10);
    std::string msg = errorOf<ImageError>([&] { BitmapIO::decode(png, "friend/picture.png"); });
    EXPECT_NE(msg.find("friend/picture.png"), std::string::npos) << msg;
    EXPECT_NE(msg.find("8192x8192 out of range"), std::string::npos) << msg;
    // The header alone answers, even cut off right after it.
    msg = errorOf<ImageError>([&] { BitmapIO::header(bigPng(65535, 65535, false), "a.png"); });
    EXPECT_NE(msg.find("65535x65535 out of range"), std::string::npos) << msg;
    // Within the bounds the same kind of file decodes.
    Bitmap small = BitmapIO::decode(bigPng(300, 200), "small.png");
    EXPECT_EQ(small.width, 300);
    EXPECT_EQ(small.height, 200);
    EXPECT_EQ(small.pixel(299, 199), 0xFF000000u);
}

TEST_F(BitmapFiles, EveryFormatsHeaderIsCheckedBeforeDecoding) {
    // Little-endian fields. v must fit in 16 bits, which le32 ensures by splitting its value into
    // two halves.
    auto le16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    auto le32 = [&](unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // GIF: a small screen, a huge first image.
    std::string gif = "GIF89a" + le16(10) + le16(10) + std::string("\x00\x00\x00", 3) + "\x2C" + le16(0) + le16(0) +
                      le16(20000) + le16(20000) + std::string("\x00\x02\x01\x00\x00\x3B", 6);
    // BMP marks rows stored top-down with a negative height; the message must still give the size
    // as 20000.
    std::string bmp =
        "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(20000) + le32(uint32_t(-20000)) + std::string(28, '\0');
    std::string jpeg =
        std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x40\x01\x40\x01\x01\x01\x11\x00", 21);
    // This header stores each side minus one in three bytes, low byte first: 1F 4E 00 is 19999,
    // meaning 20000.
    std::string webp =
        "RIFF" + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') + std::string("\x1F\x4E\x00\x1F\x4E\x00", 6);
    struct Case {
        const char* name;
        std::string bytes;
        const char* expect;
    };
    // The cut GIF keeps 15 bytes, which end inside the image's descriptor before its width and
    // height.
    const Case cases[] = {
        {"huge.gif", gif, "20000x20000 out of range"},
        {"huge.bmp", bmp, "20000x20000 out of range"},
        {"huge.jpg", jpeg, "16385x16385 out of range"},
        {"huge.webp", webp, "20000x20000 out of range"},
        {"cut.gif", gif.substr(0, 15), "GIF header is damaged"},
        {"unknown.tga", std::string("\x00\x00\x02\x00", 4) + std::string(40, 'x'), "not a PNG, JPEG, GIF, BMP or WebP"},
    };
    for (const auto& c : cases) {
        std::string msg = errorOf<ImageError>([&] { BitmapIO::decode(c.bytes, c.name); });
        EXPECT_NE(msg.find(c.name), std::string::npos) << c.name << ": " << msg;
        EXPECT_NE(msg.find(c.expect), std::string::npos) << c.name << ": " << msg;
    }
}

// A program without the image back end (a tool that only reads the game's own PNG) reads PNG
// and refuses the rest and PNG writing with a clear error; the back end brings them back.
TEST_F(BitmapFiles, WithoutTheImageBackEndOnlyPngIsReadAndTheRestIsRefusedClearly) {
    // Encoded while the back end is still installed, because writing PNG is refused once it is
    // gone.
    const std::string png = BitmapIO::encodePNG(sample(), "sample");
    // One pixel, 24-bit, bottom-up: blue, green, red and a pad byte.
    std::string bmp = std::string("BM") + std::string("\x3a\0\0\0\0\0\0\0\x36\0\0\0", 12) +
                      std::string("\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0", 24) +
                      std::string(16, '\0') + std::string("\x30\x20\x10\0", 4);
    // Decoding it here first shows that the bytes are valid, so the later refusal comes from the
    // missing decoder.
    EXPECT_EQ(BitmapIO::decode(bmp, "one.bmp").pixels, std::vector<uint32_t>{0xFF102030});

    // An empty codec removes the back end for the whole process. The checks below are EXPECTs, so
    // a failed one does not keep the test from reaching installSdlImage.
    BitmapIO::installCodec({});
    EXPECT_EQ(BitmapIO::decode(png, "sample.png").pixels, sample().pixels);
    const std::string read = errorOf<ImageError>([&] { BitmapIO::decode(bmp, "one.bmp"); });
    EXPECT_NE(read.find("one.bmp"), std::string::npos) << read;
    EXPECT_NE(read.find("no decoder for BMP"), std::string::npos) << read;
    const std::string write = errorOf<ImageError>([&] { BitmapIO::savePNG(sample(), path("b.png")); });
    EXPECT_NE(write.find("no PNG encoder"), std::string::npos) << write;
    EXPECT_FALSE(fs::exists(path("b.png")));

    installSdlImage();
    EXPECT_EQ(BitmapIO::decode(bmp, "one.bmp").pixels, std::vector<uint32_t>{0xFF102030});
}
