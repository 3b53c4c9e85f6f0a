/*
 * Drives ModelManager's saving of a loaded blob, with a fake storage handler in place of the
 * server. A change marks the blob dirty, a save request or the 10 s tick passes it to the handler,
 * and the test then plays the server through handler->answer. Requests made during a save or with
 * the network off wait in a queue. Code 409 leads to a fetch of the server's copy and code 1 to a
 * retry dialog, while the other codes go straight to the caller. The last tests follow the
 * separate copy on the device, which is written even while uploads wait.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "PersistTestSupport.h"
#include "manager/ArtDialogManager.h"
#include "manager/CheckBlobManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/SNManager.h"
#include "objects/economy/StoreDelivery.h"
#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "services/ServiceLocator.h"
#include "ui/ArtDialog.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// One answer to a save request, its fields in the order of the callback's parameters. The delivery
// is kept as a shared pointer so that tests can check it is the very object passed in.
struct Call {
    bool success;
    std::string message;
    int32_t code;
    std::shared_ptr<StoreDelivery> object;
};

class ModelManagerTest : public persisttest::LoadedBlobTest {
protected:
    void prepare() override { GlobalValue::errorManager = std::make_shared<ErrorManager>(); }
    // Attached ahead of the load, so an event raised while loading would show up in the counts
    // too.
    void beforeLoad() override { events.attach(mm()); }
    static void advance(int64_t ms) { platform::MainLoop::instance().advance(ms); }
    // The callback writes into the fixture, so calls lists the answers in the order they arrive,
    // which need not be the order of the requests.
    SaveBlobsCallback record() {
        return [this](bool s, const std::string& m, int32_t c, const std::shared_ptr<StoreDelivery>& o) {
            calls.push_back({s, m, c, o});
        };
    }
    // Counts down from the present value, so repeated calls each make a real change.
    void change() { blob->setEnergy(blob->energy() - 1); }

    persisttest::EventLog events;
    std::vector<Call> calls;
};

TEST_F(ModelManagerTest, NothingDirtyAnswersAtOnce) {
    auto delivery = std::make_shared<StoreDelivery>();
    // The callback runs inside this call, with the delivery handed back. Neither the handler nor
    // the event log sees a save.
    mm().saveBlobsNow(record(), delivery);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].success);
    EXPECT_EQ(calls[0].message, "Nothing to save.");
    EXPECT_EQ(calls[0].object, delivery);
    EXPECT_TRUE(handler->saves.empty());
    EXPECT_TRUE(events.saves.empty());
}

TEST_F(ModelManagerTest, ManyChangesGiveOneSaveAndTheTickSendsTheFrame) {
    change();
    blob->setCash(1);
    change();
    EXPECT_EQ(events.count(ModelEvent::MODEL_DIRTY), 3);
    advance(10000);
    ASSERT_EQ(events.frames.size(), 1u);
    // The frame keeps all three changes of user 1001, while the save names the model "mobileuser"
    // once, however many of its fields changed.
    EXPECT_EQ(events.frames[0].at("1001").size(), 3u);
    EXPECT_EQ(events.count(ModelEvent::MODEL_FLUSH), 1);
    ASSERT_EQ(handler->saves.size(), 1u);
    EXPECT_EQ(handler->saves[0].dirty.at("1001"), std::vector<std::string>{"mobileuser"});
    // The blob counts as clean once the save has been handed over, before any answer. A failed
    // answer has to mark it dirty again.
    EXPECT_FALSE(mm().isDirty());
    // The next tick saves nothing: nothing changed since.
    handler->answer(0, true, "c1", 0);
    advance(10000);
    EXPECT_EQ(handler->saves.size(), 1u);
}

TEST_F(ModelManagerTest, BusySavesQueueAndOneTickWorksOneEntryAfterTheResaveWait) {
    change();
    // Nothing is in flight, so this request goes out at once. The two after it find the manager
    // busy and are queued.
    mm().saveBlobsNow(record());
    ASSERT_EQ(handler->saves.size(), 1u);
    EXPECT_TRUE(mm().isProcessing());
    change();
    mm().saveBlobsNow(record());
    change();
    mm().saveBlobsNow(record());
    EXPECT_EQ(mm().queueLength(), 2u);
    EXPECT_EQ(handler->saves.size(), 1u);
    handler->answer(0, true, "c1", 0);
    // The queue waits 4000 ms after the last save activity; a tick works one entry and no
    // periodic save.
    advance(3000);
    // Only 3000 of the 4000 ms have passed, so even a direct call sends nothing. The tick comes
    // 7000 ms later, at 10 s, and takes the first entry.
    mm().processBlobSaveQueue();
    EXPECT_EQ(handler->saves.size(), 1u);
    advance(7000); // the tick at 10 s
    EXPECT_EQ(handler->saves.size(), 2u);
    EXPECT_EQ(mm().queueLength(), 1u);
    EXPECT_EQ(events.count(ModelEvent::MODEL_FLUSH), 0);
    handler->answer(1, true, "c2", 0);
    advance(10000);
    EXPECT_EQ(handler->saves.size(), 3u);
    // isComplete speaks of the queue, not of answers: the third save is still unanswered here,
    // which is why only two callbacks have run.
    EXPECT_TRUE(mm().isComplete());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].message, "c2");
}

TEST_F(ModelManagerTest, NetworkOffQueuesAndItsReturnSendsTheWholeQueueInOrder) {
    GlobalEngine::setDisableNetwork(true);
    for (int i = 0; i < 3; ++i) {
        change();
        mm().saveBlobsNow(record());
    }
    EXPECT_EQ(mm().queueLength(), 3u);
    EXPECT_TRUE(handler->saves.empty());
    // Switching the network on sends the first entry right away, without the resave wait or a
    // tick. After that each answer sends the next entry, so one save is in flight at a time.
    GlobalEngine::setDisableNetwork(false);
    ASSERT_EQ(handler->saves.size(), 1u);
    EXPECT_EQ(handler->saves[0].meta->n, "0:1");
    handler->answer(0, true, "c1", 0);
    ASSERT_EQ(handler->saves.size(), 2u);
    EXPECT_EQ(handler->saves[1].meta->n, "1:1");
    handler->answer(1, true, "c2", 0);
    handler->answer(2, true, "c3", 0);
    EXPECT_EQ(handler->saves.size(), 3u);
    EXPECT_TRUE(mm().isComplete());
}

TEST_F(ModelManagerTest, ForcedRequestJoinsTheQueueAndIsWorkedAtOnce) {
    change();
    // The third argument forces the request. It passes through the queue but reaches the handler
    // before the call returns, leaving the queue empty.
    mm().saveBlobsNow(record(), nullptr, true);
    ASSERT_EQ(handler->saves.size(), 1u);
    EXPECT_TRUE(mm().isComplete());
}

// Success, refusal, an expired token and a server error all reach the caller with their own code
// under the event model_save. A conflict raises model_sync instead and leaves this caller, who has
// no delivery, unanswered.
TEST_F(ModelManagerTest, EachOutcomeCode) {
    struct Case {
        const char* what;
        bool success;
        int32_t code;
        const char* event;
        bool called;
    };
    const std::vector<Case> cases = {
        {"success", true, 0, "model_save", true},          {"refusal", false, 0, "model_save", true},
        {"token expired", false, 403, "model_save", true}, {"server error", false, 500, "model_save", true},
        {"conflict", false, 409, "model_sync", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One manager serves all rows, so the records are emptied to make index 0 mean this row's
        // save.
        handler->saves.clear();
        handler->fetches.clear();
        events.saves.clear();
        calls.clear();
        change();
        mm().saveBlobsNow(record());
        ASSERT_EQ(handler->saves.size(), 1u);
        handler->answer(0, c.success, "msg", c.code);
        if (c.code == 409) {
            // The message stays up while the server's copy is fetched, and an object as the
            // fetch's answer closes it.
            EXPECT_EQ(ArtDialog::getInstance()->text(), "$OutOfSync");
            ASSERT_EQ(handler->fetches.size(), 1u);
            handler->fetches[0](Json::object());
            EXPECT_FALSE(ArtDialogManager::isShowing());
        }
        ASSERT_EQ(events.saves.size(), 1u);
        EXPECT_EQ(std::get<0>(events.saves[0]), c.event);
        EXPECT_EQ(calls.size(), c.called ? 1u : 0u);
        if (c.called) {
            EXPECT_EQ(calls[0].success, c.success);
            EXPECT_EQ(calls[0].code, c.code);
        }
        // A failure lists the blob again, so a later save writes it; after a conflict that save
        // (of the copy rebuilt on the server's) goes out at once.
        if (c.code == 409)
            EXPECT_EQ(handler->saves.size(), 2u);
        else
            EXPECT_EQ(mm().isDirty(), !c.success);
        // Leaves nothing in flight for the next row. After a failure the blob is dirty, so this
        // sends a second save. The loop starts at 1 because save 0 has been answered, and it reads
        // the size anew each time, so a save sent by an answer is answered too.
        mm().saveBlobsNow();
        for (size_t i = 1; i < handler->saves.size(); ++i) handler->answer(i, true, "c", 0);
    }
}

// A delivery must be confirmed to whoever asked for it, so here, unlike in the plain conflict
// above, the callback outlives the sync and is carried by the second save.
TEST_F(ModelManagerTest, ConflictWithADeliverySavesAgainWithTheSameCallback) {
    auto delivery = std::make_shared<StoreDelivery>(StoreDelivery{StoreDelivery::CASH, 10, "t1#0"});
    change();
    mm().saveBlobsNow(record(), delivery);
    handler->answer(0, false, "conflict", 409);
    ASSERT_EQ(handler->fetches.size(), 1u);
    handler->fetches[0](Json::object());
    // The save goes out again carrying the delivery; its answer reaches the first caller.
    ASSERT_EQ(handler->saves.size(), 2u);
    EXPECT_EQ(handler->saves[1].meta->cbObject, delivery);
    handler->answer(1, true, "c9", 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, "c9");
    EXPECT_EQ(calls[0].object, delivery);
}

TEST_F(ModelManagerTest, FailedRefetchOfTheConflictSyncClosesTheMessageAndOffersARetry) {
    change();
    mm().saveBlobsNow(record());
    handler->answer(0, false, "conflict", 409);
    // A null answer stands for a failed fetch. The out-of-sync message gives way to a dialog whose
    // button 0 fetches again and whose button 1 gives up.
    handler->fetches[0](nullptr);
    auto d = ArtDialog::getInstance();
    ASSERT_TRUE(ArtDialogManager::isShowing());
    EXPECT_NE(d->text(), "$OutOfSync");
    d->press(0); // retry: fetch again
    ASSERT_EQ(handler->fetches.size(), 2u);
    EXPECT_EQ(ArtDialog::getInstance()->text(), "$OutOfSync");
    handler->fetches[1](nullptr);
    ArtDialog::getInstance()->press(1); // cancel: the caller hears of it
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].success);
    ASSERT_EQ(events.saves.size(), 1u);
    EXPECT_EQ(std::get<0>(events.saves[0]), "model_sync");
    EXPECT_FALSE(std::get<1>(events.saves[0]));
}

TEST_F(ModelManagerTest, NoConnectionOffersARetry) {
    change();
    mm().saveBlobsNow(record());
    handler->answer(0, false, "no connection", 1);
    ASSERT_TRUE(ArtDialogManager::isShowing());
    // With code 1 the caller is kept waiting while the player decides, through as many retries as
    // it takes.
    EXPECT_TRUE(calls.empty());
    ArtDialog::getInstance()->press(0); // retry
    EXPECT_EQ(main->currentMenuID(), GameMain::LOADING_MENU);
    ASSERT_EQ(handler->saves.size(), 2u);
    handler->answer(1, false, "no connection", 1);
    ArtDialog::getInstance()->press(1); // cancel
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, "Save cancelled by user.");
    // On cancelling, the caller gets code 0 with the cancel message, while the model_save_fail
    // event keeps the original code 1. Listeners and callers thus see different codes.
    EXPECT_EQ(calls[0].code, 0);
    ASSERT_EQ(events.saves.size(), 1u);
    EXPECT_EQ(std::get<0>(events.saves[0]), "model_save_fail");
    EXPECT_EQ(std::get<3>(events.saves[0]), 1);
}

TEST_F(ModelManagerTest, NoConnectionWhileTheNetworkIsOffStillAnswersTheCaller) {
    change();
    mm().saveBlobsNow(record());
    // Switched off only after the save has left, so the failure arrives when no dialog may open.
    // The caller is answered at once and the blob stays dirty for a later save.
    GlobalEngine::setDisableNetwork(true);
    handler->answer(0, false, "no connection", 1);
    EXPECT_FALSE(ArtDialogManager::isShowing());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].success);
    EXPECT_EQ(calls[0].code, 1);
    ASSERT_EQ(events.saves.size(), 1u);
    EXPECT_EQ(std::get<0>(events.saves[0]), "model_save");
    EXPECT_TRUE(mm().isDirty());
}

TEST_F(ModelManagerTest, SaveQueuedAcrossANewInitializeUsesItsOwnModelsAndClient) {
    GlobalEngine::setDisableNetwork(true);
    change();
    mm().saveBlobsNow(record());
    // Held here for comparison, since initialize replaces both. The queued entry keeps the client
    // and models it was made with, so the old player's change is not sent in the new one's name.
    auto oldClient = GlobalEngine::dorvak;
    auto oldModels = mm().models();
    mm().initialize("http://127.0.0.1:9/dv/", "http://127.0.0.1:9/mqs/", "");
    EXPECT_EQ(ModelManager::loggedInUserBlob(), nullptr);
    EXPECT_NE(GlobalEngine::dorvak, oldClient);
    // The handler registered as a service survives initialize, which is how the same fake still
    // receives the queued save.
    EXPECT_EQ(qdk::ServiceLocator::getInstance().getService<IStorageHandler>(), handler);
    GlobalEngine::setDisableNetwork(false);
    ASSERT_EQ(handler->saves.size(), 1u);
    EXPECT_EQ(handler->saves[0].meta->dorvak, oldClient);
    EXPECT_EQ(handler->saves[0].meta->blobs, oldModels);
    EXPECT_EQ(handler->saves[0].meta->n, "0:1");
}

TEST_F(ModelManagerTest, RefusedReportsAndTheQuietResetBeforeInitialize) {
    // Only 1001 is loaded, so a report for another user is refused. So is one without a model
    // name, even for the right user.
    mm().addDirtyChange(std::string("2002"), std::string("mobileuser"), "MobileUserData.energy");
    EXPECT_FALSE(mm().isDirty());
    mm().addDirtyChange(std::string("1001"), std::nullopt, "x");
    EXPECT_FALSE(mm().isDirty());

    ModelManager::resetForTests();
    // With no initialize since the reset, this must leave the handler alone. The check below still
    // calls back, so a caller waiting for it does not hang.
    ModelManager::instance().saveAndReset();
    EXPECT_EQ(handler->resets, 0);
    bool answered = false;
    ModelManager::instance().checkBlobSync("mobileuser", [&](bool) { answered = true; });
    EXPECT_TRUE(answered);
}

TEST_F(ModelManagerTest, TheBlobCheckRunsTheConflictSyncOnlyWhenLoggedInAndOutOfStep) {
    CheckBlobManager check;
    GlobalValue::snManager = std::make_shared<SNManager>();
    check.onActivate();
    EXPECT_TRUE(handler->checks.empty()) << "nobody is logged in";
    GlobalValue::snManager->curMode = SNManager::MODE_ANONYMOUS;
    check.onActivate();
    // The whole list is compared: two activations gave one check, the one made after the mode was
    // set.
    ASSERT_EQ(handler->checks, std::vector<std::string>{"mobileuser"});
    // The fake answers "not in step": the server's copy is fetched.
    EXPECT_EQ(handler->fetches.size(), 1u);
}

} // namespace

namespace {

// Every change reaches the device's copy before the next frame is drawn, at every save request
// and at deactivation, with the level's network switch off too; only the upload waits for it.
TEST_F(ModelManagerTest, ChangesAreKeptOnTheDeviceBeforeTheyAreShownWhateverTheNetworkSwitch) {
    auto& loop = platform::MainLoop::instance();
    GlobalEngine::setDisableNetwork(true);
    change();
    EXPECT_TRUE(handler->kept.empty()) << "nothing is written inside the change itself";
    // beforeDraw does the writing, so several changes within a frame can share one write.
    loop.beforeDraw();
    ASSERT_EQ(handler->kept.size(), 1u);
    EXPECT_EQ(handler->kept[0].content["energy"], blob->energy());
    loop.beforeDraw();
    EXPECT_EQ(handler->kept.size(), 1u) << "a frame without a change writes nothing";

    change();
    // A save request writes the device's copy before it returns, without waiting for the next
    // frame. Its return value tells of that write alone.
    EXPECT_TRUE(mm().saveBlobsNow(record())) << "on the device's disk";
    ASSERT_EQ(handler->kept.size(), 2u);
    EXPECT_EQ(handler->kept[1].content["energy"], blob->energy());
    EXPECT_TRUE(handler->saves.empty()) << "the upload waits for the level's end";
    EXPECT_TRUE(calls.empty()) << "the callback tells the upload's outcome";

    // Has to exist before the deactivation below, as it links the app's events to the model
    // manager.
    NativeApplicationMannager app;
    change();
    platform::AppEvents::instance().deactivate();
    ASSERT_EQ(handler->kept.size(), 3u) << "deactivation writes: the app may never come back";
    EXPECT_EQ(handler->kept[2].content["energy"], blob->energy());
    platform::AppEvents::instance().activate();

    GlobalEngine::setDisableNetwork(false);
    // Three changes were made but only one save was requested, so a single upload was waiting.
    ASSERT_EQ(handler->saves.size(), 1u);
    handler->answer(0, true, "c1", 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].success);
    EXPECT_EQ(calls[0].message, "c1");
}

// A local write that fails is a failed save for whoever asks and a failure at the program's end;
// the player is told once, on screen, and not over a dialog that is up; the upload still goes;
// a later write that holds keeps everything again.
TEST_F(ModelManagerTest, AFailedLocalWriteIsReportedAndToldOnceOnScreen) {
    // A full disk and an exhausted quota share one notice, as do a read-only file system and
    // denied access. An error outside these pairs, such as EIO, gets the general one.
    struct Case {
        int errorNumber;
        const char* notice;
    } cases[] = {{ENOSPC, "$SaveNoSpace"},
                 {EDQUOT, "$SaveNoSpace"},
                 {EROFS, "$SaveNoPermission"},
                 {EACCES, "$SaveNoPermission"},
                 {EIO, "$SaveFailed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        // The notice is shown once per manager, so each row needs a fresh fixture. The loop is
        // fetched again after SetUp for the same reason.
        TearDown();
        SetUp();
        auto& loop = platform::MainLoop::instance();
        // The fake returns this fault for each local write until it is replaced further down.
        handler->localFault =
            platform::WriteResult::failure("store \"dorvak-1001\" not saved: the disk said no", c.errorNumber);
        // A dialog is put up first, so the notice has to wait. It appears at the first beforeDraw
        // after that dialog is closed.
        ArtDialogManager::showAlert("", "$firstReward", "$cool");
        change();
        EXPECT_FALSE(mm().saveBlobsNow(record()));
        EXPECT_FALSE(mm().localCopyFault().ok);
        EXPECT_EQ(mm().localCopyFault().errorNumber, c.errorNumber);
        EXPECT_EQ(handler->saves.size(), 1u) << "the upload goes all the same";
        loop.beforeDraw();
        EXPECT_EQ(ArtDialog::getInstance()->text(), "$firstReward") << "the open dialog keeps its place";
        ArtDialog::getInstance()->press(0);
        loop.beforeDraw();
        ASSERT_TRUE(ArtDialogManager::isShowing());
        EXPECT_EQ(ArtDialog::getInstance()->text(), c.notice);
        ArtDialog::getInstance()->press(0);
        change();
        loop.beforeDraw();
        EXPECT_FALSE(ArtDialogManager::isShowing()) << "told once, not at every write";
        // The exit result carries the disk's own error text, and it turns good again once a later
        // write succeeds.
        EXPECT_FALSE(ModelManager::unkeptAtExit().ok);
        EXPECT_NE(ModelManager::unkeptAtExit().error.find("the disk said no"), std::string::npos);

        handler->localFault = platform::WriteResult::success();
        // A new change gives the next beforeDraw something to write, and that success clears the
        // fault.
        change();
        loop.beforeDraw();
        EXPECT_TRUE(mm().localCopyFault().ok);
        ASSERT_FALSE(handler->kept.empty());
        EXPECT_EQ(handler->kept.back().content["energy"], blob->energy());
        EXPECT_TRUE(ModelManager::unkeptAtExit().ok);
    }
}

} // namespace
