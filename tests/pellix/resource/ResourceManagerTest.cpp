/*
 * Drives ResourceManager with small scene tables and files that the tests write themselves, then
 * compares the recorded events, progress fractions and error texts with exact expectations. The
 * usual path is to write files, call make() with tables, start a load or restore, and turn the
 * main loop until the awaited event has come. Several tests check state straight after a call and
 * before the loop turns, so where a runUntil or drain stands is part of what is tested. One
 * Recorder serves the whole fixture and keeps adding up, which is why tests clear it before the
 * phase they measure.
 */
#include <gtest/gtest.h>

#include "../CoreTestSupport.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "pellix/resource/XmlResource.h"
#include "pellix/scene/MainScene.h"

using pellix::ImageResource;
using pellix::ResourceEvent;
using pellix::ResourceManager;

namespace {

// Gives up after the limit of 5000 if pred stays false. The tests ignore the result, so a wait
// that runs out shows up in the assertions after it, not here.
bool runUntil(const std::function<bool()>& pred) { return platform::MainLoop::instance().runUntil(pred, 5000); }

// Three atlases and two data files in one scene "s"; "other" lists the second atlas and a file
// of its own; "empty" lists nothing.
core::Tables standardTables() {
    core::Tables t;
    // The order of the entries is relied on by the progress tests: img1 stands first and img2
    // third of four, which gives 1/4 and 3/4 in a restore. img2 is listed by both "s" and "other"
    // so that a scene switch has something to carry over.
    t.scenes = {{"s", "S", {{"Image", "img1"}, {"Json", "j1"}, {"Image", "img2"}, {"Xml", "x1"}}},
                {"other", "O", {{"Image", "img2"}, {"Json", "j2"}}},
                {"empty", "E", {}}};
    t.image = core::item("img1", "assets/one/one.xml") + core::item("img2", "assets/two/two.xml");
    // j1 sets checkVersion and j2 leaves it out. The load test reads the flag back from the
    // resource to show that table attributes reach it.
    t.json = core::item("j1", "data/j1.json", "checkVersion=\"true\" version=\"3\"") + core::item("j2", "data/j2.json");
    t.xml = core::item("x1", "assets/x1.xml");
    return t;
}

void writeStandardFiles() {
    // Each atlas gets its own colour, so one pixel tells which picture filled a texture. A
    // restored img1 must show 0xFF101010, for example, and not the 0xFF202020 of img2.
    core::writeAtlas("assets/one/one.xml", "one.png", {"a", "b"}, 0xFF101010);
    core::writeAtlas("assets/two/two.xml", "two.png", {"c"}, 0xFF202020);
    core::writeFile("data/j1.json", "{\"n\": 1}");
    core::writeFile("data/j2.json", "[2]");
    core::writeFile("assets/x1.xml", "<x/>");
}

} // namespace

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { core::resetAll(); }
    // The manager goes first, while the recorder it reports to is still alive. Left to the
    // destructor, members would die in reverse order and rec would be gone before the manager.
    void TearDown() override {
        manager.reset();
        core::resetAll();
    }

    // The tables are installed before the manager is constructed, and the recorder listens before
    // any load can start, so events sent from within the first load call are caught too. A second
    // call replaces the earlier manager but leaves rec as it was, so a test that loops has to
    // clear it.
    ResourceManager& make(const core::Tables& tables) {
        tables.install();
        manager = std::make_unique<ResourceManager>();
        rec.listenAll(*manager);
        return *manager;
    }
    // Waits for one more final event, good or bad, and returns true only if the last event is
    // ALL_LOAD_COMPLETE. The count is taken before the load because an empty or already loaded
    // scene ends inside the call. With one completion on record, before is 1 and the wait ends at
    // 2.
    bool loadScene(const std::string& name, bool destroy = true) {
        size_t before = rec.count(ResourceEvent::ALL_LOAD_COMPLETE) + rec.count(ResourceEvent::LOAD_ERROR);
        manager->loadSceneResources(name, destroy);
        runUntil([&] {
            return rec.count(ResourceEvent::ALL_LOAD_COMPLETE) + rec.count(ResourceEvent::LOAD_ERROR) > before;
        });
        // The count is tested again because the wait may have run out. Standing first in the
        // condition, it also keeps back() from being called on an empty list.
        return rec.count(ResourceEvent::ALL_LOAD_COMPLETE) + rec.count(ResourceEvent::LOAD_ERROR) > before &&
               rec.events.back() == ResourceEvent::ALL_LOAD_COMPLETE;
    }

    std::unique_ptr<ResourceManager> manager;
    core::Recorder rec;
};

