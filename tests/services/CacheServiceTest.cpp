/*
 * Exercises the cache service through its public calls and through the key-value files behind it.
 * A test stores numbered records with put(), reads them back batch by batch with read() and
 * compares the numbers that values() extracts. In between it may look at meta() for the in-memory
 * state, open a batch's own file by its name, or call restart() so that just the files remain.
 * Records reach a file when their batch fills, when the store saves immediately, or when the app
 * deactivates. The saved list of batch names decides which batches a later run finds, and in what
 * order.
 */
#include "services/caching/CacheService.h"
#include "platform/AtomicFile.h"
#include "platform/JsonWriter.h"
#include "platform/MemoryKeyValueStore.h"
#include "qdk/QdkTestSupport.h"

using qdk::CacheService;
using qdk::ICacheService;
using Json = nlohmann::ordered_json;
using Records = ICacheService::Records;

namespace {

// One batch as the reader received it. The cleaner is kept with the records so that a test can run
// it long after the walk has ended.
struct Handed {
    Records records;
    ICacheService::Cleaner cleaner;
};

class CacheServiceTest : public qdktest::QdkTest {
protected:
    void SetUp() override {
        QdkTest::SetUp();
        service = std::make_shared<CacheService>();
    }
    // Every batch a read hands out; the reader answers with `goOn` per batch (true past its end).
    std::vector<Handed> read(const std::string& key, std::vector<bool> goOn = {}) {
        std::vector<Handed> out;
        service->readBatches(key, [&](const Records& r, const ICacheService::Cleaner& c) {
            out.push_back({r, c});
            // The batch is already in `out`, so size() is its number counted from 1. With goOn =
            // {false} the first batch compares 1 > 1, falls through to goOn[0] and stops the walk;
            // with an empty goOn, 1 > 0 accepts it at once.
            return out.size() > goOn.size() || goOn[out.size() - 1];
        });
        return out;
    }
    static std::vector<int> values(const Records& r) {
        std::vector<int> v;
        for (const auto& x : r) v.push_back(x["n"].get<int>());
        return v;
    }
    void put(const std::string& key, int n) { service->store(key, Json{{"n", n}}); }
    // A new run: the open stores are forgotten and read back from their files.
    void restart() {
        // The old service goes before the stores are forgotten, so the new one has to load its
        // state from the files. No deactivation is sent, so records held just in memory are lost,
        // as in a killed process. Pointers taken from meta() earlier belong to the old service and
        // must not be used afterwards.
        service.reset();
        platform::KeyValueStore::resetForTests();
        service = std::make_shared<CacheService>();
    }
    std::shared_ptr<CacheService> service;
};

TEST_F(CacheServiceTest, InitStoreTwiceKeepsTheRecordsAndChangesOnlySizeAndMode) {
    service->initStore("S", 10, false);
    put("S", 1);
    service->initStore("S", 5, true);
    const auto* meta = service->meta("S");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->store.size(), 1u);
    // One record is below the new size of 5, so the second call has no reason to close the batch.
    EXPECT_EQ(meta->batchSize, 5);
    EXPECT_TRUE(meta->saveImmediate);
    EXPECT_EQ(meta->batchKeys.size(), 1u);
}

TEST_F(CacheServiceTest, StoringIntoAStoreNeverSetUpUsesTheDefaults) {
    put("fresh", 1);
    const auto* meta = service->meta("fresh");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->batchSize, CacheService::DEFAULT_BATCH_SIZE);
    EXPECT_FALSE(meta->saveImmediate);
    // rfind with position 0 can match only at the very start, so a result of 0 means the name
    // begins with the store's key and a bar.
    EXPECT_EQ(meta->currentKey.rfind("fresh|", 0), 0u);
    EXPECT_EQ(meta->batchKeys, std::vector<std::string>{meta->currentKey});
}

TEST_F(CacheServiceTest, AFullBatchIsWrittenAndTheNextRecordStartsANewListedBatch) {
    service->initStore("S", 3, false);
    put("S", 1);
    put("S", 2);
    // Copied out now, because currentKey moves on to another name once this batch is full.
    std::string first = service->meta("S")->currentKey;
    // The batch's own file has no "payload" entry until the batch is written, which makes that
    // entry the sign of a write.
    EXPECT_FALSE(platform::KeyValueStore::open(first)->data().contains("payload"));
    put("S", 3);
    EXPECT_TRUE(platform::KeyValueStore::open(first)->data().contains("payload"));
    put("S", 4);
    const auto* meta = service->meta("S");
    ASSERT_EQ(meta->batchKeys.size(), 2u);
    EXPECT_EQ(meta->batchKeys[0], first);
    EXPECT_EQ(meta->batchKeys[1], meta->currentKey);
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(values(handed[0].records), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values(handed[1].records), (std::vector<int>{4}));
}

