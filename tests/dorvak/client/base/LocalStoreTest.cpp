#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"

using namespace dorvak;
using Json = nlohmann::ordered_json;

class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::KeyValueStore::setFactory(
            [this](const std::string& name) -> std::shared_ptr<platform::KeyValueStore> {
                if (failOpen) return nullptr;
                backing = std::make_shared<platform::MemoryKeyValueStore>(name);
                return backing;
            });
        DebugLog::setSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        platform::KeyValueStore::resetForTests();
        DebugLog::resetForTests();
    }
    bool failOpen = false;
    std::shared_ptr<platform::MemoryKeyValueStore> backing;
    std::vector<std::string> lines;
};

TEST_F(LocalStoreTest, BothStoresHandOutCopies) {
    const Json record = {{"value", platform::KeyValueStore::bytesValue(std::string("\0\x01\xff", 3))},
                         {"header", {{"md5", "x"}}}};
    InMemoryLocalStore mem;
    PersistentLocalStore disk("dorvak-1001");
    for (ILocalStorage* s : std::initializer_list<ILocalStorage*>{&mem, &disk}) {
        Json v = record;
        s->set("t:c1", v);
        v["header"] = "changed"; // the store kept its own copy
        auto got = s->get("t:c1");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, record);
        EXPECT_EQ(platform::KeyValueStore::bytesOf((*got)["value"]), std::string("\0\x01\xff", 3));
        (*got)["header"] = "changed too";
        EXPECT_EQ(s->get("t:c1"), record);
        s->set("t:latest", "c1");
        s->unset("t:latest");
        s->unset("never there");
        EXPECT_EQ(s->get("t:latest"), std::nullopt);
        s->sync();
        s->clear();
        EXPECT_EQ(s->get("t:c1"), std::nullopt);
    }
}

TEST_F(LocalStoreTest, PersistentStoreWritesThroughOnSync) {
    PersistentLocalStore disk("dorvak-1001");
    ASSERT_TRUE(backing);
    EXPECT_EQ(backing->name(), "dorvak-1001");
    disk.set("t:pristine", "c1");
    EXPECT_EQ(backing->flushCount, 0);
    EXPECT_TRUE(disk.sync().ok);
    EXPECT_EQ(backing->flushCount, 1);
    EXPECT_EQ(backing->flushed["t:pristine"], "c1");
    backing->failFlush = true;
    backing->failErrno = EACCES;
    platform::WriteResult failed = disk.sync();
    EXPECT_FALSE(lines.empty());
    // The failure reaches the caller with its cause.
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.fault(), platform::WriteResult::Fault::NoPermission);
}

TEST_F(LocalStoreTest, PersistentStoreThatCannotOpenStaysInert) {
    failOpen = true;
    PersistentLocalStore disk("dorvak-1001");
    EXPECT_FALSE(disk.isOpen());
    disk.set("k", 1);
    EXPECT_EQ(disk.get("k"), std::nullopt);
    disk.unset("k");
    EXPECT_FALSE(disk.sync().ok) << "nothing was kept";
    disk.clear();
    EXPECT_FALSE(lines.empty());
}
