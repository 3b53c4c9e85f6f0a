// Headless run of the framework: a scene whose resources were packed at test time is loaded,
// shown with a menu timeline, an animation and an atlas image, then the graphics context is
// lost and restored; the picture on screen must come back exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "backends/sdl/SdlPainter.h"
#include "pellix/display/Animation.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ContainerPacker.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "pellix/scene/MainScene.h"

namespace {

namespace fs = std::filesystem;

// Writes one source text, making its folders first. A failed assertion leaves only this helper, so
// the calling test runs on and the failure is reported with the storage error.
void writeSource(const fs::path& dir, const std::string& relative, const std::string& text) {
    fs::create_directories((dir / relative).parent_path());
    std::string err;
    ASSERT_TRUE(platform::Storage::writeFileAtomic((dir / relative).string(), text, &err)) << err;
}

// Writes a picture of one colour. The colours passed in are fully opaque, so a pixel on screen can
// be compared with the source colour exactly, without any blending.
void writePicture(const fs::path& dir, const std::string& relative, int w, int h, uint32_t argb) {
    fs::create_directories((dir / relative).parent_path());
    platform::Bitmap b(w, h, argb);
    // A mark in one corner, so a picture drawn flipped or shifted would show.
    b.setPixel(0, 0, 0xFFFFFFFF);
    platform::BitmapIO::savePNG(b, (dir / relative).string());
}

// Packs the sources into the application directory with the library's packer.
void packInto(const fs::path& sourceDir, const std::string& sourceName, const std::string& output) {
    // The picture names inside a description are relative to its own folder, which is why the
    // packer is given the full path of the source and not its text.
    pellix::ContainerPacker packer;
    std::string container, err;
    ASSERT_TRUE(packer.packFile((sourceDir / sourceName).string(), container, &err)) << err;
    core::writeFile(output, container);
}

// Takes one object from each of the three resource kinds and places it at a known position. The
// resources must be loaded before init runs. The members keep the objects reachable, so the test
// can look at the same instances after the context loss.
class SmokeScene : public pellix::BaseScene {
public:
    void init() override {
        // Goes through the current root, so this scene can only be initialised while a root exists
        // and its scene host has been made.
        auto& resources = *pellix::Pellix::current()->mainScene()->resManager();
        auto atlas = resources.getReferenceAs<pellix::ImageResource>("smokeBackground");
        background = atlas->getResource("bg");
        background->setX(40);
        background->setY(60);
        addChild(background);

        menu = resources.getReferenceAs<pellix::VffResource>("smokeMenus_vff")->getInstance("menu/Main");
        menu->setX(300);
        menu->setY(100);
        addChild(menu);

        spin = resources.getReferenceAs<pellix::AnimationResource>("SmokeAnimation")->getInstance("spin");
        spin->setX(100);
        spin->setY(500);
        // Frames count from 0: frame 1 is spin2.png, the green one, which the test looks for at
        // (110, 510). Stopping there also keeps the picture the same however many frames the loop
        // runs.
        spin->gotoAndStop(1);
        addChild(spin);
    }
    std::shared_ptr<platform::Image> background;
    std::shared_ptr<pellix::VffClip> menu;
    std::shared_ptr<pellix::Animation> spin;
};

} // namespace

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override { core::resetAll(); }
    void TearDown() override { core::resetAll(); }
};

