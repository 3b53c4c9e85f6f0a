/*
 * Drives the facade and the misc, anonymous and install tracker modules over a scripted native
 * side that records the name and arguments of the calls it receives. A test initializes the
 * facade, fetches a module through its getter, runs an operation and then reads the record in
 * `native->calls`. The first use of a getter can itself send an initialise call, so tests either
 * fetch modules before clearing the record or count calls by name. Callback ids are a name
 * followed by a serial from the shared callback table, so the order in which callback-taking
 * operations run decides the ids the tests expect.
 */
#include <functional>
#include <stdexcept>

#include "qdk/QdkTestSupport.h"
#include "qdk/anonymous/IAnonymous.h"
#include "qdk/installtracker/IInstallTracker.h"
#include "qdk/installtracker/ServerType.h"
#include "qdk/misc/IMisc.h"
#include "qdk/util/NativeResult.h"

using qdk::Qdk;
using Json = nlohmann::ordered_json;
using platform::NativeValue;

namespace {

class QdkFacadeTest : public qdktest::QdkTest {};

TEST_F(QdkFacadeTest, GettersNeedInitialize) {
    for (auto getter : std::vector<std::function<void()>>{[] { Qdk::misc(); }, [] { Qdk::anonymous(); },
                                                          [] { Qdk::installTracker(); }}) {
        // A hand-written try block is used so that the whole message can be compared, not just the
        // exception type. The failure line is reached only when the getter returns normally.
        try {
            getter();
            ADD_FAILURE() << "no error before initialize";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Qdk has not been initialized.");
        }
    }
    // An empty record shows that the initialization check comes before any native call.
    EXPECT_TRUE(native->calls.empty());
}

TEST_F(QdkFacadeTest, EachGetterMakesOneModuleAndInitialisesItOnce) {
    Qdk::initialize();
    auto misc = Qdk::misc();
    EXPECT_EQ(misc, Qdk::misc());
    auto tracker = Qdk::installTracker();
    EXPECT_EQ(tracker, Qdk::installTracker());
    auto anon = Qdk::anonymous();
    EXPECT_EQ(anon, Qdk::anonymous());
    // The expected order is that of the first getter calls above: misc, tracker, anonymous. The
    // repeated getters must add nothing, neither a new module nor a second initialise call.
    EXPECT_EQ(callNames(),
              (std::vector<std::string>{"misc_initialize", "installtracker_initialize", "anonymous_initialize"}));
}

TEST_F(QdkFacadeTest, ASecondInitializeOpensNoSecondContext) {
    int opened = 0;
    auto n = native;
    // Registers a counting factory under the facade's id. It hands back the fixture's own
    // extension, so later deliveries still reach the facade, and the local copy `n` avoids
    // capturing the fixture itself.
    platform::NativeExtensionRegistry::registerExtension(Qdk::EXTENSION_ID, [n, &opened] {
        ++opened;
        return n;
    });
    Qdk::initialize();
    auto ctx = Qdk::ext();
    Qdk::initialize(Json::object());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Qdk::ext(), ctx);
    int runs = 0;
    // Checks that status events still reach the callback table after the second initialize. The
    // count is read only after the drain, because a delivery is handled on a later turn of the
    // loop.
    std::string id = qdk::CallBackTable::getSingleton().registerCallBack([&](const Json&) { ++runs; }, "showDialog");
    native->deliver(id, "{}");
    loop().drain(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(QdkFacadeTest, AMissingExtensionFailsClearlyAndLeavesTheFacadeClosed) {
    platform::NativeExtensionRegistry::resetForTests();
    try {
        Qdk::initialize();
        ADD_FAILURE() << "initialize without an extension";
    } catch (const std::exception& e) {
        // Only the extension id is looked for, so the rest of the message may be reworded without
        // breaking the test.
        EXPECT_NE(std::string(e.what()).find("com.quarn.nativeExtensions"), std::string::npos);
    }
    EXPECT_FALSE(Qdk::initialized());
    EXPECT_THROW(Qdk::misc(), std::logic_error);
}

// One operation together with the single native call it must cause. `what` labels failures, which
// matters where several cases share a native name, as the three setServer cases do.
struct ModuleCase {
    const char* what;
    std::function<void()> run;
    const char* name;
    std::vector<NativeValue> args;
};

TEST_F(QdkFacadeTest, OperationsUseTheirNativeNamesAndArgumentOrders) {
    Qdk::initialize();
    auto misc = Qdk::misc();
    auto tracker = Qdk::installTracker();
    auto anon = Qdk::anonymous();
    auto noop = [](const Json&) {};
    // The order of the cases matters for the ids: showDialog registers first and gets
    // "showDialog1", connect registers second and gets "connect2". A callback-taking case added
    // before either would shift these numbers. The position of the id also differs: first for
    // showDialog, last for connect.
    const std::vector<ModuleCase> cases = {
        {"showDialog",
         [&] { misc->showDialog("Exception", "stack", noop); },
         "misc_showDialog",
         {"showDialog1", "Exception", "stack"}},
        {"enableLogging", [&] { misc->enableLogging("net"); }, "misc_enableLogging", {"net"}},
        {"nativeLog", [&] { misc->nativeLog(6, "tag", "msg"); }, "misc_nativeLogger", {6, "tag", "msg"}},
        {"connect", [&] { anon->connect("app", noop); }, "anonymous_connect", {"app", "connect2"}},
        {"setupWithGameID", [&] { tracker->setupWithGameID("g1"); }, "installtracker_setupWithGameID", {"g1"}},
        {"setUserQID", [&] { tracker->setUserQID("42"); }, "installtracker_setUserQID", {"42"}},
        {"setServer Dev", [&] { tracker->setServer(qdk::ServerType::Dev); }, "installtracker_setServer", {0}},
        {"setServer Staging", [&] { tracker->setServer(qdk::ServerType::Staging); }, "installtracker_setServer", {1}},
        {"setServer Prod", [&] { tracker->setServer(qdk::ServerType::Prod); }, "installtracker_setServer", {2}},
        {"setCreative", [&] { tracker->setCreative("c"); }, "installtracker_setCreative", {"c"}},
        {"setSource", [&] { tracker->setSource("s"); }, "installtracker_setSource", {"s"}},
        {"setAffiliate", [&] { tracker->setAffiliate("a"); }, "installtracker_setAffiliate", {"a"}},
        {"setAppVersion", [&] { tracker->setAppVersion("1.2"); }, "installtracker_setAppversion", {"1.2"}},
        {"sendAppFirstLaunchRequest",
         [&] { tracker->sendAppFirstLaunchRequest(); },
         "installtracker_sendAppFirstLaunchRequest",
         {}},
        {"sendAdClickRequestForGameId",
         [&] { tracker->sendAdClickRequestForGameId(77); },
         "installtracker_sendAdClickRequestForGameId",
         {77}},
        {"sendAdClickRequestForGameUrl",
         [&] { tracker->sendAdClickRequestForGameUrl("https://x"); },
         "installtracker_sendAdClickRequestForGameUrl",
         {"https://x"}},
        {"sendFTUECompletedRequest",
         [&] { tracker->sendFTUECompletedRequest("42", 1); },
         "installtracker_sendFTUECompletedRequest",
         {"42", 1}},
        {"sendConfirmDownloadRequest",
         [&] { tracker->sendConfirmDownloadRequest(); },
         "installtracker_sendConfirmDownloadRequest",
         {}},
    };
    for (const auto& c : cases) {
        // Drops the initialise calls sent by the getters and the call of the previous case, so
        // that index 0 is this operation's call. The size is asserted, not expected, because the
        // next lines index into the record.
        native->calls.clear();
        c.run();
        ASSERT_EQ(native->calls.size(), 1u) << c.what;
        EXPECT_EQ(native->calls[0].name, c.name) << c.what;
        EXPECT_EQ(native->calls[0].args, c.args) << c.what;
    }
}

TEST_F(QdkFacadeTest, StubsSilenceOnlyTheOperationsThatHonourThem) {
    Qdk::initialize();
    Qdk::setUseStubs(true);
    auto misc = Qdk::misc();
    auto tracker = Qdk::installTracker();
    auto anon = Qdk::anonymous();
    // Read before the callback-taking operations run. An unchanged serial and an empty table show
    // that a silenced operation registers no callback, which would otherwise wait for an answer
    // that nobody sends.
    int32_t serial = qdk::CallBackTable::getSingleton().serial();
    misc->showDialog("t", "m", [](const Json&) {});
    misc->enableLogging("c");
    misc->nativeLog(3, "t", "m");
    anon->connect("app", [](const Json&) {});
    tracker->setupWithGameID("g");
    tracker->setUserQID("1");
    tracker->setServer(2);
    tracker->setCreative("c");
    tracker->setSource("s");
    tracker->setAffiliate("a");
    tracker->setAppVersion("v");
    tracker->sendAppFirstLaunchRequest();
    tracker->sendAdClickRequestForGameId(1);
    tracker->sendAdClickRequestForGameUrl("u");
    tracker->sendFTUECompletedRequest("1", 1);
    tracker->sendConfirmDownloadRequest();
    EXPECT_EQ(qdk::CallBackTable::getSingleton().serial(), serial);
    EXPECT_EQ(qdk::CallBackTable::getSingleton().size(), 0u);
    // The switch was set before the first getters ran. The misc module sends its initialise call
    // all the same, while the anonymous module holds its own back.
    EXPECT_EQ(countCalls("misc_initialize"), 1u);
    EXPECT_EQ(countCalls("anonymous_initialize"), 0u);
    for (const char* silent : {"misc_showDialog", "misc_enableLogging", "misc_nativeLogger", "anonymous_connect"})
        EXPECT_EQ(countCalls(silent), 0u) << silent;
    size_t trackerCalls = 0;
    // `rfind(prefix, 0) == 0` is true only when the name starts with the prefix; the Boolean adds
    // 0 or 1 to the count.
    for (const auto& c : native->calls) trackerCalls += c.name.rfind("installtracker_", 0) == 0;
    EXPECT_EQ(trackerCalls, 13u); // initialise + twelve operations
}

TEST_F(QdkFacadeTest, NativeResultsConvertByTheirDeclaredKind) {
    using qdk::NativeResult;
    EXPECT_EQ(NativeResult::text(NativeValue("a")), std::optional<std::string>("a"));
    // A value that is not a text gives no value at all; the number 5 is not turned into "5".
    EXPECT_EQ(NativeResult::text(NativeValue(5)), std::nullopt);
    EXPECT_EQ(NativeResult::text(NativeValue()), std::nullopt);
    struct IntCase {
        NativeValue v;
        int32_t want;
    };
    // Whole numbers are accepted even when held as floating point, and are reduced to 32 bits:
    // 4294967297.0 is 2^32 + 1 and gives 1. A fraction, a text, null and a Boolean give 0, so "7"
    // is not parsed.
    for (const auto& c :
         std::vector<IntCase>{{7, 7}, {-3, -3}, {2.5, 0}, {"7", 0}, {nullptr, 0}, {true, 0}, {4294967297.0, 1}})
        EXPECT_EQ(NativeResult::integer(c.v), c.want) << c.v.dump();
    struct BoolCase {
        NativeValue v;
        bool want;
    };
    // Null, false, 0 and the empty text count as false. A text with content counts as true
    // whatever it says, so "false" converts to true.
    for (const auto& c : std::vector<BoolCase>{
             {nullptr, false}, {false, false}, {0, false}, {"", false}, {true, true}, {1, true}, {"false", true}})
        EXPECT_EQ(NativeResult::boolean(c.v), c.want) << c.v.dump();
}

} // namespace
