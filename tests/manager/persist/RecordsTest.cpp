/*
 * Pins how the player's records turn into JSON and back, and how their setters report changes.
 * Most tests parse a stored text, hand it to unserialize, then compare getters or the dumped
 * result of serialize, so values, key order and left-out keys are checked together. Small records
 * declared here exercise the shared base rules without the real records' tables, and a template
 * wrapper captures reports before they reach the model manager. One test goes the whole way
 * instead, from a setter through the manager's events to the frame update that the main loop
 * delivers. Loading comes first throughout the change tests, because a record reports nothing
 * until unserialize has run.
 */
#include <gtest/gtest.h>

#include "PersistTestSupport.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/PowerUp.h"
#include "engine/models/Promotion.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// The model manager and the main loop are process-wide singletons, so the reset runs on both sides
// of a test: before, to drop what another suite left behind, and after, to leave nothing for the
// next one.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
};

// A record with one of each property kind the base knows, to pin the base rules themselves.
class Inner : public BaseModel {
public:
    using BaseModel::BaseModel;
    // One number is enough here. Its default of 7 differs from the 3 stored in the tests, so the
    // result shows whether the stored record was read or ignored.
    std::vector<std::string> getPropNames() const override { return {"v"}; }
    Json getPlain(const std::string&) const override { return v; }
    void setPlain(const std::string&, const Json& value) override { v = readInt(value, "Inner.v"); }
    int32_t v = 7;
};

// Describes itself to the base through the same overrides a real record has. The order of
// getPropNames is the order of keys on writing, and "absent" is a name without a value behind it,
// there to show that such a key is never written.
class Sample : public BaseModel {
public:
    explicit Sample(bool nestedDefault = true) : BaseModel("u", "b"), nestedDefault_(nestedDefault) {}
    std::vector<std::string> getPropNames() const override { return {"plain", "plainList", "nested", "absent"}; }
    // A null class marks a property as plain, which sends it through getPlain and setPlain; a
    // class sends it through getRecordProp and setRecordProp.
    RecordClass getPropClass(const std::string& n) const override {
        return n == "nested" ? recordClass<Inner>() : nullptr;
    }
    bool isArray(const std::string& n) const override { return n == "plainList"; }
    // For a record property this decides whether the stored value is used at all: with a default
    // the present record is kept, without one the stored record is read. The constructor flag
    // switches "nested" between the two.
    bool hasDefault(const std::string& n) const override { return n != "nested" || nestedDefault_; }
    // The closing null is what "absent" gets, and serialize leaves nulls out.
    Json getPlain(const std::string& n) const override {
        if (n == "plain") return plain;
        if (n == "plainList") return plainList;
        return nullptr;
    }
    void setPlain(const std::string& n, const Json& value) override {
        if (n == "plain") plain = value;
        if (n == "plainList") plainList = value;
    }
    // The name can be ignored because "nested" is the only property with a record class.
    Ptr getRecordProp(const std::string&) const override { return nested; }
    void setRecordProp(const std::string&, Ptr r) override { nested = std::move(r); }
    Json plain = 0;
    Json plainList = Json::array();
    Ptr nested = std::make_shared<Inner>("u", "b");

private:
    bool nestedDefault_;
};

// Loading null stands for a player without stored data: the blob keeps its defaults, counts as
// loaded and is not dirty. Empty lists and maps are still written, as [] and {}, yet mergeOut,
// mergesIn and appliedDeltaIds do not appear until they hold something.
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

