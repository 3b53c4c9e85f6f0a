/*
 * Exercises the services around the game: dialogs, performance levels, the engine clock, the
 * network switch and error formatting. Dialog tests create a GameMain first, since the single
 * shared dialog is attached to it, then press buttons and count callbacks. Persistence reaches the
 * same dialog through its own events and gets back whether a box was shown. The performance test
 * feeds the manager frames of a fixed length from the test clock and reads the level from global
 * values. Much of this state is static, so teardown resets the dialog and performance managers as
 * well as the game.
 */
#include <gtest/gtest.h>

#include "app/GameTestSupport.h"
#include "engine/classes/RingBuffer.h"
#include "engine/model/PersistEvents.h"
#include "manager/ArtDialogManager.h"
#include "manager/GamePerformanceManager.h"
#include "ui/ArtDialog.h"

using namespace pondaro;

namespace {

class ShellServicesTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override {
        ArtDialogManager::resetForTests();
        GamePerformanceManager::resetForTests();
        gametest::resetAll();
    }
};

TEST_F(ShellServicesTest, DialogsReplaceEachOtherAndButtonsCloseFirst) {
    auto main = GameMain::create();
    int first = 0, second = 0, alert = 0;
    ArtDialogManager::showConfirm(
        "T", "Q", "Yes", "No", [&] { ++first; }, [&] { ++second; });
    // One instance serves all the boxes below, so d stays valid while its kind and texts change.
    auto d = ArtDialog::getInstance();
    EXPECT_EQ(d->parent(), main.get());
    // An alert replaces the confirmation without running its callbacks.
    ArtDialogManager::showAlert("A", "B", "OK", [&] {
        ++alert;
        EXPECT_FALSE(ArtDialogManager::isShowing()); // closed before the callback
    });
    EXPECT_EQ(d->kind(), ArtDialog::BUTTON_ONE);
    d->backKey(); // not for one-button dialogs
    EXPECT_TRUE(ArtDialogManager::isShowing());
    // The alert's callback checks isShowing itself, since only from inside it can the order of
    // closing and calling be seen.
    d->press(0);
    EXPECT_EQ(alert, 1);
    EXPECT_EQ(first + second, 0);
    ArtDialogManager::showConfirm(
        "T", "Q", "Yes", "No", [&] { ++first; }, [&] { ++second; });
    // On a two-button box the back key counts as the second button, so second rises and the box
    // closes.
    d->backKey();
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(ArtDialogManager::isShowing());
    ArtDialogManager::showMessage("Wait", "...");
    // A message has no buttons, so the press does nothing and only close takes the box down.
    d->press(0);
    EXPECT_TRUE(ArtDialogManager::isShowing());
    ArtDialogManager::close();
    EXPECT_FALSE(ArtDialogManager::isShowing());
    // Dropping main here releases it while the counters captured by the callbacks still exist. At
    // the end of the scope it would go after them, because it was declared first.
    main.reset();
}

TEST_F(ShellServicesTest, RetryInternetNeedsTheNetworkAndFillsAbsentTexts) {
    auto main = GameMain::create();
    GlobalValue::errorManager = std::make_shared<ErrorManager>();
    qdk::NetworkManager::setNetworkEnabled(false);
    // With the network off the call reports false and leaves no box behind.
    EXPECT_FALSE(ArtDialogManager::showRetryInternet());
    EXPECT_FALSE(ArtDialogManager::isShowing());
    qdk::NetworkManager::setNetworkEnabled(true);
    // Only the title is passed, and it is kept as given; the omitted text and button labels are
    // filled in from text ids.
    EXPECT_TRUE(ArtDialogManager::showRetryInternet(std::string()));
    auto d = ArtDialog::getInstance();
    EXPECT_EQ(d->title(), "");
    EXPECT_EQ(d->text(), "$RetryInternet"); // no table loaded: the id shows
    EXPECT_EQ(d->firstLabel(), "$Retry");
    EXPECT_EQ(d->kind(), ArtDialog::BUTTON_TWO);
    main.reset();
}

