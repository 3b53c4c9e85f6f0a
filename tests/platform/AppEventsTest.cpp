/*
 * Drives the application's event dispatcher through activation, quitting, keys and launch
 * addresses, and checks what listeners see and in which order. AppEvents and MainLoop are
 * singletons, so the fixture resets both around each test. Its listeners write event names to
 * seen, and the loop's error handler writes the text of exceptions thrown by listeners to errors;
 * the tests compare these two lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/AppEvents.h"
#include "platform/KeyEvent.h"
#include "platform/MainLoop.h"

using namespace platform;

class AppEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::resetForTests();
        AppEvents::resetForTests();
        // The handler and the listeners below capture the fixture itself, so they must not be
        // called after it is gone. The resets come first, since a later one could undo this setup.
        MainLoop::instance().setErrorHandler([this](const std::string& w) { errors.push_back(w); });
        auto& app = AppEvents::instance();
        // type is captured by copy, because the list it refers to is gone once the loop ends.
        for (const std::string& type : {AppEvents::ACTIVATE, AppEvents::DEACTIVATE, AppEvents::EXITING})
            app.addEventListener(type, [this, type](Event&) { seen.push_back(type); });
        // The key code travels as the event's int data, and the dereference relies on KEY_DOWN
        // carrying one.
        app.addEventListener(AppEvents::KEY_DOWN,
                             [this](Event& e) { seen.push_back("key " + std::to_string(*e.dataAs<int>())); });
    }
    void TearDown() override {
        AppEvents::resetForTests();
        MainLoop::resetForTests();
    }
    std::vector<std::string> seen;
    std::vector<std::string> errors;
};

// A reset dispatcher counts as active, so the first and third of the four calls change nothing and
// two events are seen.
TEST_F(AppEventsTest, ActivationChangesAreDispatchedOncePerChange) {
    auto& app = AppEvents::instance();
    app.activate(); // already in front
    app.deactivate();
    app.deactivate(); // focus lost, then minimised
    app.activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
    EXPECT_TRUE(app.isActive());
}

// Quitting is final: the second request and the late activate() add nothing to seen.
TEST_F(AppEventsTest, QuitIsADeactivationThenExitingThenTheLoopStops) {
    auto& app = AppEvents::instance();
    app.requestQuit();
    app.requestQuit();
    app.activate(); // too late
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "exiting"}));
    EXPECT_TRUE(MainLoop::instance().quitRequested());
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(AppEventsTest, QuitWhileInTheBackgroundDoesNotDeactivateTwice) {
    auto& app = AppEvents::instance();
    app.deactivate();
    app.requestQuit();
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "exiting"}));
}

TEST_F(AppEventsTest, TheBackKeyLeavesTheAppUnlessAListenerHandlesIt) {
    auto& app = AppEvents::instance();
    // Captured by reference, so the one listener handles the first back key and lets the second
    // through.
    bool handle = true;
    app.addEventListener(AppEvents::KEY_DOWN, [&](Event& e) {
        auto& key = static_cast<KeyEvent&>(e);
        // preventDefault() is what stops backKey() from quitting. The cast above relies on
        // KEY_DOWN events being KeyEvent objects.
        if (key.keyCode() == AppEvents::KEY_BACK && handle) key.preventDefault();
    });
    app.backKey();
    EXPECT_EQ(seen, (std::vector<std::string>{"key 16777238"}));
    EXPECT_FALSE(MainLoop::instance().quitRequested());

    handle = false;
    app.backKey();
    EXPECT_EQ(seen, (std::vector<std::string>{"key 16777238", "key 16777238", "deactivate", "exiting"}));
    EXPECT_TRUE(MainLoop::instance().quitRequested());
}

TEST_F(AppEventsTest, OtherKeysHaveNoSystemAction) {
    EXPECT_FALSE(AppEvents::instance().keyDown(AppEvents::KEY_ENTER));
    EXPECT_EQ(seen, (std::vector<std::string>{"key 13"}));
    EXPECT_FALSE(MainLoop::instance().quitRequested());
}

TEST_F(AppEventsTest, AFailingDeactivationHandlerDoesNotKeepTheNextFromSaving) {
    auto& app = AppEvents::instance();
    bool saved = false;
    // Added before the saving listener, so an exception that ended the dispatch would leave saved
    // false.
    app.addEventListener(AppEvents::DEACTIVATE, [](Event&) { throw std::runtime_error("cache flush failed"); });
    app.addEventListener(AppEvents::DEACTIVATE, [&](Event&) { saved = true; });
    app.requestQuit();
    EXPECT_TRUE(saved);
    EXPECT_EQ(errors, (std::vector<std::string>{"cache flush failed"}));
    EXPECT_EQ(seen.back(), "exiting");
}

TEST_F(AppEventsTest, ListenersOnTheBaseDispatcherAreGuardedToo) {
    auto& app = AppEvents::instance();
    static_cast<EventDispatcher&>(app).addEventListener(AppEvents::ACTIVATE,
                                                        [](Event&) { throw std::runtime_error("raw"); });
    // Needed first: activate() on an active app dispatches nothing, and the throwing listener
    // would not run.
    app.deactivate();
    EXPECT_NO_THROW(app.activate());
    EXPECT_EQ(errors, (std::vector<std::string>{"raw"}));
}

TEST_F(AppEventsTest, InvokeCarriesTheLaunchAddress) {
    auto& app = AppEvents::instance();
    std::string got;
    // The text is copied out during the dispatch, so got does not depend on the event living on.
    // launchUrl() still gives the address afterwards.
    app.addEventListener(AppEvents::INVOKE, [&](Event& e) { got = *e.dataAs<std::string>(); });
    app.invoke("pondaro://gift?id=3");
    EXPECT_EQ(got, "pondaro://gift?id=3");
    EXPECT_EQ(app.launchUrl(), "pondaro://gift?id=3");
}

// Names ignore case, and a letter maps to its upper-case character code: "a" gives 65. An unknown
// or empty name gives no code rather than zero.
TEST(AppEventsKeys, NamesMapToTheGamesKeyCodes) {
    struct Case {
        const char* name;
        std::optional<int> code;
    } cases[] = {
        {"BACK", 16777238}, {"back", 16777238}, {"ESCAPE", 27}, {"ENTER", 13},         {"SPACE", 32},      {"LEFT", 37},
        {"DOWN", 40},       {"a", 65},          {"7", 55},      {"F13", std::nullopt}, {"", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(AppEvents::keyCodeForName(c.name), c.code) << c.name;
}