// Each row is a stored text with the checks to run on the blob read from it. The checks take the
// blob as const, so they cannot alter what the round trip afterwards compares.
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
             // The stored text has only "energy", so coins must still be the 5000 a new blob
             // starts with and not 0.
             EXPECT_EQ(b.coins(), 5000);
         }},
        {"a map stored as [] is an empty map", R"({"friendBubbleHash":[],"promotionHash":[]})",
         [](const MobileUserData& b) {
             EXPECT_TRUE(b.friendBubbleHash().empty());
             // The empty list is not carried through: after reading, the property is a map, and it
             // is written as {}.
             EXPECT_EQ(b.serialize()["promotionHash"].dump(), "{}");
         }},
        {"a null list element reads as a record with defaults", R"({"levelsInfo":[null,{"highScore":1200,"stars":2}]})",
         [](const MobileUserData& b) {
             // ASSERT protects the indexing below. It returns from this lambda only, so the round
             // trip in the loop still runs after a failure.
             ASSERT_EQ(b.levelsInfo().size(), 2u);
             EXPECT_EQ(b.levelsInfo()[0]->highScore(), 0);
             // "isLocked" was not stored, but it is written with its default, so a partly stored
             // record comes out complete.
             EXPECT_EQ(b.serialize()["levelsInfo"][1].dump(), R"({"isLocked":false,"highScore":1200,"stars":2})");
         }},
        {"a map entry lacking keys has defaults; its key field only when stored",
         R"({"friendInfoHash":{"77":{"lastEnergyAsk":5}},"friendBubbleHash":{"78":{"qid":"78"}}})",
         [](const MobileUserData& b) {
             // The map key "77" is not copied into the record. An entry stored without "qid" keeps
             // "-1", so code that needs the player's id must take it from the map key.
             EXPECT_EQ(b.getFriendInfoHash("77")->qid(), "-1");
             EXPECT_EQ(b.getFriendInfoHash("77")->lastEnergyAsk(), 5);
             EXPECT_EQ(b.getFriendBubbleHash("78")->qid(), "78");
             EXPECT_EQ(b.getFriendBubbleHash("78")->type(), "0");
             // Looking up an unknown key gives null and does not create an entry, so callers have
             // to check the result.
             EXPECT_EQ(b.getFriendInfoHash("nobody"), nullptr);
         }},
        {"a fractional number is cut toward zero", R"({"consumeMoney":3.98,"lastTimeRecorded":1700000000.7})",
         [](const MobileUserData& b) {
             // 3.98 becomes 3, not 4: the fraction is dropped, not rounded.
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
        // A second, new blob is needed here. Reading into the first one would append the stored
        // list elements to those it already holds.
        again.unserialize(blob.serialize());
        EXPECT_EQ(again.serialize(), blob.serialize());
    }
}

