/*
 * Checks how an XML description becomes named sub-textures of one shared page, first from strings
 * and then from files. parse() yields the regions and an optional image path, the atlas cuts its
 * textures from a page it is given, and the loader finds that page beside the description.
 * Sub-textures read the page's own pixels, so refilling or disposing of the page shows through
 * each of them. Failures have to name the file at fault.
 */
#include <gtest/gtest.h>

#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TextureAtlasLoader.h"

using namespace platform;

namespace {
// walk_02 comes before walk_01 so that sorted lookups differ from file order. walk_01 is the one
// region with a frame, larger than its pixels.
const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="sheet.png">
  <SubTexture name="walk_02" x="16" y="0" width="16" height="16"/>
  <SubTexture name="walk_01" x="0" y="0" width="16" height="16" frameX="-2" frameY="-1" frameWidth="20" frameHeight="18"/>
  <SubTexture name="button" x="0" y="16" width="32" height="16"/>
</TextureAtlas>)";

std::shared_ptr<Texture> sheet() {
    Bitmap b(32, 32);
    // Each texel gets its own number, y * 32 + x, in the low bits, so no two are alike.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) b.setPixel(x, y, 0xFF000000u | uint32_t(y * 32 + x));
    return Texture::fromBitmap(std::move(b));
}

// Runs both steps that can refuse a description and returns the message, or "" if neither does.
// imagePathOf() is asked separately because a description without a path still parses. The 32 x 32
// sheet is what regions are measured against.
std::string errorOf(const std::string& xml, const std::string& source) {
    try {
        TextureAtlas atlas(sheet(), xml, source);
        TextureAtlas::imagePathOf(TextureAtlas::parse(xml, source), source);
    } catch (const TextureAtlas::Error& e) {
        return e.what();
    }
    return "";
}
} // namespace

TEST(TextureAtlas, ReadsRegionsFramesAndLookups) {
    auto desc = TextureAtlas::parse(kAtlas, "menus/sheet.xml");
    EXPECT_EQ(TextureAtlas::imagePathOf(desc, "menus/sheet.xml"), "sheet.png");
    TextureAtlas atlas(sheet(), desc, "menus/sheet.xml");
    EXPECT_EQ(atlas.size(), 3u);
    auto w1 = atlas.getTexture("walk_01");
    ASSERT_NE(w1, nullptr);
    // The frame sets the size seen from outside, 20 x 18. The 16 x 16 pixels sit inside it at the
    // negated frame offset: -2 and -1 become 2 and 1.
    EXPECT_FLOAT_EQ(w1->width(), 20);
    EXPECT_FLOAT_EQ(w1->height(), 18);
    EXPECT_EQ(w1->drawRect(), (Rectangle{2, 1, 16, 16}));
    EXPECT_EQ(atlas.getTexture("button")->region(), (Rectangle{0, 16, 32, 16}));
    // getTexture() wants the whole name; getNames() and getTextures() take a prefix.
    EXPECT_EQ(atlas.getTexture("walk"), nullptr);
    EXPECT_EQ(atlas.getNames("walk_"), (std::vector<std::string>{"walk_01", "walk_02"}));
    auto walk = atlas.getTextures("walk_");
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0], w1);
    EXPECT_EQ(atlas.getNames().size(), 3u);
}

TEST(TextureAtlas, RefillAfterLostContextKeepsSubTexturesValid) {
    TextureAtlas atlas(sheet(), kAtlas, "sheet.xml");
    auto button = atlas.getTexture("button");
    uint64_t before = button->contentVersion();
    Texture::dropAllGpu();
    EXPECT_EQ(button->pixels(), nullptr);
    atlas.texture()->refill(Bitmap(32, 32, 0xFF00FF00u));
    ASSERT_NE(button->pixels(), nullptr);
    // Pixels are addressed in page coordinates: row 16 is the first row of the button's region.
    EXPECT_EQ(button->pixels()->pixel(0, 16), 0xFF00FF00u);
    EXPECT_GT(button->contentVersion(), before);
    EXPECT_EQ(atlas.getTexture("button"), button);
    atlas.dispose();
    // Disposing twice must do no harm, and a sub-texture still held outside is disposed of with
    // its atlas.
    atlas.dispose();
    EXPECT_TRUE(button->isDisposed());
    EXPECT_EQ(button->pixels(), nullptr);
}

