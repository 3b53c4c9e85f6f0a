/*
 * Takes a MainScene through scene switches and checks which scenes exist, in which order its
 * events come and what happens on errors. A switch first loads the scene's resources, then creates
 * the scene through the factory registered for its class name, then sends "complete" and the
 * switch event. Scenes without resources do all this inside loadAndChangeScene, while others need
 * the main loop, so some tests wait and others check at once. CountingScene and the fixture's log
 * record what happened. The last tests use a full root to check lost graphics contexts, and the
 * rule that scenes are made through create().
 */
#include <gtest/gtest.h>

#include "../CoreTestSupport.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/BaseScene.h"
#include "pellix/scene/MainScene.h"
#include "pellix/scene/SwitchSceneEvent.h"

using pellix::BaseScene;
using pellix::MainScene;
using pellix::ResourceEvent;
using pellix::SwitchSceneEvent;

namespace {

// A scene that counts how it was made and disposed.
struct Counts {
    int made = 0, inits = 0, disposed = 0;
};

class CountingScene : public BaseScene {
public:
    explicit CountingScene(Counts& c) : counts(c) { ++counts.made; }
    void init() override { ++counts.inits; }
    void dispose() override {
        // Counted before the base class marks the scene as disposed, so a repeated dispose() is
        // not counted twice.
        if (!isDisposed()) ++counts.disposed;
        BaseScene::dispose();
    }
    Counts& counts;
};

} // namespace

class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetAll();
        core::Tables t;
        // The table covers each way a switch can go. "common" has a resource and ends in a later
        // loop turn; "menu" and "play" have none and end within the call; the other three lead to
        // errors, by an empty class name, a class without a factory, and a file that is not
        // written.
        t.scenes = {{"common", "com.kelbrin.scene.CommonScene", {{"Json", "j"}}},
                    {"menu", "com.kelbrin.scene.GameMenuScene", {}},
                    {"play", "com.kelbrin.scene.GameScene", {}},
                    {"classless", "", {}},
                    {"unregistered", "com.kelbrin.scene.Nobody", {}},
                    {"broken", "com.kelbrin.scene.GameScene", {{"Json", "missing"}}}};
        t.json = core::item("j", "data/j.json") + core::item("missing", "data/missing.json");
        t.install();
        core::writeFile("data/j.json", "{}");
        for (auto* name : {"CommonScene", "GameMenuScene", "GameScene"}) {
            std::string cls = std::string("com.kelbrin.scene.") + name;
            // The level scene registers under its bare class name.
            std::string key = std::string(name) == "GameScene" ? name : cls;
            // cls is copied because the factory runs long after this loop has ended. counts[cls]
            // makes the entry on first use.
            pellix::SceneRegistry::registerScene(key,
                                                 [this, cls] { return BaseScene::create<CountingScene>(counts[cls]); });
        }
        host = MainScene::create();
        // The name is read from the host when the event arrives, while the switch entry takes both
        // names from the event. The log therefore shows what a listener sees at that moment, which
        // the nested switch test depends on.
        host->addEventListener("complete",
                               [this](platform::Event&) { log.push_back("complete:" + host->sceneName()); });
        host->addEventListener(SwitchSceneEvent::SCENE_SWITCH, [this](platform::Event& e) {
            auto* s = SwitchSceneEvent::from(e);
            log.push_back("switch:" + s->fromScene.value_or("none") + ">" + s->toScene);
        });
    }
    void TearDown() override {
        host.reset();
        core::resetAll();
    }
    Counts& of(const std::string& name) { return counts["com.kelbrin.scene." + name]; }

    // Scenes hold references into this map. A std::map does not move its entries when others are
    // added, so those references stay valid, and being declared before host it is also destroyed
    // after it.
    std::map<std::string, Counts> counts;
    std::shared_ptr<MainScene> host;
    std::vector<std::string> log;
};

TEST_F(MainSceneTest, FirstSwitchHasNoFromSceneAndCompletesAfterTheResourcesLoad) {
    host->loadAndChangeScene("common");
    // The resource j has to be read first, so nothing may exist or be logged before the loop
    // turns.
    EXPECT_EQ(host->curScene(), nullptr);
    EXPECT_TRUE(log.empty());
    platform::MainLoop::instance().runUntil([&] { return !log.empty(); });
    EXPECT_EQ(log, (std::vector<std::string>{"complete:common", "switch:none>common"}));
    ASSERT_NE(host->curScene(), nullptr);
    // A new scene has to be the topmost child, which is the one with the last index.
    EXPECT_EQ(host->getChildIndex(host->curScene().get()), host->numChildren() - 1);
    EXPECT_EQ(of("CommonScene").inits, 1);
    EXPECT_TRUE(host->resManager()->getReferenceByID("j")->loaded);
}

