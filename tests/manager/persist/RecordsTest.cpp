#include <gtest/gtest.h>

#include "PersistTestSupport.h"
#include "game/models/DeltaData.h"
#include "game/models/FriendBubble.h"
#include "game/models/FriendInfo.h"
#include "game/models/LevelInfo.h"
#include "game/models/PowerUp.h"
#include "game/models/Promotion.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
};

// A record with one of each property kind the base knows, to pin the base rules themselves.
class Inner : public BaseModel {
public:
    using BaseModel::BaseModel;
    std::vector<std::string> getPropNames() const override { return {"v"}; }
    Json getPlain(const std::string&) const override { return v; }
    void setPlain(const std::string&, const Json& value) override { v = readInt(value, "Inner.v"); }
    int32_t v = 7;
};

class Sample : public BaseModel {
public:
    explicit Sample(bool nestedDefault = true) : BaseModel("u", "b"), nestedDefault_(nestedDefault) {}
    std::vector<std::string> getPropNames() const override { return {"plain", "plainList", "nested", "absent"}; }
    RecordClass getPropClass(const std::string& n) const override { return n == "nested" ? recordClass<Inner>() : nullptr; }
    bool isArray(const std::string& n) const override { return n == "plainList"; }
    bool hasDefault(const std::string& n) const override { return n != "nested" || nestedDefault_; }
    Json getPlain(const std::string& n) const override {
        if (n == "plain") return plain;
        if (n == "plainList") return plainList;
        return nullptr;
    }
    void setPlain(const std::string& n, const Json& value) override {
        if (n == "plain") plain = value;
        if (n == "plainList") plainList = value;
    }
    Ptr getRecordProp(const std::string&) const override { return nested; }
    void setRecordProp(const std::string&, Ptr r) override { nested = std::move(r); }
    Json plain = 0;
    Json plainList = Json::array();
    Ptr nested = std::make_shared<Inner>("u", "b");

private:
    bool nestedDefault_;
};

TEST_F(RecordsTest, NewBlobWritesEveryKeyWithItsDefault) {
    MobileUserData blob("1001", "mobileuser");
    blob.unserialize(nullptr);
    EXPECT_EQ(blob.serialize().dump(),
              R"({"energy":15,"cash":400,"coins":5000,"refillEnergyStartTime":-1,"lastSlotTime":-1,)"
              R"("lastBragTime":-1,"hasUpdateData":false,"hasLoggedSN":false,"lastTimeRecorded":0,)"
              R"("consumeMoney":0,"bonusCash":0,"bonusCoin":0,"levelsInfo":[],"powerUps":[],)"
              R"("friendBubbleHash":{},"promotionHash":{},"processedDeltaBlobIds":{},"friendInfoHash":{},)"
              R"("deliveryIds":[]})");
    EXPECT_TRUE(blob.isLoaded());
    EXPECT_FALSE(blob.isDirty());
}