// Persistence raises the boxes it wants; the meta game shows them and answers whether it did.
TEST_F(ShellServicesTest, BoxesPersistenceAsksForAreShownAndAnswered) {
    auto main = GameMain::create();
    GlobalValue::errorManager = std::make_shared<ErrorManager>();
    qdk::NetworkManager::setNetworkEnabled(true);
    int first = 0, second = 0;
    // Each row raises one kind of box through persistence and lists what the shared dialog should
    // then show. The order matters: the last row must be a two-button box, because its second
    // button is pressed after the loop.
    struct Case {
        const char* name;
        std::function<bool()> raise;
        int kind;
        std::string title, text;
    } cases[] = {
        {"message", [] { return PersistEvents::showMessage("", "$OutOfSync"); }, ArtDialog::BUTTON_NONE, "",
         "$OutOfSync"},
        {"alert", [&] { return PersistEvents::showAlert("$Warning", "$SaveNoSpace", "$OK", [&] { ++first; }); },
         ArtDialog::BUTTON_ONE, "$Warning", "$SaveNoSpace"},
        {"confirm",
         [&] {
             return PersistEvents::showConfirm(
                 "Request", "Send one?", "Send", "Cancel", [&] { ++first; }, [&] { ++second; });
         },
         ArtDialog::BUTTON_TWO, "Request", "Send one?"},
        {"retry",
         [&] {
             return PersistEvents::showRetryInternet(
                 "$Error", "$RetryInternet", "$Retry", "$Cancel", [&] { ++first; }, [&] { ++second; });
         },
         ArtDialog::BUTTON_TWO, "$Error", "$RetryInternet"},
    };
    // No box is closed between rows, so every row after the first also replaces a box that is
    // still up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.raise());
        EXPECT_TRUE(PersistEvents::dialogShowing());
        auto d = ArtDialog::getInstance();
        EXPECT_EQ(d->parent(), main.get());
        EXPECT_EQ(d->kind(), c.kind);
        EXPECT_EQ(d->title(), c.title);
        EXPECT_EQ(d->text(), c.text);
    }
    // The last box's buttons reach persistence's callbacks; closing leaves nothing up.
    ArtDialog::getInstance()->press(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A one-button box replaces nothing here, as the press above closed the last one; its only
    // button must reach the first callback.
    PersistEvents::showAlert("$Warning", "$SaveFailed", "$OK", [&] { ++first; });
    ArtDialog::getInstance()->press(0);
    EXPECT_EQ(first, 1);
    PersistEvents::showMessage("", "$OutOfSync");
    PersistEvents::closeDialog();
    EXPECT_FALSE(PersistEvents::dialogShowing());
    // No retry box while the network is off, and persistence hears so.
    qdk::NetworkManager::setNetworkEnabled(false);
    // Null callbacks are enough, since no box appears whose buttons could call them.
    EXPECT_FALSE(PersistEvents::showRetryInternet("$Error", "$RetryInternet", "$Retry", "$Cancel", nullptr, nullptr));
    EXPECT_FALSE(PersistEvents::dialogShowing());
    main.reset();
}

TEST_F(ShellServicesTest, RingBufferMeans) {
    RingBuffer b(3);
    std::vector<double> means;
    for (double v : {10, 20, 30, 40}) means.push_back(b.update(v));
    // The mean covers only the values held so far: 10, then (10+20)/2 = 15, then 60/3 = 20. The
    // fourth value pushes out the 10, giving (20+30+40)/3 = 30.
    EXPECT_EQ(means, (std::vector<double>{10, 15, 20, 30}));
    EXPECT_EQ(b.getPrevious(), 40);
    RingBuffer empty(0);
    // With no room to store anything, update returns its input instead of dividing by zero.
    EXPECT_EQ(empty.update(5), 5);
}

