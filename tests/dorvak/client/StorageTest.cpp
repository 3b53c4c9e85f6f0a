#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/DorvakError.h"
#include "dorvak/client/Storage.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"

using namespace dorvak;
using namespace dorvak::test;

namespace {

struct Got {
    int calls = 0;
    Json status;
    std::optional<BlobsResult> blobs;
    std::optional<CasResult> cas;
};

Json blobRecord(const std::string& cas, const std::string& value, const Json& header = Json{{"md5", "h"}}) {
    return Json{{"error", 0}, {"blob64", platform::base64Encode(value)}, {"CAS", cas}, {"header", header}};
}

} // namespace

class StorageTest : public ClientFixture {
protected:
    Storage& storage() { return root->storageService(); }

    void read(const std::vector<std::string>& types = {"mobileuser"}) {
        lastRead = Got();
        storage().getUserBlobs(types, [this](const Json& s, const std::optional<BlobsResult>& r) {
            ++lastRead.calls;
            lastRead.status = s;
            lastRead.blobs = r;
        });
    }
    // Reads and answers with one server version.
    void readVersion(const std::string& cas, const std::string& value) {
        read();
        answer(Json{{"error", 0}, {"blobs", {{"mobileuser", blobRecord(cas, value)}}}});
    }
    void save(const std::string& blob, std::optional<std::string> cas, IStorage::MergeCallback merge = nullptr) {
        lastSave = Got();
        storage().saveUserBlob(
            "mobileuser", blob, std::move(cas),
            [this](const Json& s, const std::optional<CasResult>& r) {
                ++lastSave.calls;
                lastSave.status = s;
                lastSave.cas = r;
            },
            std::move(merge));
    }
    std::optional<std::string> record(const std::string& key) {
        auto v = cache->get(key);
        if (!v) return std::nullopt;
        return v->is_string() ? v->get<std::string>() : platform::writeJson(*v);
    }
    std::optional<std::string> copyValue(const std::string& cas) {
        auto v = cache->get("mobileuser:" + cas);
        if (!v) return std::nullopt;
        return platform::KeyValueStore::bytesOf((*v)["value"]);
    }

    Got lastRead;
    Got lastSave;
};

TEST_F(StorageTest, FirstReadRecordsTheCopyAndBothRecords) {
    read({"mobileuser", "other"});
    EXPECT_EQ(last().url, "https://dv.example/user.blob.get.php/mobileuser%2Cother");
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.get");
    answer(Json{{"error", 0},
                {"blobs",
                 {{"mobileuser", blobRecord("c1", "{\"a\":1}", Json{{"md5", "m"}, {"mtime", 5}})},
                  {"other", {{"error", 404}}}}}});
    ASSERT_EQ(lastRead.calls, 1);
    EXPECT_EQ(lastRead.status, (Json{{"error", 0}}));
    ASSERT_TRUE(lastRead.blobs && lastRead.blobs->blobs);
    const BlobMap& m = *lastRead.blobs->blobs;
    EXPECT_EQ(m.at("mobileuser").cas, "c1");
    EXPECT_EQ(m.at("mobileuser").value, "{\"a\":1}");
    EXPECT_EQ(m.at("mobileuser").header, (Json{{"md5", "m"}, {"mtime", 5}}));
    EXPECT_EQ(m.at("other").error, 404);
    EXPECT_FALSE(m.at("other").cas || m.at("other").value);
    EXPECT_EQ(record("mobileuser:pristine"), "c1");
    EXPECT_EQ(record("mobileuser:latest"), "c1");
    EXPECT_EQ(copyValue("c1"), "{\"a\":1}");
    EXPECT_EQ(cache->size(), 3u); // nothing for "other"
}

TEST_F(StorageTest, ReadOfANewerVersionMovesOnlyTheLatestRecord) {
    readVersion("c1", "one");
    readVersion("c2", "two");
    EXPECT_EQ(record("mobileuser:pristine"), "c1");
    EXPECT_EQ(record("mobileuser:latest"), "c2");
    EXPECT_EQ(copyValue("c1"), "one");
    EXPECT_EQ(copyValue("c2"), "two");
    readVersion("c3", "three");
    EXPECT_EQ(copyValue("c2"), std::nullopt); // no record names it any more
    EXPECT_EQ(cache->size(), 4u);
}

