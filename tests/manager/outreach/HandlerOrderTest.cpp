// The order in which the services made by GlobalValue::init hear the app leave and come back,
// read off the state of the run at each reminder call the SDK receives.
#include "manager/outreach/OutreachTestSupport.h"

#include "manager/EnergyManager.h"
#include "manager/LocalNotificationManager.h"
#include "platform/AppEvents.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

// What the run looked like when a reminder call reached the SDK.
struct Snapshot {
    std::string call;
    int id = 0;
    int launchMode = -1;
    bool rendering = false;
    int energy = -1;
};

class SnapshottingExtension : public platform::ScriptedNativeExtension {
public:
    std::vector<Snapshot> seen;
    platform::NativeValue call(const std::string& name, const std::vector<platform::NativeValue>& args) override {
        if (name == "localnotifications_queueLocalNotification" ||
            name == "localnotifications_cancelScheduledNotifications") {
            Snapshot s;
            s.call = name.substr(std::string("localnotifications_").size());
            if (!args.empty()) s.id = Json::parse(args[0].get<std::string>()).value("notifId", 0);
            s.launchMode = GlobalValue::launchMode;
            s.rendering = platform::MainLoop::instance().isRendering();
            s.energy = GlobalValue::energyManager ? GlobalValue::energyManager->myEnergy() : -1;
            seen.push_back(s);
        }
        return ScriptedNativeExtension::call(name, args);
    }
};

class HandlerOrderTest : public outreachtest::OutreachTest {
protected:
    void SetUp() override {
        OutreachTest::SetUp();
        sdk = std::make_shared<SnapshottingExtension>();
        native = sdk;
        auto n = sdk;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
    }
    std::shared_ptr<SnapshottingExtension> sdk;
};

TEST_F(HandlerOrderTest, LeavingAndComingBackRunTheServicesInTheOrderTheyWereMade) {
    startOn();
    const int64_t now = EnergyManager::nowSeconds();
    login("1", "100",
          playertest::blobWith({{"energy", 12}, {"refillEnergyStartTime", now}, {"lastSlotTime", now - 3600}}));
    settle();
    // Rendering is on once the root draws; the run is in front.
    platform::MainLoop::instance().startRendering();
    GlobalValue::launchMode = GlobalValue::LN_LAUNCH;
    sdk->seen.clear();
    auto& app = platform::AppEvents::instance();
    app.deactivate();
    // The settings store came first (launch mode back to 0 before any reminder); the slot machine
    // and energy planned theirs while rendering was still on; the application manager stopped it;
    // the come-back reminders came last.
    ASSERT_EQ(sdk->seen.size(), 4u);
    const int ids[] = {3, 2, 1, 1};
    const bool rendering[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sdk->seen[i].call, "queueLocalNotification");
        EXPECT_EQ(sdk->seen[i].id, ids[i]);
        EXPECT_EQ(sdk->seen[i].launchMode, GlobalValue::DIRECT_LAUNCH);
        EXPECT_EQ(sdk->seen[i].rendering, rendering[i]);
    }
    // Back after an hour: the application manager has resumed rendering before the reminders
    // are cancelled, the last step; the hour's refill is in.
    sdk->seen.clear();
    loop().advance(3600 * 1000);
    app.activate();
    ASSERT_EQ(sdk->seen.size(), 1u);
    EXPECT_EQ(sdk->seen[0].call, "cancelScheduledNotifications");
    EXPECT_TRUE(sdk->seen[0].rendering);
    EXPECT_EQ(sdk->seen[0].energy, 15);
}

} // namespace