TEST_F(ResourceManagerTest, BuiltInTablesGiveTheCommonSceneItsNineteenResourcesInOrder) {
    // Made directly and not through make(), so no test tables are installed and the built-in ones
    // apply.
    ResourceManager m;
    EXPECT_EQ(m.sceneClass().size(), 3u);
    EXPECT_EQ(m.sceneClassOf("gameLoadingAndMask"), "com.kelbrin.scene.CommonScene");
    EXPECT_EQ(m.sceneClassOf("gameMenu"), "com.kelbrin.scene.GameMenuScene");
    EXPECT_EQ(m.sceneClassOf("gamePlay"), "com.kelbrin.scene.GameScene");
    // No files: the first one fails, but the list is built in table order.
    m.loadSceneResources("gameLoadingAndMask");
    runUntil([&] { return !m.isLoading(); });
    const std::vector<std::string> ids = {"basicImageResource",
                                          "sharedMenus_vff",
                                          "monkeyLogo_vff",
                                          "sound_xml",
                                          "level_json",
                                          "regionMap",
                                          "slotMachineItems",
                                          "slotMachineRewardAnimation_vff",
                                          "outGameMenus_vff",
                                          "BirdAnimation",
                                          "BallAnimation",
                                          "inGameMenu_vff",
                                          "BallAnimation2",
                                          "game_hopper",
                                          "FTUE",
                                          "ComboFont1",
                                          "ComboFont2",
                                          "TikiFont",
                                          "CounterFont"};
    // The false argument asks for a quiet lookup, which matters here because the resources are
    // listed but their files were not read. Streaming the id names the missing entry if one fails.
    for (auto& id : ids) EXPECT_NE(m.getReferenceByID(id, false), nullptr) << id;
    // One id of each kind is asked for by its class, so the choice of class for a table kind is
    // checked along with the id.
    EXPECT_NE(m.getReferenceAs<ImageResource>("regionMap", false), nullptr);
    EXPECT_NE(m.getReferenceAs<pellix::AnimationResource>("BallAnimation", false), nullptr);
    EXPECT_NE(m.getReferenceAs<pellix::VffResource>("inGameMenu_vff", false), nullptr);
    EXPECT_NE(m.getReferenceAs<pellix::XmlResource>("FTUE", false), nullptr);
    auto level = m.getReferenceAs<pellix::JsonResource>("level_json", false);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->checkVersion); // checkVersion "false"
    EXPECT_EQ(m.pathOf(*level), "data/levels_1_to_100.json");
    // "gameLoading" is listed but no scene asks for it.
    EXPECT_EQ(m.getReferenceByID("gameLoading", false), nullptr);
}

TEST_F(ResourceManagerTest, WeakDevicesLoadTheWeakVariants) {
    struct Case {
        std::string id, normal, weak;
    };
    // Rows with equal paths are resources that have no weak variant. The weak name cannot be
    // worked out from the normal one: BirdAnimation.ani gains a 256, while inGameMenu.vsa becomes
    // inGame256.vsa.
    const Case cases[] = {
        {"BirdAnimation", "assets/InGame/BirdAnimation.ani", "assets/InGame/BirdAnimation256.ani"},
        {"BallAnimation", "assets/InGame/BallAnimation.ani", "assets/InGame/BallAnimation.ani"},
        {"outGameMenus_vff", "assets/outGameMenus.vsa", "assets/outGameMenus.vsa"},
        {"inGameMenu_vff", "assets/inGameMenu.vsa", "assets/inGame256.vsa"},
        {"sharedMenus_vff", "assets/sharedMenus.vsa", "assets/shared256.vsa"},
        {"monkeyLogo_vff", "assets/logoMonkey.vsa", "assets/logoMonkey256.vsa"},
        {"slotMachineRewardAnimation_vff", "assets/slotMachineRewardAnimation.vsa",
         "assets/slotMachineRewardAnimation256.vsa"},
        {"basicImageResource", "assets/BasicImageResource.xml", "assets/BasicImageResource.xml"},
    };
    for (bool weak : {false, true}) {
        core::resetAll();
        // The root is held in a local so that it lives through the whole round. The manager is
        // created and asked to load after the flag is set, and the paths must follow that flag.
        auto root = core::makeRoot();
        // The shell marks the device weak after the root is made.
        root->isWeakDevice = weak;
        ResourceManager m;
        m.loadSceneResources("gameLoadingAndMask");
        runUntil([&] { return !m.isLoading(); });
        for (auto& c : cases) {
            auto r = m.getReferenceByID(c.id, false);
            ASSERT_NE(r, nullptr) << c.id;
            EXPECT_EQ(m.pathOf(*r), weak ? c.weak : c.normal) << c.id;
        }
        // pathOf asks the manager while url() asks the resource itself. Both have to give the
        // chosen variant, or the file read would differ from the one reported.
        auto bird = m.getReferenceAs<pellix::AnimationResource>("BirdAnimation", false);
        EXPECT_EQ(bird->url(), weak ? "assets/InGame/BirdAnimation256.ani" : "assets/InGame/BirdAnimation.ani");
    }
}

