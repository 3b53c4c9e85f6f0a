/*
 * Checks ImageLoader from address to shown picture: which addresses it fetches, how sizes are
 * applied, and what happens on repeats, failures, a lost context and disposal. The fixture sets up
 * an application folder with two PNG files and swaps the HTTP client for a fake whose answers come
 * from the test. Loads finish on the main loop, so a test calls load(), then drain(), and then
 * looks at the image, the texture and the number of COMPLETE events.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../PellixFixtures.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/event/ContextSignal.h"
#include "platform/FakeHttpClient.h"
#include "platform/display/BitmapIO.h"

using pellix::ImageLoader;

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::resetFramework();
        // Storage is reset before its directory is asked for, as the application folder is built
        // under it. That folder must exist before the pictures are saved into it.
        platform::Storage::resetForTests();
        dir_ = platform::Storage::storageDir() + "/app";
        std::filesystem::create_directories(dir_ + "/pics");
        platform::Storage::setApplicationDir(dir_);
        http_ = std::make_shared<platform::FakeHttpClient>();
        platform::HttpClient::setInstance(http_);
        platform::BitmapIO::savePNG(platform::Bitmap(50, 80, 0xFF00FF00), dir_ + "/pics/friend.png");
        platform::BitmapIO::savePNG(platform::Bitmap(10, 10, 0xFFFF0000), dir_ + "/pics/other.png");
    }
    void TearDown() override {
        // The client is a process-wide slot; without this, later suites would inherit the fake.
        platform::HttpClient::resetForTests();
        fixtures::resetFramework();
    }
    void drain() { platform::MainLoop::instance().drain(); }
    // Encodes by way of a scratch file, because savePNG writes to a path, and answers the bytes
    // for use as a response body. Each call overwrites the same file.
    std::string png(const platform::Bitmap& b) {
        platform::BitmapIO::savePNG(b, dir_ + "/pics/tmp.png");
        return *platform::Storage::readFile(dir_ + "/pics/tmp.png");
    }

    std::string dir_;
    std::shared_ptr<platform::FakeHttpClient> http_;
};

TEST_F(ImageLoaderTest, ShowsThePictureStretchedToTheAskedSize) {
    auto loader = ImageLoader::create();
    int completes = 0;
    loader->addEventListener(ImageLoader::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->load("pics/friend.png", 100, 100);
    // Even a local file is not reported inside load(); COMPLETE waits for the main loop.
    EXPECT_EQ(completes, 0);
    drain();
    EXPECT_EQ(completes, 1);
    ASSERT_TRUE(loader->image());
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_FLOAT_EQ(loader->image()->width(), 100);
    EXPECT_FLOAT_EQ(loader->image()->height(), 100);
    // Only the image on display is stretched; the texture keeps the file's own width of 50.
    EXPECT_EQ(loader->texture()->width(), 50);

    // Width only: the height stays the picture's own.
    auto wide = ImageLoader::create();
    // A size of 0 stands for a side that was not asked for.
    wide->load("pics/friend.png", 25, 0);
    drain();
    EXPECT_FLOAT_EQ(wide->image()->width(), 25);
    EXPECT_FLOAT_EQ(wide->image()->height(), 80);
}

TEST_F(ImageLoaderTest, SameAddressFetchesOnceAndAnswersCompleteAtOnceWhenShown) {
    http_->setResponder([&](const platform::HttpRequest&) {
        platform::HttpResponse r;
        r.status = 200;
        r.body = png(platform::Bitmap(4, 4, 0xFF0000FF));
        return r;
    });
    auto loader = ImageLoader::create();
    int completes = 0;
    loader->addEventListener(ImageLoader::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->load("https://graph.example.test/p/square.jpg");
    loader->load("https://graph.example.test/p/square.jpg"); // still fetching: nothing more
    drain();
    EXPECT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(completes, 1);
    // The picture is already shown, so COMPLETE is sent inside load() itself, with no drain and no
    // second request.
    loader->load("https://graph.example.test/p/square.jpg");
    EXPECT_EQ(completes, 2); // at once
    EXPECT_EQ(http_->requests().size(), 1u);
}

TEST_F(ImageLoaderTest, ANewPictureReplacesTheOldOne) {
    auto loader = ImageLoader::create();
    loader->load("pics/friend.png");
    drain();
    // Held here so that the old texture can still be examined after the loader has let go of it.
    auto first = loader->texture();
    loader->load("pics/other.png");
    drain();
    EXPECT_EQ(loader->numChildren(), 1);
    EXPECT_NE(loader->texture(), first);
    // Replacing a picture disposes its texture even while others still hold a pointer to it, so
    // texture() must not be kept for use across loads.
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(loader->texture()->width(), 10);

    // An empty address is stored, fetches nothing and leaves the picture.
    loader->load("");
    drain();
    EXPECT_EQ(loader->url(), "");
    EXPECT_EQ(loader->texture()->width(), 10);
}

TEST_F(ImageLoaderTest, AFailedFetchForgetsTheAddressSoAskingAgainRetries) {
    int status = 404;
    // The responder reads status by reference, so setting it to 200 below turns the same address
    // from failing to working.
    http_->setResponder([&](const platform::HttpRequest&) {
        platform::HttpResponse r;
        r.status = status;
        r.body = status == 200 ? png(platform::Bitmap(2, 2, 0xFFFFFFFF)) : "missing";
        return r;
    });
    auto loader = ImageLoader::create();
    int completes = 0;
    loader->addEventListener(ImageLoader::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->load("http://pics.example.test/a.png");
    drain();
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(loader->loaded());
    // A repeat of the current address is answered without a new request, so a failed one has to be
    // cleared for the retry below to reach the client.
    EXPECT_EQ(loader->url(), "");
    status = 200;
    loader->load("http://pics.example.test/a.png");
    drain();
    EXPECT_EQ(http_->requests().size(), 2u);
    EXPECT_EQ(completes, 1);

    // A picture that does not decode is a failed fetch too.
    http_->setResponder([&](const platform::HttpRequest&) {
        platform::HttpResponse r;
        r.status = 200;
        r.body = "not a picture";
        return r;
    });
    loader->load("http://pics.example.test/b.png");
    drain();
    EXPECT_EQ(completes, 1);
    // The address is cleared although the older picture is still on display, so an empty url()
    // does not mean that nothing is shown.
    EXPECT_EQ(loader->url(), "");
    EXPECT_TRUE(loader->image()); // the earlier picture stays
}

TEST_F(ImageLoaderTest, OnlyWebAddressesAndAssetPathsInsideTheApplicationAreFetched) {
    std::filesystem::create_directories(dir_ + "/../outside");
    // A real picture is placed outside the application folder, so the climbing paths are refused
    // for where they lead and not because the file is missing.
    platform::BitmapIO::savePNG(platform::Bitmap(3, 3, 0xFFFFFFFF), dir_ + "/../outside/x.png");
    // One path climbs out at once and another only after entering a valid folder, so looking at
    // the start of the path is not enough. A refusal looks like a failed fetch: no COMPLETE, no
    // image and an empty url().
    for (std::string address : {"file:///etc/passwd", "/etc/hosts", "../outside/x.png", "pics/../../outside/x.png",
                                "ftp://example.test/x.png", "data:image/png;base64,AAAA"}) {
        auto loader = ImageLoader::create();
        int completes = 0;
        loader->addEventListener(ImageLoader::COMPLETE, [&](platform::Event&) { ++completes; });
        loader->load(address);
        drain();
        EXPECT_EQ(completes, 0) << address;
        EXPECT_FALSE(loader->image()) << address;
        EXPECT_EQ(loader->url(), "") << address;
    }
    EXPECT_TRUE(http_->requests().empty());
}

TEST_F(ImageLoaderTest, ALostContextReloadsIntoTheSameTextureWithoutComplete) {
    auto loader = ImageLoader::create();
    int completes = 0;
    loader->addEventListener(ImageLoader::COMPLETE, [&](platform::Event&) { ++completes; });
    loader->load("pics/friend.png", 100, 100);
    drain();
    auto texture = loader->texture();
    auto image = loader->image();
    // Stands for a lost graphics context: the texture objects live on, but their pixels are gone
    // until they are uploaded again.
    platform::Texture::dropAllGpu();
    EXPECT_EQ(texture->pixels(), nullptr);
    pellix::ContextSignal::notify();
    drain();
    EXPECT_EQ(completes, 1);
    // Texture and image must be the same objects as before, so that others holding them see the
    // restored picture. The size asked for at the first load survives as well.
    EXPECT_EQ(loader->texture(), texture);
    EXPECT_EQ(loader->image(), image);
    ASSERT_NE(texture->pixels(), nullptr);
    EXPECT_FLOAT_EQ(image->width(), 100);

    // A loader with nothing shown yet does nothing.
    auto idle = ImageLoader::create();
    pellix::ContextSignal::notify();
    drain();
    EXPECT_FALSE(idle->image());
}

TEST_F(ImageLoaderTest, DisposeDropsPictureAndSubscriptions) {
    auto loader = ImageLoader::create();
    loader->load("pics/friend.png");
    drain();
    auto texture = loader->texture();
    loader->dispose();
    EXPECT_TRUE(texture->isDisposed());
    // The signal source is shared by the process and this is the only loader here, so no listener
    // left means that the loader took its own off.
    EXPECT_FALSE(pellix::ContextSignal::source().hasEventListener(pellix::ContextSignal::CONTEXT_CREATED));
    loader->load("pics/other.png"); // ignored once disposed
    // Anything the ignored load had queued would run here, while the loader still exists.
    drain();
}