// The second column need only occur somewhere in the error text. For nested records the name is
// that of the inner record, as in "FriendBubble.type", not the path leading to it from the blob.
TEST_F(RecordsTest, WrongKindsAreClearErrorsNamingTheKey) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"energy":"full"})", "MobileUserData.energy"},
        {R"({"hasLoggedSN":1})", "MobileUserData.hasLoggedSN"},
        {R"({"levelsInfo":{"a":1}})", "levelsInfo"},
        {R"({"friendInfoHash":7})", "friendInfoHash"},
        {R"({"friendBubbleHash":{"5":{"type":3}}})", "FriendBubble.type"},
        {R"({"deliveryIds":[1]})", "MobileUserData.deliveryIds"},
        {R"({"appliedDeltaIds":[1]})", "MobileUserData.appliedDeltaIds"},
        {R"({"appliedDeltaIds":"d1"})", "MobileUserData.appliedDeltaIds is not a list"},
        {R"({"friendBubbleHash":{"5":{"delta":3}}})", "FriendBubble.delta"},
        {R"([1,2])", "not a JSON object"},
    };
    for (const auto& [stored, named] : cases) {
        SCOPED_TRACE(stored);
        MobileUserData blob("1001", "mobileuser");
        try {
            blob.unserialize(Json::parse(stored));
            // Reached only when unserialize accepted the wrong kind. ADD_FAILURE does not leave
            // the test, so the remaining rows are still tried.
            ADD_FAILURE() << "no error";
        } catch (const BlobFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecordsTest, BaseRulesForPlainListsNullsAndNestedRecords) {
    // Built with the default flag, so hasDefault is true for "nested" and the stored v of 3 must
    // not replace the 7.
    Sample s;
    s.unserialize(Json::parse(R"({"plain":[],"plainList":[],"nested":{"v":3}})"));
    // A stored [] for a property not declared a list becomes {}; a declared plain list stays [].
    EXPECT_EQ(s.plain.dump(), "{}");
    EXPECT_EQ(s.plainList.dump(), "[]");
    // A nested record with a default ignores the stored value.
    EXPECT_EQ(std::static_pointer_cast<Inner>(s.nested)->v, 7);

    // With the flag off, the same stored record is read, and v becomes 3.
    Sample reads(false);
    reads.unserialize(Json::parse(R"({"nested":{"v":3}})"));
    EXPECT_EQ(std::static_pointer_cast<Inner>(reads.nested)->v, 3);

    // Null is left out, zero and false are written; a non-empty plain list is taken unchanged.
    Sample w;
    w.plain = nullptr;
    // The null inside the list is dropped on writing, so three elements become two, while the []
    // inside the object stays [] and is not turned into {}.
    w.plainList = Json::parse(R"([1,null,{"a":[]}])");
    EXPECT_EQ(w.serialize().dump(), R"({"plainList":[1,{"a":[]}],"nested":{"v":7}})");
    // A null record loses its whole key, whereas false in "plain" is a value and is written.
    // Leaving out everything falsy would lose real settings.
    w.nested = nullptr;
    w.plain = false;
    EXPECT_EQ(w.serialize().dump(), R"({"plain":false,"plainList":[1,{"a":[]}]})");
}

// Null entries are tolerated in memory and skipped on writing, so the size of a list in memory and
// in its JSON may differ. Reading adds to a list and does not replace it.
TEST_F(RecordsTest, ListsAreAppendedToAndNullEntriesLeftOut) {
    MobileUserData blob("1001", "mobileuser");
    auto level = std::make_shared<LevelInfo>("1001", "mobileuser");
    blob.setLevelsInfo({level, nullptr});
    blob.setFriendInfoHash("9", nullptr);
    EXPECT_EQ(blob.serialize()["levelsInfo"].size(), 1u);
    EXPECT_EQ(blob.serialize()["friendInfoHash"].dump(), "{}");
    blob.unserialize(Json::parse(R"({"levelsInfo":[{"stars":3}]})"));
    // Two elements were there already, the level and the null, and one is read: 2 + 1 = 3, with
    // the new one at index 2.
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
    // The manager holds this blob, but unserialize has not run on it. The setter stores the 4 and
    // stays silent, so defaults filled in before loading cannot be taken for changes by the
    // player.
    unread->setEnergy(4);
    EXPECT_EQ(unread->energy(), 4);
    EXPECT_FALSE(mm.isDirty());
    EXPECT_EQ(events.count(ModelEvent::MODEL_DIRTY), 0);

    // Loaded under the same player and name as the unread blob, this one reports its changes,
    // which the counts below rely on.
    auto blob = persisttest::loadedBlob("1001", Json::parse(R"({"friendBubbleHash":{"42":{"qid":"42"}}})"));
    // A change inside a nested record lists the blob and marks its top-level record, so it is written.
    blob->getFriendBubbleHash("42")->setActive(true);
    EXPECT_TRUE(blob->isDirty());
    EXPECT_TRUE(mm.isDirty());
    blob->clearDirtyFlag();
    // Every setter call reports, the value unchanged or not.
    blob->setEnergy(15);
    blob->setEnergy(15);
    // One event from setActive and one from each setEnergy call make three, although energy
    // already was 15, its default.
    EXPECT_EQ(events.count(ModelEvent::MODEL_DIRTY), 3);
    // All three changes concern the same blob, so the list for the player has one entry: blobs are
    // listed by name, not by change.
    ASSERT_EQ(mm.dirtyBlobs()->at("1001").size(), 1u);

    // Frame updates come from the main loop, not from the setters. Advancing it delivers one event
    // that gathers the changes made so far.
    platform::MainLoop::instance().advance(10000);
    ASSERT_EQ(events.frames.size(), 1u);
    // The log keeps only the changes of an event, so an event is built again from them to try the
    // pattern matching of contains.
    ModelEvent frame(ModelEvent::FRAME_UPDATE);
    for (const auto& loc : events.frames[0].at("1001")) frame.addChange("1001", loc);
    // The anchors show that a nested change is located by its own record's class and key, with no
    // MobileUserData prefix.
    EXPECT_TRUE(frame.contains("1001", "^FriendBubble\\.active$"));
    EXPECT_TRUE(frame.contains("1001", "MobileUserData\\.energy"));
    // Even a pattern that matches everything finds nothing for a player without changes.
    EXPECT_FALSE(frame.contains("2002", ".*"));
}

TEST_F(RecordsTest, DeliveryIdsAreBoundedAndKeptOnce) {
    auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
    blob->unserialize(nullptr);
    // Five more than the bound: the ids run from t0 to t(MAX + 4), and the oldest five, t0 to t4,
    // are pushed out, which leaves t5 in front.
    const int n = int(MobileUserData::MAX_DELIVERY_IDS) + 5;
    for (int i = 0; i < n; ++i) blob->addDeliveryId("t" + std::to_string(i));
    const std::string last = "t" + std::to_string(n - 1);
    // Adding a known id again must change nothing. Were it appended, t5 would be pushed out and
    // the front would be t6.
    blob->addDeliveryId(last);
    ASSERT_EQ(blob->deliveryIds().size(), MobileUserData::MAX_DELIVERY_IDS);
    EXPECT_EQ(blob->deliveryIds().front(), "t5");
    EXPECT_EQ(blob->deliveryIds().back(), last);
    EXPECT_FALSE(blob->hasDeliveryId("t4"));
}

// A friend's delta stays known as applied after its id leaves the processed map (its delete was
// answered), up to a bound, oldest dropped first.
TEST_F(RecordsTest, AppliedDeltasOutliveTheProcessedMapUpToABound) {
    auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
    blob->unserialize(nullptr);
    auto data = std::make_shared<DeltaData>();
    data->setId("p1");
    blob->setProcessedDeltaBlobIds("p1", data);
    EXPECT_TRUE(blob->hasAppliedDelta("p1")) << "the processed map counts as well";
    // Passing an empty map replaces the whole processed map. "p1" was never given to
    // addAppliedDeltaId, so nothing remembers it any more: an id outlives the map only if it was
    // added to the applied list as well.
    blob->setProcessedDeltaBlobIds({});
    EXPECT_FALSE(blob->hasAppliedDelta("p1"));
    EXPECT_FALSE(blob->hasAppliedDelta(""));
    // Three more than the bound, so "0", "1" and "2" are dropped and "3" leads. The repeated last
    // id does not push "3" out.
    const int n = int(MobileUserData::MAX_APPLIED_DELTA_IDS) + 3;
    for (int i = 0; i < n; ++i) blob->addAppliedDeltaId(std::to_string(i));
    blob->addAppliedDeltaId(std::to_string(n - 1));
    ASSERT_EQ(blob->appliedDeltaIds().size(), MobileUserData::MAX_APPLIED_DELTA_IDS);
    EXPECT_EQ(blob->appliedDeltaIds().front(), "3");
    EXPECT_TRUE(blob->hasAppliedDelta(std::to_string(n - 1)));
    EXPECT_FALSE(blob->hasAppliedDelta("2"));
    // A copy without any (an older game's) writes none.
    MobileUserData older("1001", "mobileuser");
    older.unserialize(Json::parse(R"({"energy":3})"));
    EXPECT_FALSE(older.serialize().contains("appliedDeltaIds"));
}

// These records are written without ever being loaded, so the texts are the constructors'
// defaults. Comparing dumped text pins the key order too, since ordered_json keeps the order of
// insertion. FriendBubble has no "delta" here, as that key is written only once it has a value.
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

// A stored copy with a value off its default in every key reads back to the very same text,
// and a stored value of the wrong kind is refused naming the record and the key.
TEST_F(RecordsTest, StoredSamplesReadBackByteForByte) {
    // The pieces join into one text that must equal the dump exactly: no blanks, and keys in
    // writing order. The keys that a new blob leaves out follow "deliveryIds", and "delta" comes
    // last in its bubble.
    const char* blob =
        R"({"energy":3,"cash":12,"coins":40,"refillEnergyStartTime":1700000000,"lastSlotTime":1700000100,)"
        R"("lastBragTime":5,"hasUpdateData":true,"hasLoggedSN":true,"lastTimeRecorded":1700000200,)"
        R"("consumeMoney":7,"bonusCash":2,"bonusCoin":9,"levelsInfo":[{"isLocked":true,"highScore":1200,"stars":2}],)"
        R"("powerUps":[{"name":"Bomb","value":3}],"friendBubbleHash":{"42":{"qid":"42","type":"2","score":30,"active":true,"delta":"d1"}},)"
        R"("promotionHash":{"sale":{"key":"sale","lastSeenTime":"1700000000","lastAcceptedTime":"1700000001"}},)"
        R"("processedDeltaBlobIds":{"d1":{"id":"d1"}},"friendInfoHash":{"77":{"qid":"77","lastEnergyAsk":1700000300}},)"
        R"("deliveryIds":["t1:0","t2:1"],"mergeOut":{"seq":2,"to":"s1","cash":10,"coins":20,"done":true},"mergesIn":{"g1":3,"g2":1},)"
        R"("appliedDeltaIds":["d0","d1"]})";
    MobileUserData user("1001", "mobileuser");
    user.unserialize(Json::parse(blob));
    EXPECT_EQ(user.serialize().dump(), blob);

    using Make = std::function<std::shared_ptr<BaseModel>()>;
    struct Case {
        // A factory and not a shared record, because values left by one row would show up in the
        // text of the next.
        Make make;
        const char* stored;
        const char* wrongKind; // an error naming this is expected
    };
    const Make level = [] { return std::make_shared<LevelInfo>(); };
    const Make power = [] { return std::make_shared<PowerUp>(); };
    const Make bubble = [] { return std::make_shared<FriendBubble>(); };
    const Make promotion = [] { return std::make_shared<Promotion>(); };
    const Make delta = [] { return std::make_shared<DeltaData>(); };
    const Make friendInfo = [] { return std::make_shared<FriendInfo>(); };
    const Make mobile = [] { return std::make_shared<MobileUserData>(); };
    // A null third column means the text must be accepted and come back unchanged. The refusals
    // show that kinds are not converted: 0 is no Boolean, true is no number, and an explicit null
    // is an error where a missing key would have kept the default.
    const Case cases[] = {
        {level, R"({"isLocked":true,"highScore":-5,"stars":3})", nullptr},
        {level, R"({"isLocked":0})", "LevelInfo.isLocked is not a Boolean"},
        {level, R"({"highScore":"1"})", "LevelInfo.highScore is not a number"},
        {level, R"({"stars":null})", "LevelInfo.stars is not a number"},
        {power, R"({"name":"Bomb","value":2147483647})", nullptr},
        {power, R"({"name":5})", "PowerUp.name is not a text"},
        {power, R"({"value":true})", "PowerUp.value is not a number"},
        {bubble, R"({"qid":"9","type":"3","score":7,"active":true})", nullptr},
        {bubble, R"({"qid":9})", "FriendBubble.qid is not a text"},
        {bubble, R"({"score":"7"})", "FriendBubble.score is not a number"},
        {bubble, R"({"active":"yes"})", "FriendBubble.active is not a Boolean"},
        {promotion, R"({"key":"k","lastSeenTime":"","lastAcceptedTime":"2"})", nullptr},
        {promotion, R"({"key":[1]})", "Promotion.key is not a text"},
        {promotion, R"({"lastSeenTime":1})", "Promotion.lastSeenTime is not a text"},
        {promotion, R"({"lastAcceptedTime":false})", "Promotion.lastAcceptedTime is not a text"},
        {delta, R"({"id":"x"})", nullptr},
        {delta, R"({"id":1})", "DeltaData.id is not a text"},
        {friendInfo, R"({"qid":"5","lastEnergyAsk":-1})", nullptr},
        {friendInfo, R"({"qid":null})", "FriendInfo.qid is not a text"},
        {friendInfo, R"({"lastEnergyAsk":{"a":1}})", "FriendInfo.lastEnergyAsk is not a number"},
        {mobile, R"({"refillEnergyStartTime":"0"})", "MobileUserData.refillEnergyStartTime is not a number"},
        {mobile, R"({"hasUpdateData":null})", "MobileUserData.hasUpdateData is not a Boolean"},
        {mobile, R"({"mergeOut":{"seq":1,"to":2}})", "MobileUserData.mergeOut.to is not a text"},
        {mobile, R"({"mergeOut":[1]})", "MobileUserData.mergeOut is not a record"},
        {mobile, R"({"mergesIn":{"g":"1"}})", "MobileUserData.mergesIn is not a number"},
        {mobile, R"({"deliveryIds":"t1"})", "MobileUserData.deliveryIds is not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto record = c.make();
        if (!c.wrongKind) {
            record->unserialize(Json::parse(c.stored));
            EXPECT_EQ(record->serialize().dump(), c.stored);
            continue;
        }
        try {
            record->unserialize(Json::parse(c.stored));
            ADD_FAILURE() << "no error";
        } catch (const BlobFormatError& e) {
            // The whole message is compared here, so rewording an error in a record's reader
            // breaks these rows.
            EXPECT_EQ(std::string(e.what()), c.wrongKind);
        }
    }
}

// Each setter reports its own "Class.key" once the record is loaded.
template <class M>
class Watched : public M {
public:
    // Loading null first is required, as a setter on an unloaded record reports nothing. The list
    // "seen" is constructed before this body runs, so a report made during loading would have a
    // place to go.
    Watched() { this->unserialize(nullptr); }
    std::vector<std::string> seen;

protected:
    // Takes the place of the base's reporting, so the location is noted here and the test needs no
    // blob registered with the model manager.
    void markDirty(const std::string& location) override { seen.push_back(location); }
};

TEST_F(RecordsTest, EachSetterReportsItsKey) {
    Watched<MobileUserData> user;
    // The lambdas hold "user" by reference and run on that one record in turn, so values build up
    // from row to row. Setting one map entry and replacing the whole map report the same location;
    // the entry's key is not part of it.
    const std::vector<std::pair<std::function<void()>, const char*>> userSetters = {
        {[&] { user.setEnergy(1); }, "MobileUserData.energy"},
        {[&] { user.setCash(1); }, "MobileUserData.cash"},
        {[&] { user.setCoins(1); }, "MobileUserData.coins"},
        {[&] { user.setRefillEnergyStartTime(1); }, "MobileUserData.refillEnergyStartTime"},
        {[&] { user.setLastSlotTime(1); }, "MobileUserData.lastSlotTime"},
        {[&] { user.setLastBragTime(1); }, "MobileUserData.lastBragTime"},
        {[&] { user.setHasUpdateData(true); }, "MobileUserData.hasUpdateData"},
        {[&] { user.setHasLoggedSN(true); }, "MobileUserData.hasLoggedSN"},
        {[&] { user.setLastTimeRecorded(1); }, "MobileUserData.lastTimeRecorded"},
        {[&] { user.setConsumeMoney(3.98); }, "MobileUserData.consumeMoney"},
        {[&] { user.setBonusCash(1); }, "MobileUserData.bonusCash"},
        {[&] { user.setBonusCoin(1); }, "MobileUserData.bonusCoin"},
        {[&] { user.setLevelsInfo({}); }, "MobileUserData.levelsInfo"},
        {[&] { user.setPowerUps({}); }, "MobileUserData.powerUps"},
        {[&] { user.setFriendBubbleHash("1", nullptr); }, "MobileUserData.friendBubbleHash"},
        {[&] { user.setFriendBubbleHash({}); }, "MobileUserData.friendBubbleHash"},
        {[&] { user.setPromotionHash("1", nullptr); }, "MobileUserData.promotionHash"},
        {[&] { user.setPromotionHash({}); }, "MobileUserData.promotionHash"},
        {[&] { user.setProcessedDeltaBlobIds("1", nullptr); }, "MobileUserData.processedDeltaBlobIds"},
        {[&] { user.setProcessedDeltaBlobIds({}); }, "MobileUserData.processedDeltaBlobIds"},
        {[&] { user.setFriendInfoHash("1", nullptr); }, "MobileUserData.friendInfoHash"},
        {[&] { user.setFriendInfoHash({}); }, "MobileUserData.friendInfoHash"},
        {[&] { user.setDeliveryIds({"a"}); }, "MobileUserData.deliveryIds"},
        {[&] { user.setMergeOut(nullptr); }, "MobileUserData.mergeOut"},
        {[&] { user.setMergeInFrom("g", 1); }, "MobileUserData.mergesIn"},
    };
    for (const auto& [set, location] : userSetters) {
        user.seen.clear();
        set();
        // Comparing with a list of one element also fails on a second report, so a setter may not
        // report twice.
        EXPECT_EQ(user.seen, std::vector<std::string>{location});
    }
    // The setter was given 3.98 and cuts it toward zero, the same as reading a stored fraction
    // does.
    EXPECT_EQ(user.consumeMoney(), 3);

    Watched<LevelInfo> level;
    Watched<PowerUp> power;
    Watched<FriendBubble> bubble;
    Watched<Promotion> promotion;
    Watched<DeltaData> delta;
    Watched<FriendInfo> friendInfo;
    // Each Watched record is a type of its own, so a row carries a pointer to that record's "seen"
    // list beside the setter, and one loop can serve them all.
    const std::vector<std::tuple<std::function<void()>, std::vector<std::string>*, const char*>> setters = {
        {[&] { level.setIsLocked(true); }, &level.seen, "LevelInfo.isLocked"},
        {[&] { level.setHighScore(1); }, &level.seen, "LevelInfo.highScore"},
        {[&] { level.setStars(1); }, &level.seen, "LevelInfo.stars"},
        {[&] { power.setName("x"); }, &power.seen, "PowerUp.name"},
        {[&] { power.setValue(1); }, &power.seen, "PowerUp.value"},
        {[&] { bubble.setQid("x"); }, &bubble.seen, "FriendBubble.qid"},
        {[&] { bubble.setType("1"); }, &bubble.seen, "FriendBubble.type"},
        {[&] { bubble.setScore(1); }, &bubble.seen, "FriendBubble.score"},
        {[&] { bubble.setActive(true); }, &bubble.seen, "FriendBubble.active"},
        {[&] { promotion.setKey("x"); }, &promotion.seen, "Promotion.key"},
        {[&] { promotion.setLastSeenTime("2"); }, &promotion.seen, "Promotion.lastSeenTime"},
        {[&] { promotion.setLastAcceptedTime("2"); }, &promotion.seen, "Promotion.lastAcceptedTime"},
        {[&] { delta.setId("x"); }, &delta.seen, "DeltaData.id"},
        {[&] { friendInfo.setQid("x"); }, &friendInfo.seen, "FriendInfo.qid"},
        {[&] { friendInfo.setLastEnergyAsk(1); }, &friendInfo.seen, "FriendInfo.lastEnergyAsk"},
    };
    for (const auto& [set, seen, location] : setters) {
        seen->clear();
        set();
        EXPECT_EQ(*seen, std::vector<std::string>{location});
    }
    // The loop checks reports only. These texts show that the setters stored their values as well,
    // each under the right key.
    EXPECT_EQ(level.serialize().dump(), R"({"isLocked":true,"highScore":1,"stars":1})");
    EXPECT_EQ(bubble.serialize().dump(), R"({"qid":"x","type":"1","score":1,"active":true})");
    EXPECT_EQ(promotion.serialize().dump(), R"({"key":"x","lastSeenTime":"2","lastAcceptedTime":"2"})");
}

} // namespace
