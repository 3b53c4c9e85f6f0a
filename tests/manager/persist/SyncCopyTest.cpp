// The profile copied into the user blob, on the player services' own fixture.
#include <gtest/gtest.h>

#include "../player/PlayerTestSupport.h"
#include "engine/model/ModelEvent.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/PowerUp.h"
#include "manager/OnlineSyncManager.h"
#include "objects/LevelObject.h"
#include "objects/RegionObject.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

class SyncCopyTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        start();
    }
    // A loaded blob that no manager holds, so copies can be looked at one by one.
    static std::shared_ptr<MobileUserData> looseBlob(const Json& data = nullptr) {
        auto b = std::make_shared<MobileUserData>(GlobalEngine::qid, "mobileuser");
        b->unserialize(data);
        return b;
    }
};

TEST_F(SyncCopyTest, NoProfileOrNoBlobChangesNothing) {
    auto b = looseBlob();
    const Json before = b->serialize();
    SyncManager().save(b);
    EXPECT_EQ(b->serialize(), before) << "the profile is not built yet";
    login("24", "100");
    EXPECT_NO_THROW(SyncManager().save(nullptr));
}

TEST_F(SyncCopyTest, EveryCopyReplacesTheListsAndOnlyRealChangesMarkProgress) {
    login("24", "100");
    settle();
    auto b = looseBlob(blob()->serialize());
    b->setHasUpdateData(false);
    GlobalValue::lastTimeRecorded = b->lastTimeRecorded();
    info().setMyEnergy(b->energy());

    // With the for-sync flag energy is written although equal, and marks no progress by itself.
    SyncManager().save(b, true);
    ASSERT_EQ(b->powerUps().size(), 4u);
    const char* names[] = {"AddFriends", "ExtendedGuide", "ExtraBubbles", "ScrollPeak"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b->powerUps()[i]->name(), names[i]);
    // The first level is always open, so the level list holds it and progress is marked.
    EXPECT_FALSE(b->levelsInfo().empty());
    EXPECT_TRUE(b->hasUpdateData());
}

TEST_F(SyncCopyTest, TheReachedLevelsStopAtTheFirstLockedOneAndScoresAreCut) {
    login("24", "100");
    auto& regions = info().myRegionData;
    ASSERT_GE(regions.size(), 1u);
    ASSERT_GE(regions[0]->levelVect.size(), 3u);
    regions[0]->levelVect[0]->locked = false;
    regions[0]->levelVect[0]->score = 980.9;
    regions[0]->levelVect[0]->starNum = 2;
    regions[0]->levelVect[1]->locked = false;
    regions[0]->levelVect[2]->locked = true;
    GlobalValue::consumingMoney = 2.97;
    auto b = looseBlob();
    SyncManager().save(b);
    ASSERT_EQ(b->levelsInfo().size(), 2u);
    EXPECT_EQ(b->levelsInfo()[0]->highScore(), 980);
    EXPECT_EQ(b->levelsInfo()[0]->stars(), 2);
    EXPECT_FALSE(b->levelsInfo()[0]->isLocked());
    EXPECT_EQ(b->consumeMoney(), 2);
}

TEST_F(SyncCopyTest, TheLastRecordedTimeFollowsTheLatestCopy) {
    login("24", "100");
    auto b = looseBlob();
    b->setLastTimeRecorded(1700000000);
    GlobalValue::lastTimeRecorded = 1700000000.25; // the same moment with its fraction
    SyncManager().save(b);
    const double now = double(loop().clock().wallMs()) / 1000.0;
    EXPECT_DOUBLE_EQ(GlobalValue::lastTimeRecorded, now);
    EXPECT_EQ(b->lastTimeRecorded(), int32_t(now));
}

TEST_F(SyncCopyTest, AfterALoginReplacesTheSyncManagerAChangeIsCopiedOnce) {
    login("24", "100");
    auto first = std::dynamic_pointer_cast<OnlineSyncManager>(GlobalValue::syncManager);
    ASSERT_TRUE(first);
    GlobalValue::confirmOnline();
    EXPECT_TRUE(first->disposed());
    int dirty = 0;
    auto token = ModelManager::instance().addEventListener(ModelEvent::MODEL_DIRTY, [&](platform::Event&) { ++dirty; });
    ppm().dispatchUpdate(); // the first copy may still change values
    dirty = 0;
    ppm().dispatchUpdate();
    const int once = dirty;
    EXPECT_GT(once, 0);
    // A second copy by a forgotten synchroniser would double the reports.
    dirty = 0;
    GlobalValue::syncManager->save(blob());
    EXPECT_EQ(dirty, once);
    ModelManager::instance().removeEventListener(token);
}

} // namespace