TEST_F(CacheServiceTest, ABatchSizeOfOneOrLessWritesEveryRecord) {
    // Sizes 0 and -5 must behave like 1. Each of the two records fills its batch at once and a new
    // batch follows directly, so two written names and one empty current batch make 3.
    for (int size : {1, 0, -5}) {
        std::string key = "S" + std::to_string(size);
        service->initStore(key, size, false);
        put(key, 1);
        put(key, 2);
        EXPECT_EQ(service->meta(key)->batchKeys.size(), 3u) << size;
        EXPECT_TRUE(service->meta(key)->store.empty()) << size;
    }
}

TEST_F(CacheServiceTest, BatchNamesStayUniqueWithinOneMillisecond) {
    // Size 1 forces a new batch name for each record, which puts all the names into the same
    // millisecond.
    service->initStore("S", 1, false);
    for (int i = 0; i < 5; ++i) put("S", i); // the virtual clock does not move
    auto keys = service->meta("S")->batchKeys;
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    for (const auto& k : keys) EXPECT_EQ(k.rfind("S|" + std::to_string(clock->wallMs()), 0), 0u) << k;
    auto handed = read("S");
    // Five written batches plus the empty current one.
    ASSERT_EQ(handed.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(values(handed[i].records), std::vector<int>{i});
}

TEST_F(CacheServiceTest, DeactivationWithAnEmptyBatchWritesNothingButListsANewOne) {
    service->initStore("S", 100, false);
    std::string before = service->meta("S")->currentKey;
    platform::AppEvents::instance().deactivate();
    EXPECT_FALSE(platform::KeyValueStore::open(before)->data().contains("payload"));
    // The empty batch keeps its place in the list although it has no payload, so a reader must
    // cope with batches that hold no records.
    EXPECT_EQ(service->meta("S")->batchKeys.size(), 2u);
    put("S", 7);
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].records.empty());
    EXPECT_EQ(values(handed[1].records), std::vector<int>{7});
}

TEST_F(CacheServiceTest, ADeclinedCurrentBatchIsKept) {
    put("S", 1);
    put("S", 2);
    auto declined = read("S", {false});
    ASSERT_EQ(declined.size(), 1u);
    EXPECT_EQ(values(declined[0].records), (std::vector<int>{1, 2}));
    // Reading closed the batch that held 1 and 2, even though the reader declined it. Record 3
    // therefore lands in a batch of its own, and the declined one comes first next time.
    put("S", 3);
    auto again = read("S");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(values(again[0].records), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(again[1].records), std::vector<int>{3});
}

TEST_F(CacheServiceTest, DecliningAStoredBatchStopsTheWalkAndTouchesNothingLater) {
    service->initStore("S", 2, false);
    for (int i = 1; i <= 5; ++i) put("S", i);
    auto handed = read("S", {false});
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(values(handed[0].records), (std::vector<int>{1, 2}));
    // With size 2 the five records lie as 1-2, 3-4 and 5 in memory. The walk stopped at 1-2, so
    // the current batch was not closed and still holds record 5.
    EXPECT_EQ(service->meta("S")->store.size(), 1u);
    auto all = read("S");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(values(all[2].records), std::vector<int>{5});
}

TEST_F(CacheServiceTest, TheCleanerRemovesOnlyWhatItHandedOut) {
    put("S", 1);
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 1u);
    // The read has already closed the batch with record 1, so this record goes to a different one
    // that the first cleaner doesn't know about.
    put("S", 2); // while the handed batch is on its way
    EXPECT_TRUE(handed[0].cleaner());
    EXPECT_TRUE(handed[0].cleaner()); // a second call changes nothing more
    auto rest = read("S");
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(values(rest[0].records), std::vector<int>{2});
    for (auto& h : rest) h.cleaner();
    EXPECT_FALSE(service->hasPendingBatches("S"));
    // A store with nothing pending still hands out its current batch, so the reader sees one empty
    // batch and not zero.
    EXPECT_TRUE(read("S").size() == 1u && read("S")[0].records.empty());
}

