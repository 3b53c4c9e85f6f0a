/*
 * Drives DisplayKit on a virtual clock, from start through context, root, frames, input, context
 * loss and screenshots. A kit needs start() and then one turn of the loop before it has a context
 * and a root; frames come from renderFrame or from running the loop. With the software back end,
 * the finished frame is read through SdlPainter::headlessOf; the null one serves where no pixels
 * matter. The main juggler and the installed display back end are shared by the process, so tests
 * have to restore them. Two tests at the end check Window's sizing and renderer detection without
 * a kit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "backends/sdl/SdlDisplay.h"
#include "backends/sdl/SdlPainter.h"
#include "backends/sdl/Window.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/DisplaySurface.h"
#include "platform/display/Image.h"
#include "platform/display/Juggler.h"
#include "platform/display/NullPainter.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

using namespace platform;

namespace {

constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// Juggler::main() outlives a test, so it is reset on both sides; otherwise an animatable added by
// one test would still be advanced in the next.
class DisplayKitTest : public ::testing::Test {
protected:
    void SetUp() override { Juggler::resetForTests(); }
    void TearDown() override { Juggler::resetForTests(); }

    // A kit on a 400 x 600 screen whose view port leaves a 40 / 60 pixel border.
    std::unique_ptr<DisplayKit> makeKit(DisplayKit::Backend backend, DisplayKit::RootFactory factory = {},
                                        Rectangle vp = {40, 60, 320, 480}) {
        DisplayKit::Config c;
        c.backend = backend;
        c.screenWidth = 400;
        c.screenHeight = 600;
        // Without a factory the root is an empty sprite, enough for tests that look at the stage
        // or the timing.
        if (!factory) factory = [] { return std::make_shared<Sprite>(); };
        return std::make_unique<DisplayKit>(std::move(factory), vp, c, loop);
    }

    // Time comes from a virtual clock, so the steps do not depend on the speed of the machine. The
    // kits are locals of the tests and are gone before the fixture destroys this loop.
    MainLoop loop{std::make_shared<VirtualClock>()};
};

} // namespace

TEST_F(DisplayKitTest, StageIsStretchedOverTheViewPortAtItsOffset) {
    struct Case {
        Rectangle vp;
        float sx, sy;   // a screen point
        float stx, sty; // the stage point it shows
    };
    // The stage measures 640 x 960. A stage coordinate is (screen - offset) * stage side / view
    // port side: for 200, 300 in the first view port that is (200 - 40) * 2 = 320 and (300 - 60) *
    // 2 = 480. In the 400 x 300 one, 100 / 0.625 = 160 and 150 / 0.3125 = 480.
    const Case cases[] = {
        {{40, 60, 320, 480}, 40, 60, 0, 0},
        {{40, 60, 320, 480}, 360, 540, 640, 960},
        {{40, 60, 320, 480}, 200, 300, 320, 480},
        {{0, 0, 400, 300}, 400, 300, 640, 960}, // non-uniform: 0.625 across, 0.3125 down
        {{0, 0, 400, 300}, 100, 150, 160, 480},
        {{}, 400, 600, 640, 960}, // no view port: the whole screen
    };
    for (const auto& c : cases) {
        auto kit = makeKit(DisplayKit::Backend::Null, {}, c.vp);
        Point p = kit->screenToStage(c.sx, c.sy);
        EXPECT_NEAR(p.x, c.stx, 1e-3) << c.vp.x << "," << c.vp.y << " " << c.vp.width << "x" << c.vp.height;
        EXPECT_NEAR(p.y, c.sty, 1e-3) << c.vp.x << "," << c.vp.y << " " << c.vp.width << "x" << c.vp.height;
        // The opposite mapping must lead back to the screen point.
        Point back = kit->stageToScreen().transformPoint(c.stx, c.sty);
        EXPECT_NEAR(back.x, c.sx, 1e-3);
        EXPECT_NEAR(back.y, c.sy, 1e-3);
    }
}

TEST_F(DisplayKitTest, SoftwareFrameShowsTheStageInTheViewPortAndTheOverlayInScreenPixels) {
    auto kit = makeKit(DisplayKit::Backend::Software, [] {
        auto root = std::make_shared<Sprite>();
        root->addChild(std::make_shared<Quad>(640, 960, 0xFF0000));
        return root;
    });
    // The stage colour also fills the screen outside the view port, which is how the border can be
    // told from the red root.
    kit->stage()->setColor(0x0000FF);
    auto badge = std::make_shared<Quad>(10, 10, 0x00FF00);
    kit->nativeOverlay()->addChild(badge);
    kit->start();
    // The root is made in this turn; a frame drawn earlier would not show it.
    loop.turn();
    kit->renderFrame();
    const Bitmap& f = platform::SdlPainter::headlessOf(*kit)->frame();
    ASSERT_EQ(f.width, 400);
    ASSERT_EQ(f.height, 600);
    // The view port covers x 40..359 and y 60..539, so the pixels checked lie just inside and just
    // outside its edges.
    EXPECT_EQ(f.pixel(39, 100), BLUE);
    EXPECT_EQ(f.pixel(40, 100), RED);
    EXPECT_EQ(f.pixel(359, 539), RED);
    EXPECT_EQ(f.pixel(360, 539), BLUE);
    EXPECT_EQ(f.pixel(200, 59), BLUE);
    EXPECT_EQ(f.pixel(5, 5), GREEN); // above everything, not stretched, not offset
    EXPECT_EQ(f.pixel(10, 5), BLUE);
}

TEST_F(DisplayKitTest, ContextThenRootAreAnnouncedOnTheNextTurnOnce) {
    int made = 0;
    auto kit = makeKit(DisplayKit::Backend::Null, [&] {
        ++made;
        return std::make_shared<Sprite>();
    });
    auto other = std::make_shared<Quad>(5, 5);
    // Added before the root exists, so that index 0 further down proves the root goes beneath
    // children already there.
    kit->stage()->addChild(other);
    std::vector<std::string> seen;
    kit->addEventListener(DisplayKit::CONTEXT3D_CREATE, [&](Event& e) { seen.push_back(e.type()); });
    kit->addEventListener(DisplayKit::ROOT_CREATED, [&](Event& e) {
        seen.push_back(e.type());
        // any_cast needs the exact stored type, a shared_ptr to DisplayObject, even though the
        // factory made a Sprite.
        auto root = std::any_cast<std::shared_ptr<DisplayObject>>(e.data());
        EXPECT_EQ(root, kit->root());
    });
    kit->start();
    EXPECT_TRUE(seen.empty()); // listeners that subscribe right after start() hear everything
    EXPECT_EQ(kit->root(), nullptr);
    loop.turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"context3DCreate", "rootCreated"}));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(kit->stage()->getChildIndex(kit->root().get()), 0); // at the bottom
    // A second start must neither announce anything again nor build another root.
    kit->start();
    loop.turn();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DisplayKitTest, ContextLossDropsTexturesResendsContextCreatedAndRefillsShow) {
    // Held outside the kit so that the context listener below can refill the same texture the
    // image shows.
    auto texture = Texture::fromBitmap(Bitmap(4, 4, 0xFFFF0000));
    std::shared_ptr<TextField> label;
    auto kit = makeKit(DisplayKit::Backend::Software,
                       [&] {
                           auto root = std::make_shared<Sprite>();
                           auto img = std::make_shared<Image>(texture);
                           // 4 * 160 = 640 and 4 * 240 = 960: the image fills the stage, and the
                           // sampled pixel shows the texture's colour.
                           img->setScaleX(160);
                           img->setScaleY(240);
                           root->addChild(img);
                           label = std::make_shared<TextField>(200, 50, "again", "Verdana", 20, 0xFFFFFF);
                           root->addChild(label);
                           return root;
                       },
                       {0, 0, 400, 600});
    int contexts = 0, roots = 0;
    // What the framework does: restore its textures on every new context.
    kit->addEventListener(DisplayKit::CONTEXT3D_CREATE, [&](Event&) {
        // The first context leaves the texture red. Later ones refill it in green, which tells a
        // real refill from pixels that were kept.
        if (++contexts > 1) texture->refill(Bitmap(4, 4, 0xFF00FF00));
    });
    kit->addEventListener(DisplayKit::ROOT_CREATED, [&](Event&) { ++roots; });
    kit->start();
    loop.turn();
    kit->renderFrame();
    EXPECT_EQ(platform::SdlPainter::headlessOf(*kit)->frame().pixel(300, 300), RED);
    // Taken after the first frame, as the base for counting the redraw after the loss.
    int labelDraws = label->drawCount();

    kit->simulateContextLoss();
    kit->simulateContextLoss(); // two in one turn: one new context
    // The pixels go at once, inside the call, while the new context waits for the next turn of the
    // loop.
    EXPECT_EQ(texture->pixels(), nullptr);
    EXPECT_FALSE(kit->contextReady());
    EXPECT_EQ(contexts, 1); // not inside the call
    uint64_t drawn = kit->framesRendered();
    kit->renderFrame(); // nothing is drawn without a context
    EXPECT_EQ(kit->framesRendered(), drawn);

    loop.turn();
    EXPECT_EQ(contexts, 2);
    // The display tree survives the loss, so the root is not created a second time.
    EXPECT_EQ(roots, 1);
    kit->renderFrame();
    EXPECT_EQ(platform::SdlPainter::headlessOf(*kit)->frame().pixel(300, 300), GREEN);
    EXPECT_EQ(label->drawCount(), labelDraws + 1); // text fields draw themselves again
}

TEST_F(DisplayKitTest, FramesSendEnterFrameAdvanceTheClockAndStopWithRendering) {
    // Adds up the steps it is given, which shows that the kit's frames also advance the main
    // juggler.
    struct Counter : IAnimatable {
        double total = 0;
        void advanceTime(double s) override { total += s; }
    };
    auto counter = std::make_shared<Counter>();
    Juggler::main().add(counter);
    auto kit = makeKit(DisplayKit::Backend::Null);
    std::vector<double> ticks;
    kit->stage()->addEventListener(DisplayObject::ENTER_FRAME, [&](Event& e) { ticks.push_back(*e.dataAs<double>()); });
    std::vector<uint64_t> inputs;
    kit->setFrameInput([&](uint64_t f) { inputs.push_back(f); });
    // 50 frames a second makes a step of 1 / 50 = 0.02 s, so two frames add up to 0.04 s. The rate
    // is passed on to the loop as well.
    kit->setFrameRate(50);
    EXPECT_EQ(loop.frameRate(), 50);
    kit->start();
    loop.run(2);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(ticks[0], 0.02);
    EXPECT_DOUBLE_EQ(counter->total, 0.04);
    EXPECT_EQ(kit->framesRendered(), 2u);

    kit->stopRendering();
    loop.run(3);
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(kit->framesRendered(), 2u);
    EXPECT_EQ(inputs, (std::vector<uint64_t>{0, 1, 2, 3, 4})); // input frames go on

    kit->startRendering();
    // The fixed rate decides the step reported to listeners: 1 / 10 = 0.1 s instead of 0.02 s.
    kit->setFixedFrameRate(10);
    loop.run(1);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_DOUBLE_EQ(ticks[2], 0.1);
}

TEST_F(DisplayKitTest, PointerOnTheScreenTouchesWhatTheStageShowsThere) {
    // Filled in by the factory, so it stays null until the turn after start(); the listener can be
    // added only after that.
    std::shared_ptr<Quad> corner;
    auto kit = makeKit(DisplayKit::Backend::Null, [&] {
        auto root = std::make_shared<Sprite>();
        corner = std::make_shared<Quad>(320, 480); // the stage's top-left quarter
        root->addChild(corner);
        return root;
    });
    kit->start();
    loop.turn();
    std::vector<std::pair<float, float>> hits;
    corner->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        auto* te = TouchEvent::from(e);
        // Asks for the Began phase alone, so the matching Ended does not count as a second hit.
        if (auto* t = te->getTouch(corner.get(), TouchPhase::Began)) hits.push_back({t->globalX, t->globalY});
    });
    // (120 - 40) * 2 = 160 and (180 - 60) * 2 = 240 lie inside the 320 x 480 quad. The second
    // point maps to 520, 880, beyond both of its sides.
    kit->pointer(TouchPhase::Began, 40 + 80, 60 + 120); // stage 160, 240
    kit->pointer(TouchPhase::Ended, 40 + 80, 60 + 120);
    kit->pointer(TouchPhase::Began, 300, 500); // stage 520, 880: not the corner
    kit->pointer(TouchPhase::Ended, 300, 500);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].first, 160, 1e-3);
    EXPECT_NEAR(hits[0].second, 240, 1e-3);
}

TEST_F(DisplayKitTest, ScreenshotWritesTheLastFrameAndTheNullBackEndHasNone) {
    auto kit = makeKit(DisplayKit::Backend::Software, [] { return std::make_shared<Quad>(640, 960, 0x00FF00); });
    kit->start();
    loop.turn();
    kit->renderFrame();
    std::string path =
        (std::filesystem::path(::testing::TempDir()) / ("kit-shot-" + std::to_string(getpid()) + ".png")).string();
    kit->screenshot(path);
    Bitmap shot = BitmapIO::load(path);
    // PNG is lossless, so the file must match the frame pixel for pixel.
    EXPECT_EQ(shot.pixels, platform::SdlPainter::headlessOf(*kit)->frame().pixels);
    std::filesystem::remove(path);

    auto none = makeKit(DisplayKit::Backend::Null);
    none->start();
    EXPECT_THROW(none->screenshot(path), std::logic_error);
    EXPECT_NE(dynamic_cast<NullPainter*>(&none->painter()), nullptr);
}

// A program that installed no display back end (a tool that never draws) gets a clear error
// when asked to draw, not a crash; the null back end needs none.
TEST_F(DisplayKitTest, WithoutAnInstalledBackEndOnlyTheNullOneStarts) {
    // Removes the back end for the whole process; installSdlDisplay below brings it back for this
    // test's last check and for later tests.
    DisplayBackend::install({});
    for (auto backend : {DisplayKit::Backend::Software, DisplayKit::Backend::Window}) {
        DisplayKit::Config c;
        c.backend = backend;
        DisplayKit kit([] { return std::make_shared<Sprite>(); }, Rectangle{}, c, loop);
        try {
            kit.start();
            ADD_FAILURE() << "started without a back end";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("installed"), std::string::npos) << e.what();
        }
        // A failed start must leave the kit unstarted and without a half-made surface.
        EXPECT_FALSE(kit.started());
        EXPECT_EQ(kit.surface(), nullptr);
    }
    DisplayKit::Config c;
    // The backend field is left at its default here, and that default must start with nothing
    // installed.
    DisplayKit none([] { return std::make_shared<Sprite>(); }, Rectangle{}, c, loop);
    EXPECT_NO_THROW(none.start());
    installSdlDisplay();
    auto kit = makeKit(DisplayKit::Backend::Software);
    kit->start();
    EXPECT_NE(platform::SdlPainter::headlessOf(*kit), nullptr);
}

TEST(Window, OpensAtASizeThatFitsTheDesktopInTheScreensAspect) {
    // Screen size, desktop size, and the window size expected from them.
    struct Case {
        int sw, sh, dw, dh, w, h;
    };
    // First case: 0.9 * 768 = 691.2 high, and 691.2 * 640 / 960 = 460.8 wide, rounded to 461 x
    // 691. In the last case the width is the limit: 0.9 * 800 = 720, and 720 * 768 / 1024 = 540.
    const Case cases[] = {
        {640, 960, 1366, 768, 461, 691},                                    // 90 % of 768 high
        {640, 960, 1920, 1080, 640, 960},                                   // never larger than the screen
        {640, 960, 2560, 1600, 640, 960},                                   // room enough: screen size
        {640, 960, 0, 0, 640, 960},                                         // desktop unknown
        {640, 1136, 1366, 768, 389, 691}, {1024, 768, 800, 1200, 720, 540}, // narrow desktop: width rules
    };
    for (const auto& c : cases) {
        Window::Size s = Window::fitToDesktop(c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(s.width, c.w) << c.sw << "x" << c.sh << " on " << c.dw << "x" << c.dh;
        EXPECT_EQ(s.height, c.h) << c.sw << "x" << c.sh << " on " << c.dw << "x" << c.dh;
    }
}

// Where OpenGL itself runs in software the window takes SDL's software renderer instead.
TEST(Window, TellsASoftwareOpenGlFromAGpu) {
    // "Mesa" and "LLVM" also occur in the names of real GPUs, as the Intel and AMD rows show, so
    // neither word may decide on its own. An empty name does not count as software.
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Window::isSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}