TEST_F(StorageTest, ReadErrorsAndFailures) {
    read();
    answer(Json{{"error", 403}});
    EXPECT_EQ(lastRead.status["error"], 403);
    EXPECT_FALSE(lastRead.blobs.has_value());
    read();
    http->fail(lastId(), "down");
    pump();
    EXPECT_EQ(lastRead.status["error"], 1);
    ASSERT_TRUE(lastRead.blobs.has_value());
    EXPECT_FALSE(lastRead.blobs->blobs.has_value());
    read({"a", "b"});
    answer(Json{{"error", 0},
                {"blobs", {{"a", blobRecord("c1", "x")}, {"b", {{"error", 0}, {"blob64", "%%%"}, {"CAS", "c9"}}}}}});
    EXPECT_EQ(lastRead.status["error"], 1);
    EXPECT_EQ(lastRead.blobs->blobs->size(), 1u); // the entries made before the bad one
    read();
    answer(Json{{"error", 0}}); // no "blobs"
    EXPECT_EQ(lastRead.status["error"], 0);
    EXPECT_TRUE(lastRead.blobs->blobs->empty());
    EXPECT_EQ(cache->get("b:c9"), std::nullopt);
}

TEST_F(StorageTest, SaveSendsTheBaseVersionAndRecordsTheNewOne) {
    readVersion("c1", "one");
    save("two", "c1+dirty");
    EXPECT_EQ(last().url, "https://dv.example/user.blob.set.php/mobileuser");
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.set");
    EXPECT_EQ(header(last(), "If-Match"), "c1");
    EXPECT_EQ(plainBody(last()), "two");
    answer(Json{{"error", 0}, {"CAS", "c2"}});
    EXPECT_EQ(lastSave.status, (Json{{"error", 0}}));
    EXPECT_EQ(lastSave.cas->cas, "c2");
    EXPECT_EQ(record("mobileuser:pristine"), "c2");
    EXPECT_EQ(record("mobileuser:latest"), "c2");
    EXPECT_EQ(copyValue("c2"), "two");
    auto copy = cache->get("mobileuser:c2");
    EXPECT_EQ((*copy)["header"], (Json{{"md5", platform::md5Hex("two")}, {"mtime", clock->wallMs() / 1000}}));
    EXPECT_EQ(copyValue("c1"), std::nullopt);
    save("three", std::nullopt);
    EXPECT_EQ(header(last(), "If-Match"), std::nullopt);
}

TEST_F(StorageTest, RepeatedSavesDoNotGrowTheStore) {
    readVersion("c0", "start");
    std::string cas = "c0";
    for (int i = 1; i <= 20; ++i) {
        save("blob " + std::to_string(i), cas);
        cas = "c" + std::to_string(i);
        answer(Json{{"error", 0}, {"CAS", cas}});
        ASSERT_EQ(lastSave.cas->cas, cas);
    }
    EXPECT_EQ(cache->size(), 3u); // pristine, latest and the one copy they name
    EXPECT_EQ(copyValue("c20"), "blob 20");
}

TEST_F(StorageTest, ConflictOrAnswerWithoutCodeStartsTheTypeAfresh) {
    // Of a conflict, only the device's own copy stays (until the game's copy on the server's
    // version is kept); a copy never kept on the device (another account's) leaves nothing.
    const struct {
        Json env;
        bool keptHere;
        std::optional<std::string> left;
    } cases[] = {{Json{{"error", 409}}, true, "two"},
                 {Json{{"error", 409}}, false, std::nullopt},
                 {Json{{"CAS", "c2"}}, true, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::writeJson(c.env) + (c.keptHere ? " kept here" : " never kept here"));
        cache->clear();
        http->clear();
        root = Dorvak::create(); // a client of its own for each case
        root->setHttpClient(http);
        ASSERT_TRUE(root->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}}));
        root->setLocalstore(cache);
        root->authService().setAuthorization(makeToken("1001"));
        readVersion("c1", "one");
        if (c.keptHere) {
            ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "two", "c1").ok);
        }
        save("two", "c1");
        answer(c.env);
        EXPECT_NE(lastSave.status["error"], 0);
        EXPECT_FALSE(lastSave.cas.has_value());
        EXPECT_EQ(cache->size(), c.left ? 1u : 0u);
        EXPECT_EQ(copyValue("unsettled"), c.left);
    }
    readVersion("c5", "five"); // the next read sets both records again
    EXPECT_EQ(record("mobileuser:pristine"), "c5");
    EXPECT_EQ(record("mobileuser:latest"), "c5");
}