TEST_F(CacheServiceTest, RecordsWrittenBeforeAKillAreReadAfterTheRestartFirstAndInOrder) {
    service->initStore("S", 2, false);
    for (int i = 1; i <= 5; ++i) put("S", i); // two full batches written, record 5 only in memory
    // Gives the new run another millisecond, so its batch names differ from the old ones by time
    // alone. The case of an unchanged clock has its own test below.
    clock->advance(1);
    restart();
    service->initStore("S", 2, false);
    put("S", 6);
    auto handed = read("S");
    // Record 5 sat in a batch that was never filled, and neither its payload nor its name reached
    // the files. What remains is 1-2, 3-4 and the new run's 6.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(values(handed[0].records), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(handed[1].records), (std::vector<int>{3, 4}));
    EXPECT_EQ(values(handed[2].records), std::vector<int>{6});
    // What deactivation wrote survives too, and cleaned batches stay gone.
    handed[0].cleaner();
    platform::AppEvents::instance().deactivate();
    restart();
    auto later = read("S");
    ASSERT_EQ(later.size(), 4u); // 3-4, 6, the empty batch deactivation started, the new current
    EXPECT_EQ(values(later[0].records), (std::vector<int>{3, 4}));
    EXPECT_EQ(values(later[1].records), std::vector<int>{6});
}

TEST_F(CacheServiceTest, ARestartOnTheSameClockNeverReusesABatchName) {
    service->initStore("S", 1, false);
    put("S", 1);
    restart(); // the virtual clock shows the same millisecond, and the sequence starts again
    service->initStore("S", 1, false);
    put("S", 2);
    auto handed = read("S");
    // Records 1 and 2 in separate batches, then the empty current one. A reused name would have
    // sent record 2 to the file that still holds record 1.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(values(handed[0].records), std::vector<int>{1});
    EXPECT_EQ(values(handed[1].records), std::vector<int>{2});
}

TEST_F(CacheServiceTest, SaveImmediatelyWritesEveryRecordAndKeepsTheStoreOpen) {
    service->initStore("S", 100, true);
    put("S", 1);
    const auto* meta = service->meta("S");
    ASSERT_TRUE(meta->batchStoreHandle);
    // Holding this pointer keeps the first store alive, so equality after the second record proves
    // it is the same object and not a new one at a reused address.
    auto handle = meta->batchStoreHandle;
    put("S", 2);
    EXPECT_EQ(service->meta("S")->batchStoreHandle, handle);
    restart();
    auto handed = read("S");
    ASSERT_FALSE(handed.empty());
    // Two records are far from the batch size of 100, so it was the immediate mode that brought
    // them to the file before the restart.
    EXPECT_EQ(values(handed[0].records), (std::vector<int>{1, 2}));
}

TEST_F(CacheServiceTest, DeletingAStoredBatchWithoutUpdatingTheListLeavesAnEmptyListedBatch) {
    service->initStore("S", 1, false);
    put("S", 1);
    std::string stored = service->meta("S")->batchKeys[0];
    // With false the payload goes but the name stays listed, so the next read hands out an empty
    // batch in that position, followed by the current one.
    service->deleteStore("S", stored, false);
    EXPECT_EQ(service->meta("S")->batchKeys[0], stored);
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].records.empty());
    // With the list updated the name goes.
    service->deleteStore("S", stored);
    EXPECT_EQ(service->meta("S")->batchKeys.size(), 1u);
}

TEST_F(CacheServiceTest, DeletingTheCurrentBatchByNameEmptiesItInMemory) {
    put("S", 1);
    std::string current = service->meta("S")->currentKey;
    service->deleteStore("S", current);
    EXPECT_TRUE(service->meta("S")->store.empty());
    // The name has to stay listed because the next record still goes into this batch.
    EXPECT_EQ(service->meta("S")->batchKeys, std::vector<std::string>{current});
}

TEST_F(CacheServiceTest, AWholeStoreDeleteKeepsTheCurrentBatchListed) {
    service->initStore("S", 2, false);
    for (int i = 1; i <= 3; ++i) put("S", i);
    // At size 2 this covers both places at once: records 1 and 2 in a written batch, and record 3
    // in memory.
    service->deleteStore("S");
    const auto* meta = service->meta("S");
    EXPECT_EQ(meta->batchKeys, std::vector<std::string>{meta->currentKey});
    put("S", 9);
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(values(handed[0].records), std::vector<int>{9});
}

TEST_F(CacheServiceTest, AListedNameWithoutPayloadReadsAsEmpty) {
    auto table = platform::KeyValueStore::open(CacheService::KEY_TABLE_STORE);
    // The name list is kept under the store's key as the bytes of a JSON array. It is planted
    // before the service first touches "S", which is when the list is loaded.
    table->data()["S"] = platform::KeyValueStore::bytesValue(R"(["S|1-1"])");
    table->flush();
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].records.empty());
}

