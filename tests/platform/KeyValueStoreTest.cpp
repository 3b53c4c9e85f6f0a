/*
 * Exercises named record stores: open reduces a name to a safe one and hands out a shared store,
 * the test edits data() in memory, and flush puts it in a JSON file. A simulated restart forgets
 * the open stores so that the next open has to read the file. A failed write shows up both in the
 * result of flush and as a message caught from ErrorHook. Storage, KeyValueStore and ErrorHook
 * hold process-wide state, which the fixture resets before and after each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/ErrorHook.h"
#include "platform/FileKeyValueStore.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/Storage.h"

using namespace platform;
using nlohmann::ordered_json;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::resetForTests();
        KeyValueStore::resetForTests();
        // Captures this, so TearDown has to drop the handler before the fixture is destroyed.
        ErrorHook::setHandler([this](const std::string& source, const std::string& message) {
            errors.push_back(source + ": " + message);
        });
    }
    void TearDown() override {
        ErrorHook::resetForTests();
        KeyValueStore::resetForTests();
        Storage::resetForTests();
    }
    // As after a restart: the open stores are forgotten, the files stay.
    void restart() { KeyValueStore::resetForTests(); }
    // Expects a name already reduced to its safe form, not a raw one with slashes or dots.
    std::string fileOf(const std::string& safe) { return FileKeyValueStore::pathFor(safe); }

    std::vector<std::string> errors;
};

TEST_F(KeyValueStoreTest, EveryKindOfValueSurvivesAReopen) {
    auto store = KeyValueStore::open("records");
    // Refers into the first store. The local pointer keeps that object alive through restart, so
    // the reopened data can be compared with the original.
    auto& d = store->data();
    d["text"] = "héllo \"quoted\"\n";
    d["int"] = 42;
    d["negative"] = -7;
    d["fraction"] = 0.1;
    d["big"] = 1e21;
    d["flag"] = true;
    d["none"] = nullptr;
    // The length is explicit because the first byte is zero. These bytes are not valid UTF-8 and
    // would not survive as plain JSON text, hence the bytesValue wrapper.
    std::string bytes("\x00\x01\xfe\xff", 4);
    d["bytes"] = KeyValueStore::bytesValue(bytes);
    d["list"] = ordered_json::array({1, "two", false});
    d["record"] = {{"z", 1}, {"a", {{"nested", "yes"}}}};
    ASSERT_TRUE(store->flush());

    restart();
    auto again = KeyValueStore::open("records");
    // A different object shows that the data came from the file and not from memory.
    ASSERT_NE(again, store);
    EXPECT_EQ(again->data(), d);
    EXPECT_EQ(again->data()["record"].begin().key(), "z"); // key order kept
    EXPECT_TRUE(KeyValueStore::isBytes(again->data()["bytes"]));
    EXPECT_EQ(KeyValueStore::bytesOf(again->data()["bytes"]), bytes);
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeyValueStoreTest, NothingIsWrittenUntilFlush) {
    auto store = KeyValueStore::open("lazy");
    store->data()["a"] = 1;
    restart();
    EXPECT_TRUE(KeyValueStore::open("lazy")->data().empty());
    EXPECT_FALSE(Storage::exists(fileOf("lazy")));
}

TEST_F(KeyValueStoreTest, OneStorePerSafeNameWhileOpen) {
    // Slash, dot, dot and slash each become one underscore, which gives the four in
    // friends____cache. Raw names that reduce alike therefore share one store and its data.
    auto a = KeyValueStore::open("friends/../cache");
    auto b = KeyValueStore::open("friends/../cache");
    auto c = KeyValueStore::open("friends____cache");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c); // both reduce to the same file name
    EXPECT_EQ(a->name(), "friends____cache");
    EXPECT_EQ(fileOf(a->name()), Storage::storageDir() + "/stores/friends____cache.json");
    a->data()["x"] = 1;
    EXPECT_TRUE(a->flush());
    EXPECT_TRUE(Storage::exists(fileOf("friends____cache")));
}

TEST_F(KeyValueStoreTest, ADamagedFileIsReportedKeptAsideAndTheStoreOpensEmpty) {
    struct Case {
        const char* content;
        const char* why;
    } cases[] = {
        {"{\"a\": 1", "cut short"},
        {"[1, 2]", "not a record"},
        {"", "empty"},
        {"{\"a\": 1} trailing", "something after the value"},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        errors.clear();
        // A new name per case (damaged0, damaged1 and so on) keeps a case from meeting the open
        // store or the .corrupt copy of the one before.
        const std::string name = "damaged" + std::to_string(n++);
        ASSERT_TRUE(Storage::writeFileAtomic(fileOf(name), c.content));
        auto store = KeyValueStore::open(name);
        EXPECT_TRUE(store->data().empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(fileOf(name)), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
        EXPECT_EQ(Storage::readFile(fileOf(name) + ".corrupt"), c.content);

        // Saving again does not touch the damaged copy.
        store->data()["fresh"] = true;
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(Storage::readFile(fileOf(name) + ".corrupt"), c.content);
    }
}

// A name already taken is not overwritten: the first damage holds .corrupt, so the second goes to
// .corrupt.1 and both contents stay recoverable.
TEST_F(KeyValueStoreTest, ASecondDamageKeepsTheFirstCopyToo) {
    ASSERT_TRUE(Storage::writeFileAtomic(fileOf("twice"), "first damage"));
    KeyValueStore::open("twice");
    restart();
    ASSERT_TRUE(Storage::writeFileAtomic(fileOf("twice"), "second damage"));
    KeyValueStore::open("twice");
    EXPECT_EQ(Storage::readFile(fileOf("twice") + ".corrupt"), "first damage");
    EXPECT_EQ(Storage::readFile(fileOf("twice") + ".corrupt.1"), "second damage");
}

TEST_F(KeyValueStoreTest, AFailedFlushKeepsTheOldFileAndSaysSo) {
    auto store = KeyValueStore::open("settings");
    store->data()["sound"] = 1;
    ASSERT_TRUE(store->flush());
    store->data()["sound"] = 0;
    // Returning true makes the step fail. Without the rename the new content does not replace the
    // old file, which is why the reopened store still reads 1.
    Storage::setWriteFaultForTests([](const std::string& step, const std::string&) { return step == "rename"; });
    EXPECT_FALSE(store->flush());
    Storage::setWriteFaultForTests(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings"), std::string::npos);
    // The caller learns it too, with the cause.
    EXPECT_FALSE(store->lastFlush().ok);
    EXPECT_EQ(store->lastFlush().errorNumber, EIO);
    EXPECT_NE(store->lastFlush().error.find(fileOf("settings")), std::string::npos) << store->lastFlush().error;
    restart();
    EXPECT_EQ(KeyValueStore::open("settings")->data()["sound"], 1);
}

// The game flushes after every change it shows: a flush of what the file holds writes nothing,
// and the first one after a failed write of the same content writes it.
TEST_F(KeyValueStoreTest, AFlushOfUnchangedContentWritesNothing) {
    auto store = KeyValueStore::open("dorvak-1");
    store->data()["k"] = 1;
    ASSERT_TRUE(store->flush());
    int writes = 0;
    // Serves as a counter here: returning false lets the step go ahead.
    Storage::setWriteFaultForTests([&writes](const std::string& step, const std::string&) {
        if (step == "write") ++writes;
        return false;
    });
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(writes, 0);
    store->data()["k"] = 2;
    Storage::setWriteFaultForTests([](const std::string& step, const std::string&) { return step == "write"; });
    // Content may count as saved only once its write has succeeded. If the store remembered k = 2
    // before this failure, the next flush would be skipped and the reopened store would read 1.
    EXPECT_FALSE(store->flush());
    Storage::setWriteFaultForTests(nullptr);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->lastFlush().ok);
    restart();
    EXPECT_EQ(KeyValueStore::open("dorvak-1")->data()["k"], 2);
}

TEST_F(KeyValueStoreTest, ClearEmptiesAndRemovesTheFile) {
    auto store = KeyValueStore::open("gone");
    store->data()["a"] = 1;
    ASSERT_TRUE(store->flush());
    // Removes the file at once, with no flush needed.
    store->clear();
    EXPECT_TRUE(store->data().empty());
    EXPECT_FALSE(Storage::exists(fileOf("gone")));
}

// An empty result covers both a value that is no bytes record and one whose base64 is broken, so
// it does not tell a caller which it was. A second key beside $bytes makes the record an ordinary
// one, even though AA== is valid base64.
TEST_F(KeyValueStoreTest, BytesOfAnythingElseIsEmpty) {
    EXPECT_EQ(KeyValueStore::bytesOf(ordered_json("text")), "");
    EXPECT_EQ(KeyValueStore::bytesOf(ordered_json{{"$bytes", "!!not base64!!"}}), "");
    EXPECT_FALSE(KeyValueStore::isBytes(ordered_json{{"$bytes", "AA=="}, {"other", 1}}));
}

TEST_F(KeyValueStoreTest, AFactoryPutsTestStoresBehindOpen) {
    std::vector<std::shared_ptr<MemoryKeyValueStore>> made;
    // Runs once for the two opens of the same name, so made[0] is the very object behind s.
    KeyValueStore::setFactory([&](const std::string& safe) {
        made.push_back(std::make_shared<MemoryKeyValueStore>(safe));
        return made.back();
    });
    auto s = KeyValueStore::open("mem store");
    EXPECT_EQ(s, KeyValueStore::open("mem store"));
    ASSERT_EQ(made.size(), 1u);
    s->data()["k"] = "v";
    EXPECT_TRUE(s->flush());
    made[0]->failFlush = true;
    EXPECT_FALSE(s->flush());
    // The count includes the flush that failed.
    EXPECT_EQ(made[0]->flushCount, 2);
    EXPECT_EQ(made[0]->flushed["k"], "v");
    EXPECT_FALSE(std::filesystem::exists(Storage::storageDir() + "/stores"));
}