// A save that failed for another reason may still be wanted (or even stored): its bytes stay
// as the dirty copy on their base, and the next read answers them.
TEST_F(StorageTest, OtherFailedSavesKeepTheirDirtyCopy) {
    for (const Json& env : {Json{{"error", 500}}, Json{{"error", 403}}, Json{{"error", 0}, {"CAS", "latest"}}}) {
        SCOPED_TRACE(platform::writeJson(env));
        cache->clear();
        readVersion("c1", "one");
        save("two", "c1");
        EXPECT_EQ(copyValue("c1+dirty"), "two") << "kept before it was sent";
        answer(env);
        EXPECT_NE(lastSave.status["error"], 0);
        EXPECT_EQ(record("mobileuser:pristine"), "c1");
        EXPECT_EQ(copyValue("c1+dirty"), "two");
        // ... and so does the note of what was sent, in case the server stored it.
        EXPECT_EQ(record("mobileuser:c1+sent"), platform::md5Hex("two"));
        EXPECT_EQ(cache->size(), 5u);
    }
}

TEST_F(StorageTest, FailedSaveAfterANewerReadLeavesNoCopyBehind) {
    readVersion("c1", "one");
    readVersion("c2", "two"); // pristine c1, latest c2
    ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "mine", "c2").ok);
    save("mine", "c2");
    answer(Json{{"error", 409}});
    EXPECT_EQ(lastSave.status["error"], 409);
    EXPECT_EQ(cache->size(), 1u); // the copy of c1 is named by nothing any more
    EXPECT_EQ(copyValue("unsettled"), "mine");
    readVersion("c3", "three");
    save("next", "c3");
    answer(Json{{"error", 0}, {"CAS", "c4"}});
    EXPECT_EQ(cache->size(), 3u);
}

TEST_F(StorageTest, FailedSaveKeepsTheNewestLocalChange) {
    readVersion("c1", "one");
    root->setOffline(true);
    save("local", "c1"); // dirty copy on c1
    root->setOffline(false);
    readVersion("c2", "two"); // pristine stays c1
    save("mine", "c2");       // the newer change now rests on c2 and replaces the one on c1
    answer(Json{{"error", 500}});
    EXPECT_EQ(copyValue("c1"), std::nullopt);
    EXPECT_EQ(copyValue("c1+dirty"), std::nullopt);
    EXPECT_EQ(copyValue("c2+dirty"), "mine");
    EXPECT_EQ(record("mobileuser:pristine"), "c2");
}

TEST_F(StorageTest, SaveRequestFailureChangesNothing) {
    readVersion("c1", "one");
    save("two", "c1");
    http->fail(lastId(), "down");
    pump();
    EXPECT_EQ(lastSave.status["error"], 1);
    EXPECT_FALSE(lastSave.cas.has_value());
    EXPECT_EQ(record("mobileuser:pristine"), "c1");
    EXPECT_EQ(copyValue("c1"), "one");
}

TEST_F(StorageTest, ConflictWithAMergeCallbackHandsOverBothCopies) {
    readVersion("c1", "base");
    int merges = 0;
    std::vector<std::string> args;
    save("mine", "c1",
         [&](const std::string& base, const std::string& blob, const std::string& latest, const std::string& cas) {
             ++merges;
             args = {base, blob, latest, cas};
         });
    answer(Json{{"error", 409}});
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.get"); // read again
    answer(Json{{"error", 0}, {"blobs", {{"mobileuser", blobRecord("c2", "theirs")}}}});
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(args, (std::vector<std::string>{"base", "mine", "theirs", "c2"}));
    EXPECT_EQ(lastSave.calls, 0);
    EXPECT_EQ(record("mobileuser:pristine"), "c1");
    EXPECT_EQ(record("mobileuser:latest"), "c2");
}

