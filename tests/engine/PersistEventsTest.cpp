/*
 * Plays persistence outcomes through a storage double and the process-wide managers, then checks
 * which collaborator reacts and in what order. A failed fetch is followed into the log, and a
 * conflicting save through the fetch and the profile rebuild to the second save. The collaborators
 * hang on statics such as GlobalValue and ProfileLink::current(), so a test installs what it needs
 * before it acts, and a missing manager is a case of its own.
 */
#include <gtest/gtest.h>

#include "../manager/persist/PersistTestSupport.h"
#include "dorvak/client/ErrorCodes.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/DorvakHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/model/PersistEvents.h"
#include "engine/models/MobileEnergyRequestDeltaBlob.h"
#include "manager/ArtDialogManager.h"
#include "manager/DeltaManager.h"
#include "manager/ISyncManager.h"
#include "manager/SNManager.h"
#include "services/ServiceLocator.h"
#include "ui/ArtDialog.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// What persistence raises and who in the meta game acts on it: a model manager over a storage
// handler the test answers, one loaded user blob.
class PersistEventsTest : public persisttest::LoadedBlobTest {
protected:
    // A save answered with a version conflict and the server's copy fetched.
    void conflict() {
        // Lowering the energy gives the blob something to save. The asserts want exactly one save
        // and one fetch, so both lists must be empty on entry. A failed ASSERT leaves this helper
        // but not its caller, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
        blob->setEnergy(blob->energy() - 1);
        mm().saveBlobsNow();
        ASSERT_EQ(handler->saves.size(), 1u);
        handler->answer(0, false, "conflict", dorvak::ErrorCodes::VERSION_MISMATCH);
        ASSERT_EQ(handler->fetches.size(), 1u);
        handler->fetches[0](Json::object());
    }
};

// The error lines one logger writes.
struct Capture : qdk::LoggingTarget {
    std::string category;
    std::vector<std::string> lines;
    explicit Capture(std::string c) : category(std::move(c)) {}
    // Filters by category, so two captures running together keep their lines apart, and by level,
    // so anything below ERROR is dropped.
    void logEvent(const qdk::LogEvent& e) override {
        if (e.category() == category && e.level >= qdk::LogEventLevel::ERROR) lines.push_back(e.message);
    }
};