TEST_F(ResourceManagerTest, LoadPassRunsInOrderWithRisingProgress) {
    writeStandardFiles();
    auto& m = make(standardTables());
    std::vector<std::string> completed;
    m.loadSceneResources("s");
    EXPECT_TRUE(m.isLoading());
    // Listeners can still be added here because the resources exist as soon as loadSceneResources
    // returns, while their completion comes in later loop turns. The lambda copies r, since the
    // vector of ids is a temporary that ends with the loop.
    for (auto& r : std::vector<std::string>{"img1", "j1", "img2", "x1"}) {
        auto res = m.getReferenceByID(r, false);
        ASSERT_NE(res, nullptr);
        res->addEventListener(ResourceEvent::LOAD_COMPLETE,
                              [&completed, r](platform::Event&) { completed.push_back(r); });
    }
    runUntil([&] { return rec.count(ResourceEvent::ALL_LOAD_COMPLETE) > 0; });
    EXPECT_EQ(completed, (std::vector<std::string>{"img1", "j1", "img2", "x1"}));
    EXPECT_EQ(rec.events.back(), ResourceEvent::ALL_LOAD_COMPLETE);
    EXPECT_EQ(rec.count(ResourceEvent::ALL_LOAD_COMPLETE), 1u);
    ASSERT_FALSE(rec.fractions.empty());
    // Equal neighbours are allowed, since one file's end and the next file's start may give the
    // same share. With four files, the end of the first is (0 + 1) / 4 = 0.25, the same value as
    // the start of the second, (1 + 0) / 4.
    for (size_t i = 1; i < rec.fractions.size(); ++i) EXPECT_GE(rec.fractions[i], rec.fractions[i - 1]);
    EXPECT_GT(rec.fractions.front(), 0);
    EXPECT_DOUBLE_EQ(rec.fractions.back(), 1.0); // the last file's own 1 at position 3 of 4
    EXPECT_TRUE(m.isSceneLoaded("s"));
    EXPECT_EQ(m.getResourcesByName("s").size(), 4u);
    EXPECT_TRUE(m.getReferenceAs<pellix::JsonResource>("j1")->checkVersion);
    for (auto& r : m.getResourcesByName("s")) EXPECT_TRUE(r->loaded);
    auto atlas = m.getReferenceAs<ImageResource>("img1");
    EXPECT_NE(atlas->getResource("b"), nullptr);
}

TEST_F(ResourceManagerTest, EmptySceneAndTheLoadedCurrentSceneCompleteWithinTheCall) {
    writeStandardFiles();
    auto& m = make(standardTables());
    // The loop is not turned between this call and the check, so the completion must have been
    // sent before the call returned.
    m.loadSceneResources("empty");
    EXPECT_EQ(rec.events, std::vector<std::string>{ResourceEvent::ALL_LOAD_COMPLETE});
    ASSERT_TRUE(loadScene("s"));
    // Kept for comparison after the repeated load. The same pointer then proves that the resource
    // was neither remade nor replaced.
    auto img = m.getReferenceByID("img1");
    rec.events.clear();
    m.loadSceneResources("s");
    EXPECT_EQ(rec.events, std::vector<std::string>{ResourceEvent::ALL_LOAD_COMPLETE});
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.getReferenceByID("img1"), img);
}

TEST_F(ResourceManagerTest, DestroyingSwitchKeepsSharedResourcesAndDisposesTheRest) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    // These shared pointers keep both objects alive after the manager lets go of them, so
    // isDisposed() can still be asked once the scene has changed.
    auto img1 = m.getReferenceByID("img1");
    auto img2 = m.getReferenceByID("img2");
    ASSERT_TRUE(loadScene("other"));
    EXPECT_TRUE(img1->isDisposed());
    EXPECT_FALSE(img2->isDisposed());
    EXPECT_EQ(m.getReferenceByID("img1", false), nullptr);
    // The list of "s" goes away with the switch, so asking for it throws like a scene that was not
    // loaded yet, instead of giving an empty list.
    EXPECT_THROW(m.getResourcesByName("s"), std::runtime_error);
    // Moved resources stand before the scene's own new ones.
    auto& list = m.getResourcesByName("other");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], img2);
    EXPECT_EQ(list[1]->id, "j2");
}

TEST_F(ResourceManagerTest, NonDestroyingSwitchDisposesNothing) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    auto img1 = m.getReferenceByID("img1");
    // With false, the resources of "s" stay, and img2 is found there rather than made a second
    // time. That leaves j2 as the one entry in the list of "other".
    ASSERT_TRUE(loadScene("other", false));
    EXPECT_FALSE(img1->isDisposed());
    // img2 stays in the list of the scene that made it.
    EXPECT_EQ(m.getResourcesByName("other").size(), 1u);
    EXPECT_EQ(m.getResourcesByName("s").size(), 4u);
    // A destroying switch clears the resources of the scene that is current at that moment, here
    // "other". Those kept by an earlier non-destroying switch are not touched.
    ASSERT_TRUE(loadScene("empty"));
    EXPECT_FALSE(img1->isDisposed()); // "other" was current, "s" stays
}