TEST_F(StorageTest, ConflictWhoseReadFindsThePristineVersionEndsInConflict) {
    readVersion("c1", "base");
    int merges = 0;
    save("mine", "c1", [&](auto&&...) { ++merges; });
    answer(Json{{"error", 409}});
    answer(Json{{"error", 0}, {"blobs", {{"mobileuser", blobRecord("c1", "base")}}}});
    EXPECT_EQ(merges, 0);
    EXPECT_EQ(lastSave.calls, 1);
    EXPECT_EQ(lastSave.status["error"], 409);
}

TEST_F(StorageTest, PatchIsSentOnlyWhenAllowedAndShorter) {
    std::string base;
    for (int i = 0; i < 80; ++i)
        base += "{\"level\":" + std::to_string(i) + ",\"score\":" + std::to_string(1000 + i) + "},";
    std::string changed = base;
    changed.replace(500, 4, "9999");
    readVersion("c1", base);
    save(changed, "c1");
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.set"); // "qcdiff" not set
    answer(Json{{"error", 0}, {"CAS", "c2"}});

    ASSERT_TRUE(root->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}, {"qcdiff", "true"}}));
    std::string again = changed;
    again.replace(900, 3, "abc");
    save(again, "c2");
    EXPECT_EQ(last().url, "https://dv.example/user.blob.patch.php/mobileuser");
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.patch");
    EXPECT_EQ(header(last(), "If-Match"), "c2");
    EXPECT_EQ(header(last(), "X-Blob-Checksum"), platform::md5Hex(again));
    const std::string patch = plainBody(last());
    EXPECT_LT(patch.size(), again.size());
    auto applied = PatchApplier::apply(changed, patch);
    ASSERT_TRUE(applied.ok) << applied.error;
    EXPECT_EQ(applied.blob, again);
    answer(Json{{"error", 0}, {"CAS", "c3"}});
    EXPECT_EQ(copyValue("c3"), again); // the cache keeps the blob, not the patch

    save("tiny", "c3"); // a patch would be longer than the blob
    EXPECT_EQ(header(last(), "X-Operation"), "user.blob.set");
    EXPECT_EQ(plainBody(last()), "tiny");
}

TEST_F(StorageTest, OfflineSavesAndReads) {
    readVersion("c1", "one");
    root->setOffline(true);
    const size_t sent = http->requests().size();
    save("local", "c1");
    EXPECT_EQ(lastSave.calls, 1); // at once
    EXPECT_EQ(lastSave.cas->cas, "c1+dirty");
    Got g;
    storage().getUserBlobs({"mobileuser", "unknown"}, [&](const Json& s, const std::optional<BlobsResult>& r) {
        g.status = s;
        g.blobs = r;
        ++g.calls;
    });
    ASSERT_EQ(g.calls, 1);
    const BlobMap& m = *g.blobs->blobs;
    EXPECT_EQ(m.at("mobileuser").cas, "c1+dirty");
    EXPECT_EQ(m.at("mobileuser").value, "local");
    EXPECT_EQ(m.at("unknown").error, 101);
    EXPECT_EQ(m.at("unknown").errorMessage, "no copy available locally");
    save("other", "c7");
    EXPECT_EQ(lastSave.status["error"], 409);
    ASSERT_TRUE(lastSave.cas.has_value());
    EXPECT_FALSE(lastSave.cas->cas.has_value());
    EXPECT_EQ(http->requests().size(), sent);

    // Back online: a read returns the local change while its base is still the pristine version.
    root->setOffline(false);
    readVersion("c2", "two");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, "c1+dirty");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "local");
    // A save on that base succeeds and the dirty copy goes.
    save("merged", "c1+dirty");
    answer(Json{{"error", 0}, {"CAS", "c3"}});
    EXPECT_EQ(cache->get("mobileuser:c1+dirty"), std::nullopt);
    EXPECT_EQ(cache->size(), 3u);
}

