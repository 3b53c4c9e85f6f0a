/*
 * Starts the framework root under varied settings and checks what it derives from the main
 * configuration document, the screen size, the operating system text and the debug override. Tests
 * that vary an input put it into process-wide state first and build the root afterwards, because
 * the root takes these values while it starts. The later tests follow a root through its life:
 * creation of the display root, context loss, a second instance and the cheat console. Shared
 * state is reset around each test, and the table-driven tests reset it again before each row.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "pellix/debug/Debug.h"
#include "pellix/define/Device.h"
#include "pellix/scene/MainScene.h"
#include "platform/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using pellix::Pellix;

namespace {

// Returns the built-in main document with the text of one element swapped. Cutting after the
// opening tag and resuming at the closing tag keeps both, so mainConfig("debug", "true") turns
// <debug>false</debug> into <debug>true</debug>. A key whose opening tag is not found gives the
// document back unchanged, so a misspelt key leaves a test running on the built-in values.
std::string mainConfig(const std::string& replaceKey, const std::string& replaceText) {
    std::string doc = pellix::ConfigFileList::MAIN_CONFIG.builtIn();
    // The closing bracket is part of the search text, so a search for weakDevice cannot stop at
    // weakDeviceAndroid.
    std::string open = "<" + replaceKey + ">";
    std::string close = "</" + replaceKey + ">";
    auto a = doc.find(open);
    auto b = doc.find(close);
    if (a == std::string::npos) return doc;
    return doc.substr(0, a + open.size()) + replaceText + doc.substr(b);
}

} // namespace

class PellixRootTest : public ::testing::Test {
protected:
    void SetUp() override { core::resetAll(); }
    // A root held by a test body is a local, so it is destroyed before this reset touches the
    // singletons it used.
    void TearDown() override { core::resetAll(); }
};

TEST_F(PellixRootTest, BuiltInMainConfigurationIsRead) {
    auto root = core::makeRoot();
    EXPECT_EQ(root->productionWidth, 640);
    EXPECT_EQ(root->productionHeight(), 960);
    EXPECT_EQ(root->_productionHeight_i5, 1136);
    EXPECT_EQ(root->fps, 60);
    EXPECT_EQ(root->fps2, 30);
    EXPECT_FALSE(root->debug());
    EXPECT_TRUE(root->handleContextLost());
    EXPECT_FALSE(root->multiTouchEnable());
    EXPECT_FALSE(root->respectRatio());
    // The document holds these names as one comma-separated text; the root splits it and keeps the
    // order. The Android models come from nested modelName elements instead.
    EXPECT_EQ(root->weakDeviceNames(), (std::vector<std::string>{"iPad1", "iPhone2", "iPod3", "iPod4"}));
    EXPECT_EQ(root->androidWeakDevices(), (std::vector<std::string>{"Kindle Fire", "GT-P1010"}));
    EXPECT_EQ(root->unsupportDeviceNames(), std::vector<std::string>{"iPhone2"});
    // 7 is the build argument that core::makeRoot passes to the constructor, not a value of the
    // document.
    EXPECT_EQ(root->build, 7);
    // "fixFrameRate" is in the document, but the switch is read from "fixedFrameRate".
    EXPECT_FALSE(root->fixedFrameRate());
    EXPECT_EQ(root->displayKit().fixedFrameRate(), 0);
    EXPECT_EQ(root->displayKit().stage()->stageWidth(), 640);
    EXPECT_EQ(root->displayKit().stage()->stageHeight(), 960);
}

TEST_F(PellixRootTest, ScreenMapping) {
    struct Case {
        int w, h, heightAdjust;
        double fat, tall, extra;
        int displayW, displayH;
    };
    // With a 640 x 960 production size the factors come from two scales, width / 640 and height /
    // 960: the smaller over the larger. 768 x 1024 gives 1.2 and 1.06667, so fat is 0.88889. 600 x
    // 1024 less 26 gives 0.9375 and 1.03958, so tall is 0.90180, and extra is 998 / 0.9375 - 960 =
    // 104.53 in production units.
    const Case cases[] = {
        {640, 960, 0, 1, 1, 0, 640, 960},
        {640, 1136, 0, 1, 0.84507, 176, 640, 1136},
        {768, 1024, 0, 0.88889, 1, 0, 768, 1024},
        {600, 1024, -26, 1, 0.90180, 104.53, 600, 998},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        core::resetAll();
        // Set after the reset, which would undo it, and before the root, which computes its
        // mapping once at the start.
        platform::Device::setScreenSize(c.w, c.h);
        auto root = core::makeRoot(platform::DisplayKit::Backend::Null, c.heightAdjust);
        EXPECT_EQ(root->screenWidth, c.w);
        EXPECT_EQ(root->screenHeight, c.h + c.heightAdjust);
        EXPECT_EQ(root->displayWidth, c.displayW);
        EXPECT_EQ(root->displayHeight, c.displayH);
        // The table holds rounded figures, so the tolerances match its five and two decimals.
        EXPECT_NEAR(root->fatFactor, c.fat, 1e-5);
        EXPECT_NEAR(root->tallFactor, c.tall, 1e-5);
        EXPECT_NEAR(root->extraHeight, c.extra, 1e-2);
        // The view port covers the display area, centred on the adjusted screen.
        auto vp = root->displayKit().viewPort();
        EXPECT_EQ(vp.x, 0);
        EXPECT_EQ(vp.y, 0);
        EXPECT_EQ(vp.width, c.displayW);
        EXPECT_EQ(vp.height, c.displayH);
    }
}

TEST_F(PellixRootTest, RespectRatioKeepsTheProductionAspect) {
    // The same screen gives a fat factor of 0.88889 with the switch off. With it on, both factors
    // stay 1 and the spare 86 pixels of width become equal side margins.
    pellix::ConfigFileList::MAIN_CONFIG.replaceForTests(mainConfig("respectRatio", "true"));
    platform::Device::setScreenSize(768, 1024);
    auto root = core::makeRoot();
    EXPECT_EQ(root->displayHeight, 1024);
    EXPECT_EQ(root->displayWidth, 682); // 640 x 1024 / 960, cut
    EXPECT_EQ(root->fatFactor, 1);
    EXPECT_EQ(root->tallFactor, 1);
    auto vp = root->displayKit().viewPort();
    EXPECT_FLOAT_EQ(vp.x, 43); // (768 - 682) / 2
    EXPECT_EQ(vp.width, 682);
}

TEST_F(PellixRootTest, OsClassificationWeakDevicesAndFrameRate) {
    struct Case {
        std::string os;
        unsigned kind;
        bool weak, unsupported;
        double frameRate;
    };
    // A weak device runs at FPS2 (30), the others at FPS (60). "iPhone2" stands in both the weak
    // and the unsupported list, so iPhone2,1 sets both flags, while "iPad1", found inside
    // iPad10,1, is only in the weak list.
    const Case cases[] = {
        {"Linux 6.1 (desktop)", pellix::Device::ANDROID, false, false, 60},
        {"iPhone OS 6.1 iPhone2,1", pellix::Device::IOS, true, true, 30},
        {"iPhone OS 7.0 iPhone5,2", pellix::Device::IOS, false, false, 60},
        // Substring matching: a later model starting with a listed name counts as weak.
        {"iPhone OS 9.3 iPad10,1", pellix::Device::IOS, true, false, 30},
        {"Windows 7", pellix::Device::PC, false, false, 60},
        {"Mac OS 10.8.2", pellix::Device::MAC, false, false, 60},
        {"Plan 9", pellix::Device::OTHER, false, false, 60},
        // The first test that holds wins.
        {"Linux iPhone OS Windows", pellix::Device::ANDROID, false, false, 60},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.os);
        core::resetAll();
        platform::Device::setOsDescription(c.os);
        auto root = core::makeRoot();
        EXPECT_EQ(root->osInfo, c.os);
        EXPECT_EQ(root->osKind, c.kind);
        EXPECT_EQ(root->isWeakDevice, c.weak);
        EXPECT_EQ(root->unsupportDevice, c.unsupported);
        EXPECT_EQ(root->stageFrameRate(), c.frameRate);
        // The chosen rate must also reach the main loop, not just be stored in the root.
        EXPECT_EQ(platform::MainLoop::instance().frameRate(), c.frameRate);
    }
}

TEST_F(PellixRootTest, MarkingTheDeviceWeakLaterKeepsTheFrameRate) {
    auto root = core::makeRoot();
    // The flag is consulted for the rate only during start-up; assigning it afterwards does not
    // repeat that choice.
    root->isWeakDevice = true;
    EXPECT_EQ(platform::MainLoop::instance().frameRate(), 60);
}

TEST_F(PellixRootTest, EmptyWeakDeviceListMatchesEveryDevice) {
    // Splitting an empty text yields one empty name, not an empty list, and an empty string is
    // found in every description. Clearing the element therefore makes all devices weak rather
    // than none.
    pellix::ConfigFileList::MAIN_CONFIG.replaceForTests(mainConfig("weakDevice", ""));
    auto root = core::makeRoot();
    EXPECT_EQ(root->weakDeviceNames(), std::vector<std::string>{""});
    EXPECT_TRUE(root->isWeakDevice);
    EXPECT_EQ(root->stageFrameRate(), 30);
}

TEST_F(PellixRootTest, DebugModeOnlyForExactTrueOrTheOverride) {
    struct Case {
        std::string text;
        bool override_;
        bool debug;
    };
    const Case cases[] = {{"false", false, false},
                          {"true", false, true},
                          {"True", false, false},
                          {"TRUE", false, false},
                          {"false", true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text + (c.override_ ? " +override" : ""));
        core::resetAll();
        // The collector turns debug mode on when it is built, so the flag is cleared on the next
        // line; otherwise the rows that expect false would start from true. Being declared before
        // the root, it also outlives it and catches its last lines.
        fixtures::DebugLines quiet;
        pellix::Debug::IS_DEBUG = false;
        pellix::ConfigFileList::MAIN_CONFIG.replaceForTests(mainConfig("debug", c.text));
        auto root = core::makeRoot(platform::DisplayKit::Backend::Null, 0, c.override_);
        EXPECT_EQ(root->debug(), c.debug);
        EXPECT_EQ(pellix::Debug::IS_DEBUG, c.debug);
    }
}

TEST_F(PellixRootTest, NullRootClassIsRefused) {
    try {
        Pellix root(nullptr, Pellix::StageOptions{});
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Root class must not be null");
    }
    // A constructor that throws gets no destructor call, so a root that had registered itself
    // before the check would stay registered for good.
    EXPECT_EQ(Pellix::current(), nullptr);
}

TEST_F(PellixRootTest, RootCreatedMakesTheSceneHostAndStartsRendering) {
    Pellix::StageOptions stage;
    bool rootMade = false;
    // Built directly, because core::makeRoot runs the loop until rendering has started and would
    // hide the states in between.
    Pellix root(
        [&] {
            rootMade = true;
            return std::make_shared<platform::Sprite>();
        },
        stage);
    EXPECT_EQ(Pellix::current(), &root);
    // The constructor only stores the factory. The display root and the scene host appear once the
    // main loop runs, which leaves time to add the listeners below.
    EXPECT_FALSE(rootMade);
    EXPECT_EQ(root.mainScene(), nullptr);
    std::vector<std::string> order;
    root.addEventListener(Pellix::ROOT_CREATED, [&](platform::Event&) {
        order.push_back("rootCreated");
        EXPECT_NE(root.mainScene(), nullptr);
        EXPECT_NE(root.mainScene()->resManager(), nullptr);
    });
    root.addEventListener(Pellix::CONTEXT_CREATED, [&](platform::Event&) { order.push_back("context"); });
    // Before the kit has its root, render switching is ignored.
    root.triggerMainRender(false);
    EXPECT_TRUE(platform::MainLoop::instance().isRendering());
    core::drain();
    EXPECT_TRUE(rootMade);
    EXPECT_EQ(order, (std::vector<std::string>{"context", "rootCreated"}));
    EXPECT_TRUE(root.renderingStarted());
    root.triggerMainRender(false);
    EXPECT_FALSE(platform::MainLoop::instance().isRendering());
    root.triggerMainRender(true);
    EXPECT_TRUE(platform::MainLoop::instance().isRendering());
    // Every new graphics context is passed on.
    root.displayKit().simulateContextLoss();
    core::drain();
    EXPECT_EQ(order.back(), "context");
    // The new context is announced again, but the display root and the scene host are not made a
    // second time.
    EXPECT_EQ(std::count(order.begin(), order.end(), "rootCreated"), 1);
}

TEST_F(PellixRootTest, SecondRootOnlyLogs) {
    fixtures::DebugLines lines;
    auto first = core::makeRoot(platform::DisplayKit::Backend::Null, 0, true);
    auto second = core::makeRoot(platform::DisplayKit::Backend::Null, 0, true);
    EXPECT_EQ(Pellix::current(), first.get());
    EXPECT_TRUE(lines.contains("[Pellix] ERROR: Pellix cannot be created twice."));
    // The second root still starts fully and has its own scene host; only the registration as
    // current is denied to it.
    EXPECT_NE(second->mainScene(), nullptr);
    // The second root goes first, to show that its destructor leaves a registration alone that
    // belongs to another root.
    second.reset();
    EXPECT_EQ(Pellix::current(), first.get());
    first.reset();
    EXPECT_EQ(Pellix::current(), nullptr);
}

TEST_F(PellixRootTest, StartUpLogLinesInDebugMode) {
    fixtures::DebugLines lines;
    pellix::Debug::IS_DEBUG = false;
    pellix::ConfigFileList::MAIN_CONFIG.replaceForTests(mainConfig("debug", "true"));
    platform::Device::setScreenSize(640, 1136);
    auto root = core::makeRoot();
    // Debug mode is switched on by the configuration itself, after the first two lines.
    EXPECT_FALSE(lines.contains("Start grab configuration."));
    EXPECT_FALSE(lines.contains("Start configure running environment."));
    EXPECT_TRUE(lines.contains("[Pellix] LOG: Linux"));
    EXPECT_TRUE(lines.contains("Resolution: 640X1136"));
    EXPECT_TRUE(lines.contains("Configuration complete."));
}

TEST_F(PellixRootTest, CheatConsoleOpensFromTheStatisticsPanel) {
    fixtures::DebugLines lines;
    int wins = 0;
    pellix::Debug::registCheatCode("win", [&] { ++wins; });
    auto root = core::makeRoot(platform::DisplayKit::Backend::Null, 0, true);
    ASSERT_NE(root->statsPanel(), nullptr);
    EXPECT_EQ(root->cheatInput(), nullptr);
    auto& kit = root->displayKit();
    // A tap needs both phases; this one lands on the statistics panel in the corner and opens the
    // input.
    kit.pointer(platform::TouchPhase::Began, 10, 10);
    kit.pointer(platform::TouchPhase::Ended, 10, 10);
    ASSERT_NE(root->cheatInput(), nullptr);
    EXPECT_EQ(root->cheatInput()->parent(), root->nativeOverlay().get());
    EXPECT_EQ(root->cheatInput()->x(), 100);
    // Typed as is: a trailing blank does not match.
    root->closeCheatConsole("win ");
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(root->cheatInput(), nullptr);
    EXPECT_EQ(root->nativeOverlay()->numChildren(), 0);
    // Closing removed the input even though no code matched, so the console has to be opened
    // again.
    kit.pointer(platform::TouchPhase::Began, 10, 10);
    kit.pointer(platform::TouchPhase::Ended, 10, 10);
    root->closeCheatConsole("win");
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(lines.contains("Cheat code: win"));
}

TEST_F(PellixRootTest, NoCheatConsoleOutsideDebugMode) {
    auto root = core::makeRoot();
    EXPECT_EQ(root->statsPanel(), nullptr);
    // Called directly because there is no panel to tap: the method itself has to refuse outside
    // debug mode.
    root->openCheatConsole();
    EXPECT_EQ(root->cheatInput(), nullptr);
}