TEST_F(ShellServicesTest, PerformanceLevelsFollowTheFrameTimes) {
    uint32_t flags = 63;
    GamePerformanceManager::gameFlagsSink = [&](uint32_t f) { flags = f; };
    // Runs 20 equal frames from a clean start and leaves the outcome in the globals and in flags.
    // The manager is reset first so that one run's frame times cannot colour the next.
    auto run = [&](int fps, int frameMs) {
        GamePerformanceManager::resetForTests();
        GamePerformanceManager::gameFlagsSink = [&](uint32_t f) { flags = f; };
        // The level lives outside the manager, so it is cleared by hand; flags returns to a known
        // value too, which lets a run show that nothing changed.
        GlobalValue::currentPerfLevel = 0;
        flags = 63;
        auto& p = GamePerformanceManager::instance();
        p.setFrameRateMethod(fps == 60 ? GamePerformanceManager::FRAME_RATE_FIXED_60
                                       : GamePerformanceManager::FRAME_RATE_FIXED_30);
        for (int i = 0; i < 20; ++i) {
            p.frameStart();
            // The clock moves only between start and end, so the measured frame time is exactly
            // frameMs.
            gametest::clock().advance(frameMs);
            p.frameEnd();
        }
    };
    run(60, 21);
    EXPECT_EQ(GlobalValue::currentPerfLevel, 1);
    EXPECT_EQ(flags, 573u);
    EXPECT_EQ(GlobalValue::soundsActiveLimit, 15);
    // The same 21 ms that overran a 60 fps frame, about 16.7 ms, fits within the 33.3 ms of a 30
    // fps one, so the level stays 0.
    run(30, 21);
    EXPECT_EQ(GlobalValue::currentPerfLevel, 0);
    EXPECT_EQ(flags, 63u);
    // At 40 ms the frame takes more than twice its budget, and the level goes straight to 3 with a
    // lower sound limit.
    run(60, 40);
    EXPECT_EQ(GlobalValue::currentPerfLevel, 3);
    EXPECT_EQ(flags, 793u);
    EXPECT_EQ(GlobalValue::soundsActiveLimit, 5);
    EXPECT_TRUE(GlobalEngine::useCustomDelta());
}

TEST_F(ShellServicesTest, EngineClockAndNetworkSwitch) {
    GlobalEngine::setUseCustomDelta(true);
    for (int i = 0; i < 3; ++i) GlobalEngine::updateTimers();
    // Three updates add up to 50 ms, about 16.67 each, although the test clock never moves: the
    // custom delta drives the time.
    EXPECT_NEAR(GlobalEngine::currentTime(), 50, 1e-9);
    GlobalEngine::setDeltaTimeInSeconds(0.02);
    EXPECT_DOUBLE_EQ(GlobalEngine::deltaTimeInMilliSeconds(), 20);
    int disabled = 0;
    qdk::NetworkManager::instance().addEventListener(qdk::NetworkManager::NETWORK_DISABLED,
                                                     [&](platform::Event&) { ++disabled; });
    GlobalEngine::setDisableNetwork(true);
    GlobalEngine::setDisableNetwork(true);
    // Setting the same value again is no change, so the listener hears a single event.
    EXPECT_EQ(disabled, 1);
    EXPECT_TRUE(GlobalEngine::disableNetwork());
    EXPECT_EQ(GlobalEngine::qid, "0");
    EXPECT_EQ(GlobalEngine::loggedInUserBlob(), nullptr);
    EXPECT_EQ(GlobalEngine::blobTypes(), std::vector<std::string>{"mobileuser"});
}

TEST_F(ShellServicesTest, ErrorLinesCarryTheErrorsDescriptionOrNull) {
    std::runtime_error boom("boom");
    std::runtime_error blank("  ");
    EXPECT_EQ(ErrorManager::formatLine("m", &boom), "m, trace: boom");
    // A description made only of blanks counts as none and gives the same line as a null error.
    EXPECT_EQ(ErrorManager::formatLine("m", &blank), "m, trace: null");
    EXPECT_EQ(ErrorManager::formatLine("m", nullptr), "m, trace: null");
}

} // namespace