TEST_F(StorageTest, OfflineSaveOnTheLatestVersionMovesTheBase) {
    readVersion("c1", "one");
    readVersion("c2", "two");
    root->setOffline(true);
    save("local", "c2");
    EXPECT_EQ(lastSave.cas->cas, "c2+dirty");
    EXPECT_EQ(record("mobileuser:pristine"), "c2");
    EXPECT_EQ(copyValue("c1"), std::nullopt);
    auto dirty = cache->get("mobileuser:c2+dirty");
    ASSERT_TRUE(dirty.has_value());
    EXPECT_EQ(platform::KeyValueStore::bytesOf((*dirty)["value"]), "local");
}

TEST_F(StorageTest, BatchSaveReportsEveryTypeOnce) {
    int calls = 0;
    BlobMap got;
    storage().saveUserBlobs({{"a", BlobSave{"ca", "blob a"}}, {"b", BlobSave{std::nullopt, "blob b"}}},
                            [&](const Json& s, const BlobMap& m) {
                                ++calls;
                                EXPECT_EQ(s["error"], 0);
                                got = m;
                            });
    ASSERT_EQ(http->pending().size(), 2u);
    const auto* ra = http->request(http->pending()[0]);
    EXPECT_EQ(ra->url, "https://dv.example/user.blob.set.php/a");
    EXPECT_EQ(header(*ra, "If-Match"), "ca");
    EXPECT_EQ(header(*http->request(http->pending()[1]), "If-Match"), std::nullopt);
    answerId(http->pending()[1], Json{{"error", 409}});
    EXPECT_EQ(calls, 0);
    answerId(http->pending()[0], Json{{"error", 0}, {"CAS", "ca2"}});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.at("a").cas, "ca2");
    EXPECT_EQ(got.at("a").error, 0);
    EXPECT_EQ(got.at("b").cas, std::nullopt);
    EXPECT_EQ(got.at("b").error, 409);
}

TEST_F(StorageTest, MultisetSendsOneJsonBody) {
    Json status, cas;
    storage().multisetUserBlobs({{"a", BlobSave{"c1", "xy"}}}, [&](const Json& s, const Json& c) {
        status = s;
        cas = c;
    });
    EXPECT_EQ(last().url, "https://dv.example/user.blob.mset.php/");
    EXPECT_EQ(jsonBody(last()), (Json{{"a", {{"blob64", "eHk="}, {"cas", "c1"}}}}));
    answer(Json{{"error", 0}, {"CAS", {{"a", "c2"}}}});
    EXPECT_EQ(status["error"], 0);
    EXPECT_EQ(cas, (Json{{"a", "c2"}}));
}

TEST_F(StorageTest, WithoutATokenRequestsCannotBeMade) {
    auto fresh = Dorvak::create();
    fresh->setHttpClient(http);
    fresh->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}});
    fresh->setLocalstore(std::make_shared<InMemoryLocalStore>());
    EXPECT_THROW(fresh->storage()->getUserBlobs({"mobileuser"}, nullptr), DorvakError);
    EXPECT_TRUE(sawDebug("error while fetching blobs"));
    EXPECT_THROW(fresh->storage()->saveUserBlob("mobileuser", "x", std::nullopt, nullptr), DorvakError);
    EXPECT_TRUE(sawDebug("exception occurred"));
    EXPECT_TRUE(http->requests().empty());
}