TEST_F(ResourceManagerTest, AResourceLeftByOneSceneIsMadeAnewByALaterOne) {
    core::writeFile("data/j.json", "{}");
    core::Tables t;
    t.scenes = {{"a", "A", {{"Json", "j"}}}, {"b", "B", {}}, {"c", "C", {{"Json", "j"}}}};
    t.json = core::item("j", "data/j.json");
    auto& m = make(t);
    ASSERT_TRUE(loadScene("a"));
    auto first = m.getReferenceByID("j");
    // Scene "b" does not list j, so nothing carries it over and this switch disposes it. Going
    // straight from "a" to "c" would have kept it, since both list it.
    ASSERT_TRUE(loadScene("b"));
    EXPECT_TRUE(first->isDisposed());
    ASSERT_TRUE(loadScene("c"));
    auto second = m.getReferenceByID("j");
    ASSERT_NE(second, nullptr);
    // Comparing addresses means something here because first is still held. If it had been freed,
    // the new object could have been given the same address.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->loaded);
}

TEST_F(ResourceManagerTest, LookupsReportMissingAndUnloadedResources) {
    fixtures::DebugLines lines;
    core::writeFile("data/j1.json", "{}");
    auto& m = make(standardTables());
    EXPECT_EQ(m.getReferenceByID("nothing"), nullptr);
    EXPECT_TRUE(lines.contains("This resource nothing is not exist,please check the id!"));
    // The inner catch checks the text and throws again, so the outer macro can check the type as
    // well. A plain EXPECT_THROW would not look at the message.
    EXPECT_THROW(
        {
            try {
                m.getResourcesByName("s");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Resources have not been initialized!");
                throw;
            }
        },
        std::runtime_error);
    // The loop is not turned after this, so the resources are listed but not loaded. That state
    // has its own messages: the lookup still returns the object but logs a line, and the list
    // getter throws a different text from the one above.
    m.loadSceneResources("s");
    auto img = m.getReferenceByID("img1");
    EXPECT_NE(img, nullptr);
    EXPECT_TRUE(lines.contains("This resource have not been loaded"));
    try {
        m.getResourcesByName("s");
        // Reached only if nothing was thrown. FAIL() leaves the test at once and would skip the
        // quiet lookup below.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Resources have not been Loaded!");
    }
    lines.lines.clear();
    EXPECT_EQ(m.getReferenceByID("nothing", false), nullptr);
    EXPECT_TRUE(lines.lines.empty());
}

TEST_F(ResourceManagerTest, UnknownKindsAndIdsAreSkipped) {
    core::writeFile("data/j1.json", "{}");
    core::Tables t;
    // The first entry names an id that does exist in the json table, so its unknown kind is the
    // sole reason for skipping it. The second has a known kind and no table entry. Neither counts
    // as an error, and one resource of three remains.
    t.scenes = {{"s", "S", {{"Sound", "j1"}, {"Json", "missing"}, {"Json", "j1"}}}};
    t.json = core::item("j1", "data/j1.json");
    auto& m = make(t);
    ASSERT_TRUE(loadScene("s"));
    EXPECT_EQ(m.getResourcesByName("s").size(), 1u);
}