TEST_F(SmokeTest, PackedSceneLooksTheSameAfterALostContext) {
    // Readable sources, packed into ".ani" and ".vsa" containers.
    fs::path src = fs::path(platform::Storage::storageDir()) / "sources";
    writePicture(src, "frames/spin1.png", 32, 32, 0xFFCC2222);
    writePicture(src, "frames/spin2.png", 32, 32, 0xFF22CC22);
    writeSource(src, "smoke-anim.xml", R"(<animations frameRate="12">
        <animation name="spin"><frames dir="frames"/></animation>
    </animations>)");
    writePicture(src, "pics/panel.png", 120, 80, 0xFF2244AA);
    writePicture(src, "pics/star.png", 24, 24, 0xFFEEDD11);
    // The layer listed first is drawn on top: the star comes before the panel and still covers it.
    // The star sits at (20, 30) inside the menu, which the scene puts at (300, 100), so it fills
    // the screen from (320, 130) to (343, 153).
    writeSource(src, "smoke-menus.xml", R"(<timelines>
        <image name="panel" file="pics/panel.png"/>
        <image name="star" file="pics/star.png"/>
        <clip name="star"><layer><keyframe number="1"><bitmap instanceName="star"/></keyframe></layer></clip>
        <clip name="menu/Main">
          <layer><keyframe number="1"><movieclip instanceName="starClip" prototypeName="star" linkage="0" x="20" y="30"/></keyframe></layer>
          <layer><keyframe number="1"><bitmap instanceName="panel"/></keyframe></layer>
        </clip>
    </timelines>)");
    packInto(src, "smoke-anim.xml", "assets/InGame/SmokeAnimation.ani");
    packInto(src, "smoke-menus.xml", "assets/smokeMenus.vsa");
    // One name gives a 4 x 4 picture, so the background covers only (40, 60) to (43, 63) on
    // screen.
    core::writeAtlas("assets/Smoke/background.xml", "background.png", {"bg"}, 0xFF886644);

    core::Tables t;
    t.scenes = {{"smoke",
                 "com.kelbrin.scene.SmokeScene",
                 {{"Image", "smokeBackground"}, {"Vff", "smokeMenus_vff"}, {"Animation", "SmokeAnimation"}}}};
    t.image = core::item("smokeBackground", "assets/Smoke/background.xml");
    t.vff = core::item("smokeMenus_vff", "assets/smokeMenus.vsa");
    t.animation = core::item("SmokeAnimation", "assets/InGame/SmokeAnimation.ani");
    t.install();
    // The name must equal the class attribute in the scene table, since that text is what links
    // the table entry to the C++ type.
    pellix::SceneRegistry::registerScene<SmokeScene>("com.kelbrin.scene.SmokeScene");

    auto root = core::makeRoot(platform::DisplayKit::Backend::Software);
    auto& kit = root->displayKit();
    auto host = root->mainScene();
    // The scene host has to be put into the display tree here; the root object that core::makeRoot
    // supplies is an empty sprite.
    std::static_pointer_cast<platform::DisplayObjectContainer>(kit.root())->addChild(host);
    core::Recorder rec;
    // Listening starts before the load, so the error list checked at the end covers loading as
    // well as restoring.
    rec.listenAll(*host->resManager());
    host->loadAndChangeScene("smoke");
    auto& loop = platform::MainLoop::instance();
    ASSERT_TRUE(loop.runUntil([&] { return host->curScene() != nullptr; })) << host->resManager()->lastError();
    auto scene = std::dynamic_pointer_cast<SmokeScene>(host->curScene());
    ASSERT_NE(scene, nullptr);

    for (int i = 0; i < 3; ++i) loop.frame();
    fs::path shots = fs::path(platform::Storage::storageDir()) / "shots";
    fs::create_directories(shots);
    kit.screenshot((shots / "before.png").string());
    platform::Bitmap before = platform::BitmapIO::load((shots / "before.png").string());
    // At the production size one stage unit is one pixel, so the positions set in init can be used
    // directly as pixel coordinates below.
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(before.height, 960);
    // What the scene shows: the atlas image, the panel and the nested star of the menu, the animation's frame.
    EXPECT_EQ(before.pixel(41, 61), 0xFF886644u);
    EXPECT_EQ(before.pixel(310, 170), 0xFF2244AAu);
    EXPECT_EQ(before.pixel(325, 135), 0xFFEEDD11u);
    EXPECT_EQ(before.pixel(110, 510), 0xFF22CC22u);
    // The white mark of the panel, at the exact origin of the menu.
    EXPECT_EQ(before.pixel(300, 100), 0xFFFFFFFFu);

    kit.simulateContextLoss();
    // The pixels must be gone at once, before the loop runs again. If they survived, the
    // comparison at the end would prove nothing about restoring.
    EXPECT_EQ(scene->background->texture()->pixels(), nullptr);
    ASSERT_TRUE(loop.runUntil([&] { return rec.count(pellix::ResourceEvent::RESTORE_COMPLETE) > 0; }));
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(rec.errors.empty()) << rec.errors.front();
    EXPECT_EQ(rec.count(pellix::ResourceEvent::RESTORE_START), 1u);
    EXPECT_TRUE(host->visible());
    // The same objects are on show, with their textures refilled in place.
    EXPECT_EQ(host->curScene(), scene);
    ASSERT_TRUE(scene->background->texture()->hasPixels());

    // As many frames as before the first shot, so both pictures are taken under the same
    // conditions.
    for (int i = 0; i < 3; ++i) loop.frame();
    kit.screenshot((shots / "after.png").string());
    platform::Bitmap after = platform::BitmapIO::load((shots / "after.png").string());
    // Both sizes must agree first, because the loop below uses one index for the two pixel arrays.
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    size_t differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        if (before.pixels[i] != after.pixels[i]) ++differing;
    EXPECT_EQ(differing, 0u);
}