TEST_F(MainSceneTest, NestedSwitchFromACompleteListenerIsSeenFirst) {
    bool nested = false;
    host->addEventListener("complete", [&](platform::Event&) {
        // The listener also hears the completion of the menu that it starts itself. Without the
        // flag it would switch again each time and not come to an end.
        if (nested) return;
        nested = true;
        host->loadAndChangeScene("menu", false);
    });
    host->loadAndChangeScene("common");
    platform::MainLoop::instance().runUntil([&] { return log.size() >= 4; });
    // The menu has no resources, so its whole switch runs inside the listener, before the outer
    // switch sends its own event. That outer event keeps its from value, none, but names menu as
    // the target, since the current scene has changed by then.
    EXPECT_EQ(log,
              (std::vector<std::string>{"complete:common", "complete:menu", "switch:common>menu", "switch:none>menu"}));
    // Non-destroying: the common scene stays below the menu scene.
    EXPECT_EQ(host->numChildren(), 2);
    EXPECT_EQ(of("CommonScene").disposed, 0);
}

TEST_F(MainSceneTest, NonDestroyingSwitchKeepsTheOldSceneAndTheNextDestroyingSwitchRemovesOnlyTheNewer) {
    host->loadAndChangeScene("common");
    platform::MainLoop::instance().runUntil([&] { return host->curScene() != nullptr; });
    auto common = host->curScene();
    host->loadAndChangeScene("menu", false);
    auto menu = host->curScene();
    EXPECT_EQ(host->numChildren(), 2);
    host->loadAndChangeScene("play");
    // Still two children: the menu scene is replaced by the play scene, and the common scene below
    // was left by a non-destroying switch and stays. Its resource j stays with it.
    EXPECT_EQ(host->numChildren(), 2);
    EXPECT_EQ(host->getChildAt(0), common);
    EXPECT_TRUE(menu->isDisposed());
    EXPECT_FALSE(common->isDisposed());
    EXPECT_EQ(log.back(), "switch:menu>play");
    EXPECT_FALSE(host->resManager()->getReferenceByID("j")->isDisposed());
}

TEST_F(MainSceneTest, SwitchToTheCurrentLoadedSceneRemakesItWithoutLoading) {
    host->loadAndChangeScene("menu");
    auto first = host->curScene();
    host->loadAndChangeScene("menu");
    // Asking for the current scene again is not ignored: the old object is disposed and a second
    // one is made, though no resources have to be loaded.
    EXPECT_TRUE(first->isDisposed());
    EXPECT_NE(host->curScene(), first);
    EXPECT_EQ(of("GameMenuScene").made, 2);
    EXPECT_EQ(log.back(), "switch:menu>menu");
    EXPECT_FALSE(host->resManager()->isLoading());
}

TEST_F(MainSceneTest, SwitchToTheCurrentSceneWithResourcesCompletesWithinTheCall) {
    host->loadAndChangeScene("common");
    platform::MainLoop::instance().runUntil([&] { return host->curScene() != nullptr; });
    auto first = host->curScene();
    auto j = host->resManager()->getReferenceByID("j");
    host->loadAndChangeScene("common");
    // Nothing is read again: the new scene is there before the call returns.
    EXPECT_FALSE(host->resManager()->isLoading());
    ASSERT_NE(host->curScene(), nullptr);
    EXPECT_NE(host->curScene(), first);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(host->numChildren(), 1);
    // The resource must be the same object as before. The scene is remade, its resources are not.
    EXPECT_EQ(host->resManager()->getReferenceByID("j"), j);
    EXPECT_FALSE(j->isDisposed());
    EXPECT_EQ(log.back(), "switch:common>common");
}

TEST_F(MainSceneTest, SceneWithoutAClassFailsWithTheNoClassNameError) {
    // An empty class name and a scene that is not in the table end in the same error.
    for (auto* name : {"classless", "not-in-the-table"}) {
        SCOPED_TRACE(name);
        try {
            host->loadAndChangeScene(name);
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No class name associate to this scene!");
        }
        // In the second round the menu scene from the first was on show before the failing call.
        // The switch removes the old scene before it finds out that no class is given, so none is
        // left.
        EXPECT_EQ(host->curScene(), nullptr);
        // The host stays usable.
        host->loadAndChangeScene("menu");
        EXPECT_NE(host->curScene(), nullptr);
    }
    try {
        // This scene has a class name but no factory for it, so the error is a different one and
        // names the class.
        host->loadAndChangeScene("unregistered");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("com.kelbrin.scene.Nobody"), std::string::npos) << e.what();
    }
}