// A local change kept without a request is what the next read answers, online or offline, on
// the version it rests on, until a save of it is answered; unchanged bytes write nothing new.
TEST_F(StorageTest, AKeptLocalCopyIsAnsweredByTheNextReadUntilItsSaveIsAnswered) {
    readVersion("c1", "one");
    const size_t sent = http->requests().size();
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "mine", "c1").ok);
    EXPECT_EQ(http->requests().size(), sent) << "no request";
    EXPECT_EQ(copyValue("c1+dirty"), "mine");
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "one", "c1").ok) << "back to the server's bytes";
    EXPECT_EQ(copyValue("c1+dirty"), "one");
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "mine", "c1+dirty").ok);
    readVersion("c1", "one");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, "c1+dirty");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "mine");
    root->setOffline(true);
    read();
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "mine");
    root->setOffline(false);
    save("mine", "c1+dirty");
    answer(Json{{"error", 0}, {"CAS", "c2"}});
    EXPECT_EQ(copyValue("c1+dirty"), std::nullopt);
    EXPECT_EQ(copyValue("c2+dirty"), std::nullopt);
    EXPECT_EQ(cache->size(), 3u);

    // A player the server has no blob of yet: the change rests on no version.
    cache->clear();
    read();
    answer(Json{{"error", 0}, {"blobs", {{"mobileuser", {{"error", 404}}}}}});
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "first", std::nullopt).ok);
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "first again", "null+dirty").ok);
    read();
    answer(Json{{"error", 0}, {"blobs", {{"mobileuser", {{"error", 404}}}}}});
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, "null+dirty");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "first again");
}

// A change kept while an older save was on its way is newer than what that save stored: it
// moves onto the new version instead of going with the old dirty copy.
TEST_F(StorageTest, ASaveAnsweredAfterANewerLocalChangeKeepsThatChangeOnTheNewVersion) {
    readVersion("c1", "one");
    save("two", "c1");
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "three", "c1").ok);
    answer(Json{{"error", 0}, {"CAS", "c2"}});
    EXPECT_EQ(lastSave.cas->cas, "c2");
    EXPECT_EQ(copyValue("c2"), "two");
    EXPECT_EQ(copyValue("c2+dirty"), "three");
    EXPECT_EQ(copyValue("c1+dirty"), std::nullopt);
    readVersion("c2", "two");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, "c2+dirty");
    EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "three");
}

// On a disk that refuses the write, keeping a copy and an offline save fail with the cause, and
// what the disk held stays whole; with space again the same bytes are written after all.
TEST_F(StorageTest, AWriteTheDiskRefusesIsAFailureAndKeepsTheOlderCopy) {
    auto disk = std::make_shared<platform::MemoryKeyValueStore>("dorvak-1001");
    platform::KeyValueStore::setFactory([disk](const std::string&) { return disk; });
    struct Restore {
        ~Restore() { platform::KeyValueStore::resetForTests(); }
    } restore;
    root->setLocalstore(std::make_shared<PersistentLocalStore>("dorvak-1001"));
    readVersion("c1", "one");
    const Json before = disk->flushed;
    ASSERT_TRUE(before.contains("mobileuser:c1"));

    disk->failFlush = true;
    platform::WriteResult kept = storage().keepLocalCopy("mobileuser", "mine", "c1");
    EXPECT_FALSE(kept.ok);
    EXPECT_EQ(kept.fault(), platform::WriteResult::Fault::NoSpace);
    EXPECT_NE(kept.error.find("dorvak-1001"), std::string::npos) << kept.error;
    root->setOffline(true);
    save("offline", "c1");
    EXPECT_EQ(lastSave.status["error"], 30) << "not on the device: not saved";
    EXPECT_FALSE(lastSave.cas && lastSave.cas->cas);
    EXPECT_EQ(disk->flushed, before);

    disk->failFlush = false;
    EXPECT_TRUE(storage().keepLocalCopy("mobileuser", "offline", "c1").ok);
    ASSERT_TRUE(disk->flushed.contains("mobileuser:c1+dirty"));
    EXPECT_EQ(platform::KeyValueStore::bytesOf(disk->flushed["mobileuser:c1+dirty"]["value"]), "offline");
    root->setOffline(false);
}