TEST_F(RecordsTest, ReadRules) {
    struct Case {
        const char* what;
        const char* stored;
        std::function<void(const MobileUserData&)> check;
    };
    const std::vector<Case> cases = {
        {"a missing key keeps its default", R"({"energy":3})",
         [](const MobileUserData& b) {
             EXPECT_EQ(b.energy(), 3);
             EXPECT_EQ(b.bonusCoin(), 0);
             EXPECT_EQ(b.coins(), 5000);
         }},
        {"a map stored as [] is an empty map", R"({"friendBubbleHash":[],"promotionHash":[]})",
         [](const MobileUserData& b) {
             EXPECT_TRUE(b.friendBubbleHash().empty());
             EXPECT_EQ(b.serialize()["promotionHash"].dump(), "{}");
         }},
        {"a null list element reads as a record with defaults", R"({"levelsInfo":[null,{"highScore":1200,"stars":2}]})",
         [](const MobileUserData& b) {
             ASSERT_EQ(b.levelsInfo().size(), 2u);
             EXPECT_EQ(b.levelsInfo()[0]->highScore(), 0);
             EXPECT_EQ(b.serialize()["levelsInfo"][1].dump(), R"({"isLocked":false,"highScore":1200,"stars":2})");
         }},
        {"a map entry lacking keys has defaults; its key field only when stored",
         R"({"friendInfoHash":{"77":{"lastEnergyAsk":5}},"friendBubbleHash":{"78":{"qid":"78"}}})",
         [](const MobileUserData& b) {
             EXPECT_EQ(b.getFriendInfoHash("77")->qid(), "-1");
             EXPECT_EQ(b.getFriendInfoHash("77")->lastEnergyAsk(), 5);
             EXPECT_EQ(b.getFriendBubbleHash("78")->qid(), "78");
             EXPECT_EQ(b.getFriendBubbleHash("78")->type(), "0");
             EXPECT_EQ(b.getFriendInfoHash("nobody"), nullptr);
         }},
        {"a fractional number is cut toward zero", R"({"consumeMoney":3.98,"lastTimeRecorded":1700000000.7})",
         [](const MobileUserData& b) {
             EXPECT_EQ(b.consumeMoney(), 3);
             EXPECT_EQ(b.lastTimeRecorded(), 1700000000);
         }},
        {"an unknown power-up name stays in the blob", R"({"powerUps":[{"name":"Jetpack","value":4}]})",
         [](const MobileUserData& b) { EXPECT_EQ(b.serialize()["powerUps"][0]["name"], "Jetpack"); }},
        {"delivery ids are read in order", R"({"deliveryIds":["t1:0","t2:1"]})",
         [](const MobileUserData& b) {
             EXPECT_TRUE(b.hasDeliveryId("t2:1"));
             EXPECT_EQ(b.deliveryIds().front(), "t1:0");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MobileUserData blob("1001", "mobileuser");
        blob.unserialize(Json::parse(c.stored));
        EXPECT_TRUE(blob.isLoaded());
        c.check(blob);
        // What was read is written back the same way.
        MobileUserData again("1001", "mobileuser");
        again.unserialize(blob.serialize());
        EXPECT_EQ(again.serialize(), blob.serialize());
    }
}

TEST_F(RecordsTest, WrongKindsAreClearErrorsNamingTheKey) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"energy":"full"})", "MobileUserData.energy"},
        {R"({"hasLoggedSN":1})", "MobileUserData.hasLoggedSN"},
        {R"({"levelsInfo":{"a":1}})", "levelsInfo"},
        {R"({"friendInfoHash":7})", "friendInfoHash"},
        {R"({"friendBubbleHash":{"5":{"type":3}}})", "FriendBubble.type"},
        {R"({"deliveryIds":[1]})", "MobileUserData.deliveryIds"},
        {R"([1,2])", "not a JSON object"},
    };
    for (const auto& [stored, named] : cases) {
        SCOPED_TRACE(stored);
        MobileUserData blob("1001", "mobileuser");
        try {
            blob.unserialize(Json::parse(stored));
            ADD_FAILURE() << "no error";
        } catch (const BlobFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecordsTest, BaseRulesForPlainListsNullsAndNestedRecords) {
    Sample s;
    s.unserialize(Json::parse(R"({"plain":[],"plainList":[],"nested":{"v":3}})"));
    // A stored [] for a property not declared a list becomes {}; a declared plain list stays [].
    EXPECT_EQ(s.plain.dump(), "{}");
    EXPECT_EQ(s.plainList.dump(), "[]");
    // A nested record with a default ignores the stored value.
    EXPECT_EQ(std::static_pointer_cast<Inner>(s.nested)->v, 7);

    Sample reads(false);
    reads.unserialize(Json::parse(R"({"nested":{"v":3}})"));
    EXPECT_EQ(std::static_pointer_cast<Inner>(reads.nested)->v, 3);

    // Null is left out, zero and false are written; a non-empty plain list is taken unchanged.
    Sample w;
    w.plain = nullptr;
    w.plainList = Json::parse(R"([1,null,{"a":[]}])");
    EXPECT_EQ(w.serialize().dump(), R"({"plainList":[1,{"a":[]}],"nested":{"v":7}})");
    w.nested = nullptr;
    w.plain = false;
    EXPECT_EQ(w.serialize().dump(), R"({"plain":false,"plainList":[1,{"a":[]}]})");
}

TEST_F(RecordsTest, ListsAreAppendedToAndNullEntriesLeftOut) {
    MobileUserData blob("1001", "mobileuser");
    auto level = std::make_shared<LevelInfo>("1001", "mobileuser");
    blob.setLevelsInfo({level, nullptr});
    blob.setFriendInfoHash("9", nullptr);
    EXPECT_EQ(blob.serialize()["levelsInfo"].size(), 1u);
    EXPECT_EQ(blob.serialize()["friendInfoHash"].dump(), "{}");
    blob.unserialize(Json::parse(R"({"levelsInfo":[{"stars":3}]})"));
    ASSERT_EQ(blob.levelsInfo().size(), 3u);
    EXPECT_EQ(blob.levelsInfo()[2]->stars(), 3);
}

TEST_F(RecordsTest, ChangesReportOnlyOnceLoadedAndMarkTheWholeBlob) {
    auto& mm = ModelManager::instance();
    mm.initialize("http://127.0.0.1:1/", "http://127.0.0.1:1/", "");
    persisttest::EventLog events;
    events.attach(mm);

    auto unread = std::make_shared<MobileUserData>("1001", "mobileuser");
    mm.loadModel(unread, "1001", "mobileuser");
    unread->setEnergy(4);
    EXPECT_EQ(unread->energy(), 4);
    EXPECT_FALSE(mm.isDirty());
    EXPECT_EQ(events.count(ModelEvent::MODEL_DIRTY), 0);

    auto blob = persisttest::loadedBlob("1001", Json::parse(R"({"friendBubbleHash":{"42":{"qid":"42"}}})"));
    // A change inside a nested record lists the blob and marks its top-level record, so it is written.
    blob->getFriendBubbleHash("42")->setActive(true);
    EXPECT_TRUE(blob->isDirty());
    EXPECT_TRUE(mm.isDirty());
    blob->clearDirtyFlag();
    // Every setter call reports, the value unchanged or not.
    blob->setEnergy(15);
    blob->setEnergy(15);
    EXPECT_EQ(events.count(ModelEvent::MODEL_DIRTY), 3);
    ASSERT_EQ(mm.dirtyBlobs()->at("1001").size(), 1u);

    platform::MainLoop::instance().advance(10000);
    ASSERT_EQ(events.frames.size(), 1u);
    ModelEvent frame(ModelEvent::FRAME_UPDATE);
    for (const auto& loc : events.frames[0].at("1001")) frame.addChange("1001", loc);
    EXPECT_TRUE(frame.contains("1001", "^FriendBubble\\.active$"));
    EXPECT_TRUE(frame.contains("1001", "MobileUserData\\.energy"));
    EXPECT_FALSE(frame.contains("2002", ".*"));
}

TEST_F(RecordsTest, DeliveryIdsAreBoundedAndKeptOnce) {
    auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
    blob->unserialize(nullptr);
    const int n = int(MobileUserData::MAX_DELIVERY_IDS) + 5;
    for (int i = 0; i < n; ++i) blob->addDeliveryId("t" + std::to_string(i));
    const std::string last = "t" + std::to_string(n - 1);
    blob->addDeliveryId(last);
    ASSERT_EQ(blob->deliveryIds().size(), MobileUserData::MAX_DELIVERY_IDS);
    EXPECT_EQ(blob->deliveryIds().front(), "t5");
    EXPECT_EQ(blob->deliveryIds().back(), last);
    EXPECT_FALSE(blob->hasDeliveryId("t4"));
}

TEST_F(RecordsTest, RecordsWriteTheirKeysInTableOrder) {
    const std::vector<std::pair<std::shared_ptr<BaseModel>, const char*>> cases = {
        {std::make_shared<LevelInfo>(), R"({"isLocked":false,"highScore":0,"stars":0})"},
        {std::make_shared<PowerUp>(), R"({"name":"","value":0})"},
        {std::make_shared<FriendBubble>(), R"({"qid":"-1","type":"0","score":0,"active":false})"},
        {std::make_shared<Promotion>(), R"({"key":"not set","lastSeenTime":"1","lastAcceptedTime":"1"})"},
        {std::make_shared<DeltaData>(), R"({"id":""})"},
        {std::make_shared<FriendInfo>(), R"({"qid":"-1","lastEnergyAsk":0})"},
    };
    for (const auto& [record, text] : cases) EXPECT_EQ(record->serialize().dump(), text);
}

} // namespace
