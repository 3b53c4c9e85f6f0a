#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/display/BitmapIO.h"
#include "platform/display/TextureAtlasLoader.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class BitmapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("bitmapio-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static Bitmap sample() {
        Bitmap b(3, 2);
        b.pixels = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF, 0x40FFFFFF, 0xFF123456};
        return b;
    }
    fs::path dir_;
};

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
    EXPECT_FALSE(fs::exists(path("a.png.part")));
}

TEST_F(BitmapFiles, BadImagesGiveAnErrorNamingTheFile) {
    BitmapIO::savePNG(sample(), path("good.png"));
    write("garbage.png", "this is not an image at all");
    write("truncated.png", read("good.png").substr(0, 40));
    write("empty.png", "");
    for (const char* name : {"missing.png", "garbage.png", "truncated.png", "empty.png"}) {
        std::string msg = errorOf<ImageError>([&] { BitmapIO::load(path(name)); });
        EXPECT_NE(msg.find(path(name)), std::string::npos) << msg;
    }
    std::string msg = errorOf<ImageError>([] { BitmapIO::decode("\x89PNG nonsense", "menu/buttons.png"); });
    EXPECT_NE(msg.find("menu/buttons.png"), std::string::npos) << msg;
}

TEST_F(BitmapFiles, FailedSaveLeavesNoFileBehind) {
    std::string target = path("no-such-dir/out.png");
    std::string msg = errorOf<ImageError>([&] { BitmapIO::savePNG(sample(), target); });
    EXPECT_NE(msg.find(target), std::string::npos) << msg;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_NE(errorOf<ImageError>([&] { BitmapIO::savePNG(Bitmap(), path("x.png")); }).find("x.png"),
              std::string::npos);
}

TEST_F(BitmapFiles, AtlasLoadsItsImageBesideTheDescription) {
    fs::create_directories(dir_ / "pages");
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
    write("outside.xml", R"(<TextureAtlas imagePath="ok.png"><SubTexture name="big" x="0" y="0" width="9" height="9"/></TextureAtlas>)");
    write("escape.xml", R"(<TextureAtlas imagePath="../ok.png"/>)");
    write("noimage.xml", R"(<TextureAtlas imagePath="gone.png"/>)");
    write("badimage.xml", R"(<TextureAtlas imagePath="broken.png"/>)");

    struct Case {
        const char* description;
        std::string mustName;
        bool imageError;
    };
    const Case cases[] = {
        {"missing.xml", path("missing.xml"), false},
        {"notxml.xml", path("notxml.xml"), false},
        {"outside.xml", path("outside.xml"), false},
        {"escape.xml", path("escape.xml"), false},
        {"noimage.xml", path("gone.png"), true},
        {"badimage.xml", path("broken.png"), true},
    };
    for (const auto& c : cases) {
        std::string msg = c.imageError
                              ? errorOf<ImageError>([&] { TextureAtlasLoader::load(path(c.description)); })
                              : errorOf<TextureAtlas::Error>([&] { TextureAtlasLoader::load(path(c.description)); });
        EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.description << ": " << msg;
    }
}