TEST_F(PersistEventsTest, AFailedFetchIsWrittenByTheErrorManagerOrByTheHandlerWithoutOne) {
    const std::string line = "Blob get failed.  No game-server client.";
    struct Case {
        const char* what;
        bool errorManager;
        std::vector<std::string> errorLog, handlerLog;
    };
    const Case cases[] = {
        {"the registry's error manager", true, {line + ", trace: null"}, {}},
        {"none: the handler's own log", false, {}, {line}},
    };
    auto errors = std::make_shared<Capture>(qdk::Logger::getLogger<ErrorManager>()->category());
    auto own = std::make_shared<Capture>(qdk::Logger::getLogger<DorvakHandler>()->category());
    qdk::Logger::addTarget(errors, errors->category);
    qdk::Logger::addTarget(own, own->category);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors->lines.clear();
        own->lines.clear();
        // With an error manager the line lands in that manager's log with ", trace: null"
        // appended; without one the handler writes the bare line itself. Dropping the client next
        // is what makes the fetch fail.
        GlobalValue::errorManager = c.errorManager ? std::make_shared<ErrorManager>() : nullptr;
        GlobalEngine::dorvak.reset();
        bool answered = false;
        // The handler is a temporary that ends with this statement and answered is read right
        // after it, so the callback must run during the call. It receives null, not an empty
        // object.
        DorvakHandler().fetchUserBlobs({"mobileuser"}, [&](const Json& blobs) {
            answered = true;
            EXPECT_TRUE(blobs.is_null());
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(errors->lines, c.errorLog);
        EXPECT_EQ(own->lines, c.handlerLog);
    }
}

// A session needs both a manager and a chosen mode; until then the answer is nullopt, which
// differs from an empty string.
TEST_F(PersistEventsTest, TheSocialManagerAnswersTheSessionForANewToken) {
    EXPECT_EQ(PersistEvents::userSession(), std::nullopt) << "no social manager, no session";
    GlobalValue::snManager = std::make_shared<SNManager>();
    EXPECT_EQ(PersistEvents::userSession(), std::nullopt) << "no mode chosen";
    GlobalValue::snManager->curMode = SNManager::MODE_SN;
    GlobalValue::snManager->setUserSession("the-session");
    EXPECT_EQ(PersistEvents::userSession(), "the-session");
}

TEST_F(PersistEventsTest, AFriendsRequestIsSentOnlyOnceThePlayerAgrees) {
    GlobalValue::snManager = std::make_shared<SNManager>();
    GlobalValue::deltaManager = std::make_shared<DeltaManager>();
    GlobalEngine::qid = "1001"; // the social manager starts without a player
    // Keyed by the same id the request names as its sender; the firstName found here puts Bob into
    // the dialog text.
    ProfileLink::current().inGameFriends = [] { return Json{{"bob", {{"firstName", "Bob"}}}}; };
    MobileEnergyRequestDeltaBlob ask;
    ask.setSender("bob");
    struct Case {
        const char* what;
        int button;
        size_t sent;
    };
    // Button 0 agrees and button 1 cancels. Cancelling has to come first: the queue is not emptied
    // between passes, so a request sent in the first would break the zero expected before the
    // second answer.
    const Case cases[] = {{"cancelled", 1, 0u}, {"agreed", 0, 1u}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeltaBlobHandler::instance().takePull(
            {{"d" + std::to_string(n++), ask.toWire(), std::nullopt, std::nullopt, "bob"}});
        ASSERT_TRUE(ArtDialogManager::isShowing());
        EXPECT_EQ(ArtDialog::getInstance()->text(), "Send Bob energy so they can continue their Pondaro.");
        EXPECT_EQ(GlobalValue::deltaManager->queueLength(), 0u) << "nothing before the answer";
        ArtDialog::getInstance()->press(c.button);
        EXPECT_EQ(GlobalValue::deltaManager->queueLength(), c.sent);
    }
}

// A synchroniser that writes down what it is asked, loading a copy of its own.
struct FakeSync : ISyncManager {
    std::vector<std::string>* calls;
    std::shared_ptr<MobileUserData> own;
    void save(const std::shared_ptr<MobileUserData>& b, bool) override {
        // Compares pointers, not contents: an equal copy of the logged-in blob is noted as other.
        calls->push_back(std::string("save ") + (b == ModelManager::loggedInUserBlob() ? "loaded" : "other"));
    }
    std::shared_ptr<MobileUserData> load() override {
        calls->push_back("load");
        return own;
    }
    void dispose() override {}
};

TEST_F(PersistEventsTest, AConflictsServerCopyIsTakenOverByTheSynchroniserOrRebuiltOnAsItIs) {
    struct Case {
        const char* what;
        bool synchroniser;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no synchroniser: the profile is rebuilt on the loaded copy", false, {"rebuild on loaded"}},
        {"the synchroniser loads, the profile is rebuilt on its copy, the profile is copied back",
         true,
         {"load", "rebuild on own", "save loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handler->saves.clear();
        handler->fetches.clear();
        std::vector<std::string> calls;
        auto sync = std::make_shared<FakeSync>();
        sync->calls = &calls;
        sync->own = std::make_shared<MobileUserData>("1001", "mobileuser");
        GlobalValue::syncManager = c.synchroniser ? sync : nullptr;
        std::shared_ptr<MobileUserData> device;
        ProfileLink::current().rebuildAfterConflict = [&](const std::shared_ptr<MobileUserData>& server,
                                                          const std::shared_ptr<MobileUserData>& d) {
            // Identity tells the copies apart: without a synchroniser the rebuild gets the loaded
            // blob itself, with one it gets the object load() returned.
            calls.push_back(std::string("rebuild on ") + (server == sync->own ? "own"
                                                          : server == blob    ? "loaded"
                                                                              : "?"));
            device = d;
        };
        ASSERT_NO_FATAL_FAILURE(conflict());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(device, blob) << "with what this device held before the fetch";
        EXPECT_EQ(handler->saves.size(), 2u) << "the rebuilt copy goes out at once";
        // Save 0 was already answered inside conflict(), so this starts at 1 and closes the second
        // save before the next pass.
        for (size_t i = 1; i < handler->saves.size(); ++i) handler->answer(i, true, "c", 0);
    }
    // The double points at a vector that ended with its loop pass, so it is let go before anything
    // can ask it to save again.
    GlobalValue::syncManager.reset();
}

} // namespace