TEST_F(ResourceManagerTest, UnreadableFileOrAtlasWithoutImagePathEndsThePassWithAnError) {
    struct Case {
        std::string name;
        std::function<void()> write;
        std::string id, path;
    };
    // Each case writes just enough files to reach the failing step: in the first, img1 loads and
    // j1 then stops the pass. In the last, the atlas file is readable but its picture is not, so
    // the error carries the id img1 with the path of the picture.
    const Case cases[] = {
        {"missing json", [] { core::writeAtlas("assets/one/one.xml", "one.png", {"a"}, 0xFF000000); }, "j1",
         "data/j1.json"},
        {"atlas without imagePath",
         [] {
             core::writeFile(
                 "assets/one/one.xml",
                 "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></TextureAtlas>");
         },
         "img1", "assets/one/one.xml"},
        {"missing atlas picture",
         [] { core::writeFile("assets/one/one.xml", "<TextureAtlas imagePath=\"one.png\"/>"); }, "img1",
         "assets/one/one.png"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::resetAll();
        // The recorder outlives each round, so without this the second case would count the error
        // of the first as well.
        rec.clear();
        c.write();
        auto& m = make(standardTables());
        m.loadSceneResources("s");
        // Turns the loop until it is idle instead of stopping at the error, so that a completion
        // wrongly sent afterwards would be noticed by the count below.
        core::drain();
        EXPECT_FALSE(m.isLoading());
        EXPECT_EQ(rec.count(ResourceEvent::ALL_LOAD_COMPLETE), 0u);
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_NE(rec.errors[0].find("Resource " + c.id + " ("), std::string::npos) << rec.errors[0];
        EXPECT_NE(rec.errors[0].find(c.path), std::string::npos) << rec.errors[0];
        EXPECT_EQ(m.lastError(), rec.errors[0]);
        EXPECT_FALSE(m.isSceneLoaded("s"));
        // Once the file is there, asking again finishes the pass.
        writeStandardFiles();
        EXPECT_TRUE(loadScene("s"));
    }
}

TEST_F(ResourceManagerTest, AResourceThatRefusesToLoadEndsThePass) {
    core::Tables t;
    t.scenes = {{"s", "S", {{"Animation", "bad"}}}};
    // The file does not have the .ani ending that the built-in animations have. The refusal comes
    // inside loadSceneResources, so the checks follow without any turn of the loop.
    t.animation = core::item("bad", "assets/InGame/Ball.png");
    auto& m = make(t);
    m.loadSceneResources("s");
    EXPECT_FALSE(m.isLoading());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_NE(rec.errors[0].find("Resource bad (assets/InGame/Ball.png)"), std::string::npos) << rec.errors[0];
}

TEST_F(ResourceManagerTest, RestoreStartsFromTheFirstResourceAndRefillsEveryTexture) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    auto img1 = m.getReferenceAs<ImageResource>("img1");
    auto img2 = m.getReferenceAs<ImageResource>("img2");
    // Empties the textures as a lost graphics context would. The assertion after it makes sure
    // that pixels found later were put there by the restore and did not simply survive.
    platform::Texture::dropAllGpu();
    ASSERT_EQ(img1->texture()->pixels(), nullptr);
    rec.clear();
    m.restoreContext();
    EXPECT_EQ(rec.events.front(), ResourceEvent::RESTORE_START);
    runUntil([&] { return rec.count(ResourceEvent::RESTORE_COMPLETE) > 0; });
    ASSERT_EQ(rec.count(ResourceEvent::RESTORE_COMPLETE), 1u);
    ASSERT_TRUE(img1->texture()->hasPixels());
    ASSERT_TRUE(img2->texture()->hasPixels());
    // The first pixel must have the colour of one.png, so the texture was refilled from its own
    // picture and not just from some picture.
    EXPECT_EQ(fixtures::rootPixel(*img1->texture(), 0, 0), 0xFF101010u);
    // Progress counts every listed resource: img1 is 1 of 4, img2 3 of 4.
    EXPECT_EQ(rec.fractions, (std::vector<double>{0.25, 0.75}));
    EXPECT_EQ(rec.events.back(), ResourceEvent::RESTORE_COMPLETE);
}

TEST_F(ResourceManagerTest, RestoreOverDataFilesOnlyCompletesAtOnce) {
    core::writeFile("data/j1.json", "{}");
    core::Tables t;
    t.scenes = {{"s", "S", {{"Json", "j1"}}}};
    t.json = core::item("j1", "data/j1.json");
    auto& m = make(t);
    m.restoreContext();
    EXPECT_TRUE(rec.events.empty()); // nothing listed yet: nothing happens
    ASSERT_TRUE(loadScene("s"));
    rec.events.clear();
    // JSON has no texture to refill, so the pass has nothing to wait for. Both events come within
    // the call, with no progress between them.
    m.restoreContext();
    EXPECT_EQ(rec.events, (std::vector<std::string>{ResourceEvent::RESTORE_START, ResourceEvent::RESTORE_COMPLETE}));
}

TEST_F(ResourceManagerTest, OnlyResourcesThatFinishedLoadingAreRestored) {
    writeStandardFiles();
    // The atlas file stays and its picture goes, so img2 fails in the middle of the pass. img1 and
    // j1 before it are loaded by then, and x1 after it is not started.
    core::removeFile("assets/two/two.png");
    auto& m = make(standardTables());
    m.loadSceneResources("s");
    core::drain();
    ASSERT_EQ(rec.errors.size(), 1u); // img2 failed; x1 never started
    auto img2 = m.getReferenceAs<ImageResource>("img2", false);
    auto x1 = m.getReferenceByID("x1", false);
    ASSERT_FALSE(img2->loaded);
    // A run-time atlas that was registered but never loaded is not loaded by a restore either.
    core::writeAtlas("assets/map/r1.xml", "r1.png", {"bg"}, 0xFF303030);
    auto region = std::make_shared<ImageResource>("assets/map/r1.xml");
    m.registerDynamicAtlasImageResource(region);
    // The picture is put back before the restore, so img2 could now be read. If it still has no
    // atlas afterwards, it was passed over for not having loaded, not because its file was
    // missing.
    core::writePng("assets/two/two.png", platform::Bitmap(4, 4, 0xFF202020));
    rec.clear();
    m.restoreContext();
    core::drain();
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_COMPLETE), 1u);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(img2->atlas(), nullptr);
    EXPECT_FALSE(img2->loaded);
    EXPECT_FALSE(x1->loaded);
    EXPECT_EQ(region->atlas(), nullptr);
    EXPECT_EQ(rec.fractions, std::vector<double>{0.2}); // img1 alone: (1 + 0) of 5
}

