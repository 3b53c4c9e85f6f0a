/*
 * Takes ImageResource through loading, serving images, refilling its texture after the GPU copy is
 * dropped, failing and disposing. A load has two steps, first the XML description and then the
 * picture named by its imagePath, and its end is announced by LOAD_COMPLETE or LOAD_ERROR while
 * the main loop runs. The tests write their own small atlas files first, and the fixture resets
 * the shared framework state around each test.
 */
#include <gtest/gtest.h>

#include "../CoreTestSupport.h"
#include "pellix/resource/BaseResource.h"
#include "pellix/resource/ImageResource.h"

using pellix::ImageResource;
using pellix::ResourceEvent;

class ImageResourceTest : public ::testing::Test {
protected:
    void SetUp() override { core::resetAll(); }
    void TearDown() override { core::resetAll(); }

    // Loads to the end; answers the error text ("" when it completed).
    std::string loadToEnd(ImageResource& image, core::Recorder* rec = nullptr) {
        bool done = false;
        std::string error;
        auto a = image.addEventListener(ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { done = true; });
        auto b = image.addEventListener(ResourceEvent::LOAD_ERROR, [&](platform::Event& e) {
            done = true;
            error = *e.dataAs<std::string>();
        });
        if (rec) rec->listen(image, {ResourceEvent::LOAD_PROGRESS, ResourceEvent::LOAD_COMPLETE});
        EXPECT_TRUE(image.load());
        platform::MainLoop::instance().runUntil([&] { return done; });
        // Both listeners refer to locals of this call, so they must be gone before it returns. The
        // restore test makes the same image send LOAD_COMPLETE a second time, which would
        // otherwise write to variables that no longer exist.
        image.removeEventListener(a);
        image.removeEventListener(b);
        EXPECT_TRUE(done);
        return error;
    }
};

TEST_F(ImageResourceTest, LoadsDescriptionThenPictureAndServesImages) {
    core::writeAtlas("assets/Menu/menu.xml", "menu.png", {"BlackMask.png", "button"}, 0xFF112233);
    ImageResource image("assets/Menu/menu.xml");
    core::Recorder rec;
    EXPECT_EQ(loadToEnd(image, &rec), "");
    // Progress comes from the picture alone, then completion.
    EXPECT_EQ(rec.events, (std::vector<std::string>{ResourceEvent::LOAD_PROGRESS, ResourceEvent::LOAD_COMPLETE}));
    auto mask = image.getResource("BlackMask.png");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width(), 4);
    EXPECT_NE(image.getResource("BlackMask.png"), mask); // a new image every call
    EXPECT_EQ(image.getResource("nothing"), nullptr);
    ASSERT_NE(image.texture(), nullptr);
    EXPECT_EQ(fixtures::rootPixel(*image.texture(), 0, 0), 0xFF112233u);
}

TEST_F(ImageResourceTest, RestoreRefillsTheSameTextureFromTheFiles) {
    core::writeAtlas("assets/a.xml", "a.png", {"x"}, 0xFF0000FF);
    ImageResource image("assets/a.xml");
    ASSERT_EQ(loadToEnd(image), "");
    // Taken before the drop, to show later that images already handed out get the new pixels
    // without being fetched again.
    auto before = image.getResource("x");
    auto texture = image.texture();
    platform::Texture::dropAllGpu();
    EXPECT_EQ(texture->pixels(), nullptr);
    // The file changes meanwhile: the refill reads it again.
    core::writePng("assets/a.png", platform::Bitmap(4, 4, 0xFF00FF00));
    bool done = false;
    // A new listener is needed, since loadToEnd removed its own, and it has to be in place before
    // the restore starts.
    image.addEventListener(ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { done = true; });
    image.onContextRestore();
    EXPECT_TRUE(image.isRestoring());
    platform::MainLoop::instance().runUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(image.texture(), texture);
    ASSERT_TRUE(before->texture()->hasPixels());
    EXPECT_EQ(fixtures::rootPixel(*before->texture(), 0, 0), 0xFF00FF00u);
}

TEST_F(ImageResourceTest, FaultsEndTheLoadWithAnErrorNamingTheFile) {
    // The cases share the same two paths, so write is a function that lays down a case's files
    // just before its own load.
    struct Case {
        std::string name;
        std::function<void()> write;
        std::string expectInError;
    };
    // The file named in the error is the one at fault: a missing or damaged picture names the PNG,
    // while a bad imagePath names the description. So does a region outside the picture, here 9 x
    // 9 in a picture of 4 x 4, because the region is declared in the XML.
    const Case cases[] = {
        {"missing description", [] {}, "assets/b.xml"},
        {"no imagePath",
         [] {
             core::writeFile("assets/b.xml",
                             R"(<TextureAtlas><SubTexture name="x" x="0" y="0" width="1" height="1"/></TextureAtlas>)");
         },
         "assets/b.xml"},
        {"unsafe imagePath", [] { core::writeFile("assets/b.xml", R"(<TextureAtlas imagePath="../b.png"/>)"); },
         "assets/b.xml"},
        {"missing picture", [] { core::writeFile("assets/b.xml", R"(<TextureAtlas imagePath="b.png"/>)"); },
         "assets/b.png"},
        {"damaged picture",
         [] {
             core::writeFile("assets/b.xml", R"(<TextureAtlas imagePath="b.png"/>)");
             core::writeFile("assets/b.png", "not a png");
         },
         "assets/b.png"},
        {"region outside the picture",
         [] {
             core::writeFile(
                 "assets/b.xml",
                 R"(<TextureAtlas imagePath="b.png"><SubTexture name="x" x="0" y="0" width="9" height="9"/></TextureAtlas>)");
             core::writePng("assets/b.png", platform::Bitmap(4, 4, 0xFFFFFFFF));
         },
         "assets/b.xml"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::resetAll();
        c.write();
        ImageResource image("assets/b.xml");
        std::string error = loadToEnd(image);
        EXPECT_NE(error.find(c.expectInError), std::string::npos) << error;
        // The text sent with the event and the one kept by the resource must agree, and a failed
        // load leaves no atlas, even when the description itself was readable.
        EXPECT_EQ(image.lastError(), error);
        EXPECT_EQ(image.atlas(), nullptr);
        // A later load starts again from the description.
        EXPECT_EQ(image.currentPath(), "assets/b.xml");
    }
}

TEST_F(ImageResourceTest, DisposeReleasesTheAtlasOnceAndTellsWaiters) {
    core::writeAtlas("assets/c.xml", "c.png", {"x"}, 0xFF000000);
    ImageResource image("assets/c.xml");
    ASSERT_EQ(loadToEnd(image), "");
    // This handle is taken before dispose, so that the texture can still be asked afterwards
    // whether it was released.
    auto texture = image.texture();
    int told = 0;
    image.addEventListener(ImageResource::DISPOSE, [&](platform::Event&) { ++told; });
    image.dispose();
    image.dispose();
    // The second dispose does nothing and sends no event.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(texture->isDisposed());
    EXPECT_EQ(image.getResource("x"), nullptr);
    // Disposal is final: load answers false and does not start over.
    EXPECT_FALSE(image.load());
}

TEST_F(ImageResourceTest, TheBaseHasNothingToLoad) {
    pellix::BaseResource base;
    try {
        base.load();
        // Reached only if load returns instead of throwing; without it the test would pass with no
        // exception at all.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "This is abstract function");
    }
}