TEST_F(MainSceneTest, ClasslessSceneWithResourcesReportsThroughTheLoop) {
    core::Tables t;
    t.scenes = {{"late", "", {{"Json", "j"}}}};
    t.json = core::item("j", "data/j.json");
    t.install();
    // Made after the new tables are installed, because the fixture's host was created with the
    // earlier ones.
    auto other = MainScene::create();
    std::vector<std::string> errors;
    platform::MainLoop::instance().setErrorHandler([&](const std::string& what) { errors.push_back(what); });
    // Does not throw here, since j has to load first. The missing class is noticed in a later loop
    // turn, where there is no caller to catch the error, so it arrives at the loop's error
    // handler.
    other->loadAndChangeScene("late");
    core::drain();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("No class name associate to this scene!"), std::string::npos) << errors[0];
}

TEST_F(MainSceneTest, AFailedLoadIsPassedOnAndMakesNoScene) {
    std::string error;
    host->addEventListener(ResourceEvent::LOAD_ERROR, [&](platform::Event& e) { error = *e.dataAs<std::string>(); });
    host->loadAndChangeScene("broken");
    core::drain();
    EXPECT_NE(error.find("Resource missing (data/missing.json)"), std::string::npos) << error;
    EXPECT_EQ(host->curScene(), nullptr);
    EXPECT_TRUE(log.empty());
    host->loadAndChangeScene("menu");
    // The failed switch made no scene, yet its name has become the current one. The next switch
    // therefore reports "broken" as the scene it came from.
    EXPECT_EQ(log.back(), "switch:broken>menu");
}

TEST_F(MainSceneTest, BaseSceneDisposeIsIdempotentAndDropsItsListeners) {
    auto scene = BaseScene::create<BaseScene>();
    platform::EventDispatcher source;
    int heard = 0;
    scene->eventManager()->addEventListener(&source, "ping", [&](platform::Event&) { ++heard; });
    source.dispatchEventWith("ping");
    scene->dispose();
    // The second call finds the event manager already gone, which must do no harm. The ping sent
    // afterwards has to go unheard, leaving the count at 1.
    scene->dispose();
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(scene->eventManager(), nullptr);
}

TEST_F(MainSceneTest, ANewGraphicsContextRestoresTheResources) {
    // The fixture's host is dropped because the root brings its own, and it is the root that hears
    // about a new graphics context.
    host.reset();
    auto root = core::makeRoot();
    auto scene = root->mainScene();
    core::Recorder rec;
    rec.listenAll(*scene->resManager());
    scene->loadAndChangeScene("common");
    platform::MainLoop::instance().runUntil([&] { return scene->curScene() != nullptr; });
    root->displayKit().simulateContextLoss();
    core::drain();
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_START), 1u);
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_COMPLETE), 1u);
}

TEST_F(MainSceneTest, WithoutLostContextHandlingANewContextRestoresNothing) {
    host.reset();
    std::string doc = pellix::ConfigFileList::MAIN_CONFIG.builtIn();
    const std::string on = "<handleLostContext>true</handleLostContext>";
    // The text has to be present in the built-in document. If find() came back empty, replace()
    // would throw std::out_of_range and the test would stop instead of running with the setting
    // unchanged.
    doc.replace(doc.find(on), on.size(), "<handleLostContext>false</handleLostContext>");
    pellix::ConfigFileList::MAIN_CONFIG.replaceForTests(doc);
    auto root = core::makeRoot();
    ASSERT_FALSE(root->handleContextLost());
    auto scene = root->mainScene();
    core::Recorder rec;
    rec.listenAll(*scene->resManager());
    scene->loadAndChangeScene("common");
    platform::MainLoop::instance().runUntil([&] { return scene->curScene() != nullptr; });
    int contexts = 0;
    root->addEventListener(pellix::Pellix::CONTEXT_CREATED, [&](platform::Event&) { ++contexts; });
    root->displayKit().simulateContextLoss();
    core::drain();
    // Shows that a new context really came. The zero restores below are then due to the setting
    // and not to a loss that did not happen.
    EXPECT_EQ(contexts, 1);
    EXPECT_EQ(rec.count(ResourceEvent::RESTORE_START), 0u);
}

namespace {
class HiddenScene : public BaseScene {
public:
    void init() override { ready = true; }
    bool ready = false;

protected:
    // Protected, so the class cannot be made from outside, yet create() still has to be able to
    // make it.
    HiddenScene() = default;
};
} // namespace

TEST(BaseSceneCreate, ScenesAreMadeOnlyThroughCreateWhichRunsInit) {
    // Checked at compile time: is_constructible looks from outside the class, so a constructor
    // that is not public counts as none.
    static_assert(!std::is_constructible_v<BaseScene>, "a scene is made through create<T>()");
    static_assert(!std::is_constructible_v<HiddenScene>);
    auto scene = BaseScene::create<HiddenScene>();
    EXPECT_TRUE(scene->ready);
    // The object is held as a BaseScene and cast back, which works only if create() made a
    // HiddenScene or something derived from it.
    EXPECT_NE(std::dynamic_pointer_cast<HiddenScene>(std::shared_ptr<BaseScene>(scene)), nullptr);
    scene->dispose();
}