TEST_F(ResourceManagerTest, ContextLostDuringALoadPassIsRestoredAfterThePass) {
    writeStandardFiles();
    auto& m = make(standardTables());
    m.loadSceneResources("s");
    auto img1 = m.getReferenceAs<ImageResource>("img1", false);
    // Stops at the first loaded resource, while the pass still has three to go. The context is
    // then lost with one texture filled and the rest outstanding.
    runUntil([&] { return img1->loaded; });
    platform::Texture::dropAllGpu();
    m.restoreContext();
    // The request is kept for later instead of being run or dropped. No RESTORE_START may come
    // before the load pass has ended.
    EXPECT_TRUE(m.restorePending());
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_START), 0u);
    runUntil([&] { return rec.count(ResourceEvent::RESTORE_COMPLETE) > 0; });
    // Progress events of both kinds are taken out because their number is not the point here. What
    // remains is the order: load complete, restore start, restore complete.
    auto all = rec.without(ResourceEvent::LOAD_PROGRESS);
    all.erase(std::remove(all.begin(), all.end(), std::string(ResourceEvent::RESTORE_PROGRESS)), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{ResourceEvent::ALL_LOAD_COMPLETE, ResourceEvent::RESTORE_START,
                                             ResourceEvent::RESTORE_COMPLETE}));
    ASSERT_TRUE(img1->texture()->hasPixels());
    EXPECT_FALSE(m.restorePending());
}

TEST_F(ResourceManagerTest, ASceneAskedForDuringARestoreLoadsAfterIt) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    m.restoreContext();
    ASSERT_TRUE(m.isRestoring());
    // During a restore the request is put aside, so isLoading() stays false even though the scene
    // will be loaded once the restore ends.
    m.loadSceneResources("other");
    EXPECT_FALSE(m.isLoading());
    runUntil([&] { return m.isSceneLoaded("other"); });
    auto restoreEnd = std::find(rec.events.begin(), rec.events.end(), ResourceEvent::RESTORE_COMPLETE);
    // Searched from the back because the first load of "s" has already left an ALL_LOAD_COMPLETE
    // near the front. A reverse position becomes an index by rend - loadEnd - 1: the last of six
    // events gives 6 - 0 - 1 = 5. If none were found the index would be -1 and the comparison
    // would fail.
    auto loadEnd = std::find(rec.events.rbegin(), rec.events.rend(), ResourceEvent::ALL_LOAD_COMPLETE);
    ASSERT_NE(restoreEnd, rec.events.end());
    EXPECT_LT(restoreEnd - rec.events.begin(), rec.events.rend() - loadEnd - 1);
}

TEST_F(ResourceManagerTest, ANewLoadDuringALoadPassReplacesIt) {
    writeStandardFiles();
    auto& m = make(standardTables());
    m.loadSceneResources("s");
    // Called before the loop has turned, so the first pass is still open. It must end without a
    // completion of its own, which the drain below gives time to show up.
    m.loadSceneResources("other");
    runUntil([&] { return !m.isLoading(); });
    core::drain();
    EXPECT_EQ(rec.count(ResourceEvent::ALL_LOAD_COMPLETE), 1u);
    EXPECT_TRUE(m.isSceneLoaded("other"));
    EXPECT_FALSE(m.isSceneLoaded("s"));
}

TEST_F(ResourceManagerTest, AFailedRestoreIsReportedAndThePassGoesOn) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    // Removed after a successful load, so the resource counts as loaded and the restore does try
    // it. A restore reads the picture from its file again, which now fails.
    core::removeFile("assets/one/one.png");
    auto img2 = m.getReferenceAs<ImageResource>("img2");
    platform::Texture::dropAllGpu();
    m.restoreContext();
    // Waits for the completion and not for the error, since a failed restore does not end the pass
    // the way a failed load does. img2, which comes later, must still be refilled.
    runUntil([&] { return rec.count(ResourceEvent::RESTORE_COMPLETE) > 0; });
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_NE(rec.errors[0].find("Resource img1 (assets/one/one.xml) failed to restore"), std::string::npos)
        << rec.errors[0];
    EXPECT_TRUE(img2->texture()->hasPixels());
}

TEST_F(ResourceManagerTest, RunTimeAtlasLoadsWithoutDisturbingAScenePass) {
    writeStandardFiles();
    core::writeAtlas("assets/map/r1.xml", "r1.png", {"bg"}, 0xFF303030);
    auto& m = make(standardTables());
    auto region = std::make_shared<ImageResource>("assets/map/r1.xml");
    // A run-time atlas does not come from a table, so its id is set by hand.
    region->id = "region1";
    std::vector<double> progress;
    int calls = 0;
    m.loadSceneResources("s");
    m.getDynamicAtlasImageResource(
        region,
        [&](const std::shared_ptr<ImageResource>& img) {
            ++calls;
            EXPECT_EQ(img, region);
        },
        [&](platform::Event& e) { progress.push_back(*e.dataAs<double>()); });
    runUntil([&] { return calls > 0; });
    EXPECT_TRUE(region->loaded);
    // The atlas reports its own progress from 0 to 1, not a share of the scene pass that runs
    // beside it. One event with 1.0 is expected.
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_FALSE(region->hasEventListener(ResourceEvent::LOAD_COMPLETE));
    // The scene pass still has its own subscriptions and ends.
    runUntil([&] { return rec.count(ResourceEvent::ALL_LOAD_COMPLETE) > 0; });
    EXPECT_EQ(rec.count(ResourceEvent::ALL_LOAD_COMPLETE), 1u);
    // Loaded already: at once.
    m.getDynamicAtlasImageResource(region, [&](const std::shared_ptr<ImageResource>&) { ++calls; });
    // No loop turn lies between the second request and this check. The callback for a loaded atlas
    // must therefore have run inside the call, raising the count from 1 to 2.
    EXPECT_EQ(calls, 2);
}

