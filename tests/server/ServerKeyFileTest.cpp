// Key files are written whole or not at all: a failed write leaves neither a key file nor a
// temporary file, so the next start makes a good key instead of reading half of one.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "ServerSecrets.h"
#include "platform/AtomicFile.h"
#include "platform/FullDiskSupport.h"

namespace fs = std::filesystem;
using gameserver::ServerSecrets;

TEST(ServerKeyFile, AFailedWriteLeavesNothingBehindAndTheNextStartMakesAKey) {
    char tmpl[] = "/tmp/pondaro-keyfile-test-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const std::string file = (dir / "db.sqlite.session-key").string();

    int code = fulldisk::run(10, [&] {
        try {
            ServerSecrets::loadOrCreate(file);
            return 1;
        } catch (const std::runtime_error& e) {
            return std::string(e.what()).find(file) != std::string::npos ? 0 : 2;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_empty(dir));

    bool created = false;
    std::string key = ServerSecrets::loadOrCreate(file, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.size(), 64u);
    fs::remove_all(dir);
}