TEST_F(CacheServiceTest, ADamagedBatchIsReportedSkippedAndLeftInPlace) {
    auto table = platform::KeyValueStore::open(CacheService::KEY_TABLE_STORE);
    table->data()["S"] = platform::KeyValueStore::bytesValue(R"(["S|1-1","S|1-2"])");
    auto bad = platform::KeyValueStore::open("S|1-1");
    // The first record is well formed but the array is not. The whole batch is skipped, so record
    // 1 must not be handed out on its own.
    bad->data()["payload"] = platform::KeyValueStore::bytesValue("[{\"n\":1}, oops");
    auto good = platform::KeyValueStore::open("S|1-2");
    good->data()["payload"] = platform::KeyValueStore::bytesValue(R"([{"n":2}])");
    auto handed = read("S");
    ASSERT_EQ(handed.size(), 2u); // the good one and the current one
    EXPECT_EQ(values(handed[0].records), std::vector<int>{2});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("S|1-1"), std::string::npos);
    EXPECT_TRUE(bad->data().contains("payload"));
    read("S");
    // The second read meets the same damaged payload, still in place, without adding another
    // error.
    EXPECT_EQ(errors.size(), 1u); // reported once
}

TEST_F(CacheServiceTest, ADamagedNameListIsReportedAndTheStoreStartsEmpty) {
    auto table = platform::KeyValueStore::open(CacheService::KEY_TABLE_STORE);
    table->data()["S"] = platform::KeyValueStore::bytesValue("{not a list");
    service->initStore("S", 100, false);
    // The one name is the freshly started current batch; nothing is salvaged from the damaged
    // list.
    EXPECT_EQ(service->meta("S")->batchKeys.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("batch list of S"), std::string::npos);
}

// The log's batches are written from the frame: they never wait for the device (a stalled
// sync cost a frame 20 to 60 ms on a busy disk), yet land whole and are read after a restart.
// The player's own stores keep waiting for it.
TEST_F(CacheServiceTest, BatchesAreWrittenWholeWithoutWaitingForTheDevice) {
    // Returning true makes a step fail. Only the two device syncs are hit, so a write that asks
    // for them fails while one that skips them succeeds.
    platform::AtomicFile::setFaultForTests(
        [](const std::string& step, const std::string&) { return step == "sync" || step == "sync folder"; });
    service->initStore("S", 1, false);
    put("S", 1);
    put("S", 2);
    EXPECT_TRUE(errors.empty());
    restart();
    auto handed = read("S");
    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(values(handed[0].records), std::vector<int>{1});
    EXPECT_EQ(values(handed[1].records), std::vector<int>{2});
    auto own = platform::KeyValueStore::open("mobileuser");
    own->data()["cash"] = 5;
    // An ordinary store does ask for the sync, so the same fault makes its flush fail. This also
    // proves that the fault was active during the batch writes above.
    EXPECT_FALSE(own->flush());
    // The fault is set on the class, not on this test, and would otherwise reach whatever writes
    // next.
    platform::AtomicFile::resetForTests();
}

TEST_F(CacheServiceTest, AFailedWriteKeepsTheRecordsAndIsRetriedAtDeactivation) {
    std::map<std::string, std::shared_ptr<platform::MemoryKeyValueStore>> stores;
    // Must be in place before initStore(), so that the stores opened from here on are memory
    // stores that the test can find by name in `stores`.
    platform::KeyValueStore::setFactory([&](const std::string& name) {
        auto s = std::make_shared<platform::MemoryKeyValueStore>(name);
        stores[name] = s;
        return s;
    });
    service->initStore("S", 1, false);
    std::string first = service->meta("S")->currentKey;
    platform::KeyValueStore::open(first); // made now so it can be told to fail
    // The factory files each store under its file-safe name, so the look-up needs the same
    // conversion. The reference stays valid while more stores are created, because a std::map does
    // not move its elements.
    auto& batch = stores.at(platform::Storage::safeName(first));
    batch->failFlush = true;
    put("S", 1);
    EXPECT_FALSE(errors.empty());
    auto handed = read("S");
    ASSERT_FALSE(handed.empty());
    // The failed flush didn't cost the record: the read still delivers it.
    EXPECT_EQ(values(handed[0].records), std::vector<int>{1});
    batch->failFlush = false;
    platform::AppEvents::instance().deactivate();
    // `flushed` holds what a successful flush wrote, so the payload appears there only after the
    // retry.
    EXPECT_TRUE(batch->flushed.contains("payload"));
}

} // namespace