TEST_F(ResourceManagerTest, DisposingARunTimeAtlasDuringItsLoadDropsOnlyItsOwnSubscriptions) {
    writeStandardFiles();
    core::writeAtlas("assets/map/r1.xml", "r1.png", {"bg"}, 0xFF303030);
    auto& m = make(standardTables());
    auto region = std::make_shared<ImageResource>("assets/map/r1.xml");
    int calls = 0;
    m.loadSceneResources("s");
    m.getDynamicAtlasImageResource(region, [&](const std::shared_ptr<ImageResource>&) { ++calls; });
    auto img1 = m.getReferenceByID("img1", false);
    EXPECT_TRUE(img1->hasEventListener(ResourceEvent::LOAD_COMPLETE));
    // Disposal in the middle of a load has to remove the manager's subscriptions on this atlas,
    // the one for DISPOSE included. The checks on img1 before and after show that the scene pass
    // keeps its own.
    region->dispose();
    EXPECT_FALSE(region->hasEventListener(ImageResource::DISPOSE));
    EXPECT_TRUE(img1->hasEventListener(ResourceEvent::LOAD_COMPLETE));
    runUntil([&] { return rec.count(ResourceEvent::ALL_LOAD_COMPLETE) > 0; });
    core::drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rec.count(ResourceEvent::ALL_LOAD_COMPLETE), 1u);
}

TEST_F(ResourceManagerTest, FailedRunTimeAtlasIsReportedToItsErrorCallback) {
    auto& m = make(standardTables());
    auto region = std::make_shared<ImageResource>("assets/map/none.xml");
    region->id = "region9";
    std::string error;
    m.getDynamicAtlasImageResource(
        region, [](const std::shared_ptr<ImageResource>&) { FAIL(); }, nullptr,
        [&](const std::string& e) { error = e; });
    core::drain();
    EXPECT_NE(error.find("Resource region9 (assets/map/none.xml)"), std::string::npos) << error;
    EXPECT_FALSE(region->loaded);
    EXPECT_FALSE(region->hasEventListener(ResourceEvent::LOAD_ERROR));
}

TEST_F(ResourceManagerTest, RegisteredRunTimeAtlasesAreRestoredAfterTheSceneLists) {
    writeStandardFiles();
    core::writeAtlas("assets/map/r1.xml", "r1.png", {"bg"}, 0xFF303030);
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    auto region = std::make_shared<ImageResource>("assets/map/r1.xml");
    m.registerDynamicAtlasImageResource(region);
    // Registering twice must leave one entry. With two, the restore would count six resources
    // instead of five and the fractions below would change.
    m.registerDynamicAtlasImageResource(region);
    EXPECT_EQ(m.dynamicResources().size(), 1u);
    bool loaded = false;
    m.getDynamicAtlasImageResource(region, [&](const std::shared_ptr<ImageResource>&) { loaded = true; });
    runUntil([&] { return loaded; });
    platform::Texture::dropAllGpu();
    rec.clear();
    m.restoreContext();
    runUntil([&] { return rec.count(ResourceEvent::RESTORE_COMPLETE) > 0; });
    EXPECT_TRUE(region->texture()->hasPixels());
    // Four scene resources and one registered atlas make five. img1 is at 1/5, img2 at 3/5, and
    // the atlas, coming after the scene lists, at 5/5.
    EXPECT_EQ(rec.fractions, (std::vector<double>{0.2, 0.6, 1.0}));
    m.unregisterDynamicAtlasImageResource(region);
    m.unregisterDynamicAtlasImageResource(region);
    EXPECT_TRUE(m.dynamicResources().empty());
}