// Killed while a save was on its way and after a newer change was kept: the next read finds the
// server's version holding the bytes sent (its answer never came), so the newer change rests on
// that version and goes out on it, instead of meeting it in a conflict. Another device's version
// is no such thing.
TEST_F(StorageTest, AReadAfterALostAnswerTakesTheServersVersionForThisDevicesOwn) {
    struct Case {
        const char* what;
        std::optional<std::string> base; // the version the save rested on; none: a new player
        const char* server;              // what the server holds at the next read
        const char* newer;               // a change kept after the save left; null: none
        const char* answered;            // what the read answers
        const char* cas;
        const char* pristine; // the version local changes rest on after it
    } cases[] = {
        {"own save, newer change", "c1", "sent", "newer", "newer", "c2+dirty", "c2"},
        {"own save, nothing newer", "c1", "sent", nullptr, "sent", "c2", "c2"},
        {"own first save, newer change", std::nullopt, "sent", "newer", "newer", "c2+dirty", "c2"},
        {"another device's version", "c1", "theirs", "newer", "newer", "c1+dirty", "c1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache->clear();
        if (c.base) {
            readVersion(*c.base, "one");
        } else {
            read();
            answer(Json{{"error", 0}, {"blobs", {{"mobileuser", {{"error", 404}}}}}});
        }
        ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "sent", c.base).ok);
        save("sent", c.base); // never answered: the game is killed
        if (c.newer) {
            ASSERT_TRUE(storage().keepLocalCopy("mobileuser", c.newer, c.base).ok);
        }
        readVersion("c2", c.server);
        const BlobEntry& e = lastRead.blobs->blobs->at("mobileuser");
        EXPECT_EQ(e.value, c.answered);
        EXPECT_EQ(e.cas, c.cas);
        EXPECT_EQ(record("mobileuser:pristine"), c.pristine);
    }
}

// A change made before the player had any server version (offline from the first start) meets a
// version another device saved meanwhile: the read answers the change on no version, so its
// save ends in the conflict that merges both, whatever the form of the server's version.
TEST_F(StorageTest, AFirstChangeIsAnsweredOverAVersionAnotherDeviceSaved) {
    for (const std::string cas : {"c2", "5f0c2a9e81d4b7736e10ca42"}) {
        SCOPED_TRACE(cas);
        cache->clear();
        root->setOffline(true);
        save("mine", std::nullopt);
        ASSERT_EQ(lastSave.cas->cas, "null+dirty");
        root->setOffline(false);
        readVersion(cas, "theirs");
        const BlobEntry& e = lastRead.blobs->blobs->at("mobileuser");
        EXPECT_EQ(e.cas, "null+dirty");
        EXPECT_EQ(e.value, "mine");
        EXPECT_EQ(record("mobileuser:pristine"), cas);
    }
}

// A save that meets another device's version: the device's newest copy (with a change kept while
// the server's copy is fetched) stays on its disk. The fetch of this run answers the server's
// copy, and once the game keeps its copy on that version nothing else is left; a start after a
// kill before that answers the device's copy on no version, so it meets the server's again.
TEST_F(StorageTest, ADevicesCopyOutlivesAConflictUntilItsRebuildIsKept) {
    const std::string theirs = "5f0c2a9e81d4b7736e10ca42";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed before the rebuild was kept" : "rebuilt");
        cache->clear();
        readVersion("c1", "one");
        ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "mine", "c1").ok);
        save("mine", "c1");
        answer(Json{{"error", 409}, {"errorMessage", "version mismatch"}});
        EXPECT_EQ(copyValue("unsettled"), "mine");
        ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "mine and more", "c1").ok);
        EXPECT_EQ(copyValue("unsettled"), "mine and more");
        if (killed) {
            // The next start: a new client on what the disk holds.
            http->clear();
            root = Dorvak::create();
            root->setHttpClient(http);
            ASSERT_TRUE(root->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}}));
            root->setLocalstore(cache);
            root->authService().setAuthorization(makeToken("1001"));
            readVersion(theirs, "theirs");
            EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, "null+dirty");
            EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "mine and more");
            continue;
        }
        readVersion(theirs, "theirs");
        EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").cas, theirs);
        EXPECT_EQ(lastRead.blobs->blobs->at("mobileuser").value, "theirs");
        ASSERT_TRUE(storage().keepLocalCopy("mobileuser", "both", theirs).ok);
        EXPECT_EQ(copyValue("unsettled"), std::nullopt);
        EXPECT_EQ(copyValue(theirs + "+dirty"), "both");
    }
}