TEST(TextureAtlas, DamagedDescriptionsNameTheFile) {
    // 300 open elements inside the root pass the limit of 256 levels. The table below keeps only a
    // pointer into this string, so it must not change or go away before the loop ends.
    std::string deep = "<TextureAtlas imagePath='a.png'>";
    for (int i = 0; i < 300; ++i) deep += "<SubTexture>";
    for (int i = 0; i < 300; ++i) deep += "</SubTexture>";
    deep += "</TextureAtlas>";
    struct Case {
        const char* xml;
        const char* expect;
    } cases[] = {
        {"<TextureAtlas imagePath='a.png'><SubTexture name='x' x='0'", "not valid XML"},
        {"", "not valid XML"},
        {"<Atlas imagePath='a.png'/>", "root element must be <TextureAtlas>"},
        {"<TextureAtlas><SubTexture name='x' x='0' y='0' width='1' height='1'/></TextureAtlas>", "has no imagePath"},
        {"<TextureAtlas imagePath=''/>", "has no imagePath"},
        {"<TextureAtlas imagePath='../../etc/passwd'/>", "must be a relative path"},
        {"<TextureAtlas imagePath='/abs.png'/>", "must be a relative path"},
        {"<TextureAtlas imagePath='a.png'><SubTexture x='0' y='0' width='1' height='1'/></TextureAtlas>",
         "attribute name is missing"},
        {"<TextureAtlas imagePath='a.png'><SubTexture name='b' x='0' y='0' width='1'/></TextureAtlas>",
         "SubTexture \"b\": attribute height is missing"},
        {"<TextureAtlas imagePath='a.png'><SubTexture name='b' x='1px' y='0' width='1' height='1'/></TextureAtlas>",
         "x=\"1px\" is not a number"},
        {"<TextureAtlas imagePath='a.png'><SubTexture name='b' x='20' y='20' width='16' height='16'/></TextureAtlas>",
         "lies outside the 32 x 32 image"},
        {"<TextureAtlas imagePath='a.png'><SubTexture name='b' x='0' y='0' width='1' height='1' "
         "rotated='true'/></TextureAtlas>",
         "rotated regions are not supported"},
        {deep.c_str(), "nested deeper than 256 levels"},
    };
    for (auto& c : cases) {
        std::string msg = errorOf(c.xml, "ui/broken_atlas.xml");
        // Both parts are needed: which file is damaged and what is wrong with it.
        EXPECT_NE(msg.find("ui/broken_atlas.xml"), std::string::npos) << c.xml << " -> " << msg;
        EXPECT_NE(msg.find(c.expect), std::string::npos) << c.xml << " -> " << msg;
    }
    // Without imagePath the regions themselves still read (packed pages carry their bitmap).
    auto desc = TextureAtlas::parse(
        "<TextureAtlas><SubTexture name='x' x='0' y='0' width='1' height='1'/></TextureAtlas>", "page0");
    EXPECT_FALSE(desc.imagePath);
    EXPECT_EQ(desc.regions.size(), 1u);
}

TEST(TextureAtlasLoader, ReadsTheImageBesideItAndNamesTheDamagedFile) {
    Storage::resetForTests();
    const std::string dir = Storage::storagePath("atlas") + "/";
    Storage::writeFileAtomic(dir + "sheet.xml", kAtlas);
    Bitmap page(32, 32, 0xFF112233u);
    // Saved under the name that kAtlas gives as its imagePath, in the same directory, since the
    // path is resolved from there.
    BitmapIO::savePNG(page, dir + "sheet.png");
    auto atlas = TextureAtlasLoader::load(dir + "sheet.xml");
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->getTexture("button"), nullptr);
    EXPECT_EQ(atlas->getTexture("button")->pixels()->pixel(3, 20), 0xFF112233u);

    // Catches any standard exception, as the failure may come from reading a file, the XML or the
    // image.
    auto errorOfFile = [](const std::string& path) -> std::string {
        try {
            TextureAtlasLoader::load(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    // The description: missing, damaged.
    EXPECT_NE(errorOfFile(dir + "none.xml").find(dir + "none.xml"), std::string::npos);
    // 80 characters end just inside the first SubTexture tag, so the root element is never closed.
    Storage::writeFileAtomic(dir + "cut.xml", std::string(kAtlas).substr(0, 80));
    EXPECT_NE(errorOfFile(dir + "cut.xml").find(dir + "cut.xml"), std::string::npos);
    // The image it names: missing, damaged; the error names the image file.
    Storage::writeFileAtomic(dir + "lost.xml", "<TextureAtlas imagePath='lost.png'/>");
    EXPECT_NE(errorOfFile(dir + "lost.xml").find(dir + "lost.png"), std::string::npos);
    Storage::writeFileAtomic(dir + "bad.xml", "<TextureAtlas imagePath='bad.png'/>");
    Storage::writeFileAtomic(dir + "bad.png", "\x89PNG\r\n\x1a\n but nothing after the signature");
    std::string bad = errorOfFile(dir + "bad.xml");
    EXPECT_NE(bad.find(dir + "bad.png"), std::string::npos) << bad;
    Storage::resetForTests();
}