TEST_F(ResourceManagerTest, TheSceneHostIsHiddenWhileTexturesAreRestored) {
    writeStandardFiles();
    standardTables().install();
    auto root = core::makeRoot();
    auto host = root->mainScene();
    auto& m = *host->resManager();
    m.loadSceneResources("s");
    runUntil([&] { return m.isSceneLoaded("s"); });
    // Takes down the host's visibility at each restore event. The expected four values are one for
    // the start, two for the atlases img1 and img2, and one for the end.
    std::vector<bool> visibleAt;
    m.addEventListener(ResourceEvent::RESTORE_START, [&](platform::Event&) { visibleAt.push_back(host->visible()); });
    m.addEventListener(ResourceEvent::RESTORE_PROGRESS,
                       [&](platform::Event&) { visibleAt.push_back(host->visible()); });
    m.addEventListener(ResourceEvent::RESTORE_COMPLETE,
                       [&](platform::Event&) { visibleAt.push_back(host->visible()); });
    m.restoreContext();
    runUntil([&] { return !m.isRestoring(); });
    // The host is still visible when these listeners hear the start, and still hidden when they
    // hear the end. It is shown again by the time isRestoring() turns false.
    EXPECT_EQ(visibleAt, (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(host->visible());
}

TEST_F(ResourceManagerTest, ReloadMakesOneResourceAnew) {
    writeStandardFiles();
    auto& m = make(standardTables());
    ASSERT_TRUE(loadScene("s"));
    auto old = m.getReferenceByID("j1");
    // The file changes between the two reads, so n == 2 proves that the fresh resource read it
    // again rather than taking over old data.
    core::writeFile("data/j1.json", "{\"n\": 2}");
    m.reloadSceneResource("s", "j1");
    runUntil([&] { return m.isSceneLoaded("s"); });
    auto fresh = m.getReferenceAs<pellix::JsonResource>("j1");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(old->isDisposed());
    EXPECT_EQ(fresh->getData()["n"], 2);
    // The new resource has to take the old one's place, index 1, because list order decides load
    // order and progress.
    EXPECT_EQ(m.getResourcesByName("s")[1], fresh);
}

TEST_F(ResourceManagerTest, ARunTimeAtlasDisposedDuringItsRestoreDoesNotStallThePass) {
    writeStandardFiles();
    core::writeAtlas("assets/map/r1.xml", "r1.png", {"bg"}, 0xFF303030);
    core::writeAtlas("assets/map/r2.xml", "r2.png", {"bg"}, 0xFF404040);
    auto& m = make(standardTables());
    auto r1 = std::make_shared<ImageResource>("assets/map/r1.xml");
    auto r2 = std::make_shared<ImageResource>("assets/map/r2.xml");
    int ready = 0;
    // No scene is loaded in this test, so the restore pass consists of these two atlases. That
    // puts r1 in progress when it is disposed.
    for (auto& r : {r1, r2}) {
        m.registerDynamicAtlasImageResource(r);
        m.getDynamicAtlasImageResource(r, [&](const std::shared_ptr<ImageResource>&) { ++ready; });
    }
    runUntil([&] { return ready == 2; });
    platform::Texture::dropAllGpu();
    rec.clear();
    m.restoreContext();
    ASSERT_TRUE(m.isRestoring());
    // The menu that owns the first atlas closes while its picture is being read again.
    r1->dispose();
    // The disposed atlas will not report an end of its own, so the pass has to move on to r2 by
    // itself. Otherwise this wait would run out and isRestoring() would stay true.
    runUntil([&] { return rec.count(ResourceEvent::RESTORE_COMPLETE) > 0; });
    EXPECT_FALSE(m.isRestoring());
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_COMPLETE), 1u);
    ASSERT_TRUE(r2->texture()->hasPixels());
    EXPECT_EQ(fixtures::rootPixel(*r2->texture(), 0, 0), 0xFF404040u);
    // Scene loads are no longer held back.
    EXPECT_TRUE(loadScene("s"));
}

TEST_F(ResourceManagerTest, ALoadPassLogsEachResourceWithTheMemoryBeforeAndAfter) {
    core::writeFile("data/j1.json", "{}");
    core::Tables t;
    t.scenes = {{"s", "S", {{"Json", "j1"}}}};
    t.json = core::item("j1", "data/j1.json");
    auto& m = make(t);
    fixtures::DebugLines lines;
    ASSERT_TRUE(loadScene("s"));
    std::vector<std::string> mine;
    // Other debug lines may be present, so only those about memory or this resource are kept.
    // Searching for "emory" matches the word with a capital or a small first letter.
    for (auto& l : lines.lines)
        if (l.find("emory") != std::string::npos || l.find("Load j1") != std::string::npos) mine.push_back(l);
    ASSERT_EQ(mine.size(), 3u);
    // rfind with position 0 looks at the start of the string alone, so a result of 0 means that
    // the line begins with this text.
    EXPECT_EQ(mine[0].rfind("[Pellix] LOG: Load j1", 0), 0u) << mine[0];
    // The expected prefix is 21 characters long, so from index 21 on nothing but line breaks may
    // follow.
    EXPECT_EQ(mine[0].find_first_not_of('\n', 21), std::string::npos) << mine[0]; // the id alone
    EXPECT_EQ(mine[1].rfind("[Pellix] LOG: Before loading memory: ", 0), 0u) << mine[1];
    EXPECT_EQ(mine[2].rfind("[Pellix] LOG: Load complete current memory ", 0), 0u) << mine[2];
    (void)m;
}
