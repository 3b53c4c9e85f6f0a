/*
 * Checks that a file is replaced whole or left as it was when a step of the write fails. A write
 * passes through a temporary file in the steps write, sync, close, rename and sync folder. The
 * tests install a hook that is asked about each step and can make it fail, then look at the
 * target's content, the error text and any temporary files left behind. The files live in the
 * Storage folder, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/FullDiskSupport.h"
#include "platform/Storage.h"

using namespace platform;
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { Storage::resetForTests(); }
    void TearDown() override { Storage::resetForTests(); }
    std::string dir() const { return Storage::storageDir(); }
    // A missing file reads as "<missing>", so a comparison fails with clear text instead of
    // dereferencing an empty optional.
    std::string read(const std::string& p) const { return Storage::readFile(p).value_or("<missing>"); }
    // Searches subfolders too, since some targets lie in nested folders. It recognises a temporary
    // file by ".tmp-" in its name, so a change to that naming must be made here as well or the
    // count would stay at zero.
    int leftoverTemps() const {
        int n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir()))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
        return n;
    }
    static int modeOf(const std::string& p) {
        struct stat st {};
        // The mask drops the file type bits, so a regular file compares as 0600 and not 0100600.
        // -1 matches no mode and marks a failed stat.
        return ::stat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
};

TEST_F(AtomicFileTest, ReplacesTheTargetKeepingItsPermissions) {
    // Neither a nor b exists yet; with the default options the write creates them.
    const std::string p = dir() + "/a/b/settings.json";
    ASSERT_TRUE(AtomicFile::write(p, "one"));
    ::chmod(p.c_str(), 0600);
    // The explicit length keeps the zero byte. Built from the literal alone, the string would end
    // after "t".
    ASSERT_TRUE(AtomicFile::write(p, std::string("t\0o", 3)));
    EXPECT_EQ(read(p), std::string("t\0o", 3));
    EXPECT_EQ(modeOf(p), 0600);
    AtomicFile::Options o;
    // A mode given in the options wins over the one the old file has: 0600 becomes 0640.
    o.mode = 0640;
    ASSERT_TRUE(AtomicFile::write(p, "three", o, nullptr));
    EXPECT_EQ(modeOf(p), 0640);
    EXPECT_EQ(leftoverTemps(), 0);
}

TEST_F(AtomicFileTest, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    const std::string p = dir() + "/save.bin";
    ASSERT_TRUE(AtomicFile::write(p, "old"));
    for (const char* step : {"write", "sync", "close", "rename"}) {
        SCOPED_TRACE(step);
        // Returning true makes the named step fail; the others go ahead.
        AtomicFile::setFaultForTests([&](const std::string& s, const std::string&) { return s == step; });
        std::string error;
        EXPECT_FALSE(AtomicFile::write(p, "new", &error));
        EXPECT_NE(error.find(p), std::string::npos) << error;
        // The step name with its colon shows that the error comes from the step made to fail, not
        // from another one.
        EXPECT_NE(error.find(std::string(step) + ": "), std::string::npos) << error;
        EXPECT_EQ(read(p), "old");
        EXPECT_EQ(leftoverTemps(), 0);
    }
    // Past the rename the new bytes are in place, but the caller still hears that they may not
    // survive a power cut.
    AtomicFile::setFaultForTests([](const std::string& s, const std::string&) { return s == "sync folder"; });
    std::string error;
    EXPECT_FALSE(AtomicFile::write(p, "new", &error));
    EXPECT_NE(error.find("sync folder"), std::string::npos) << error;
    EXPECT_EQ(leftoverTemps(), 0);
}

// Without the sync the file is still replaced whole or not at all; only the waits for the
// device are left out.
TEST_F(AtomicFileTest, WithoutTheSyncAFileIsStillReplacedWholeOrNotAtAll) {
    const std::string p = dir() + "/logs/batch.json";
    AtomicFile::Options o;
    o.sync = false;
    // Records the steps the hook is asked about. The exact comparison below proves that both
    // "sync" and "sync folder" are skipped, and that the order holds.
    std::vector<std::string> asked;
    AtomicFile::setFaultForTests([&](const std::string& s, const std::string&) {
        asked.push_back(s);
        return false;
    });
    ASSERT_TRUE(AtomicFile::write(p, "old", o, nullptr));
    EXPECT_EQ(asked, (std::vector<std::string>{"write", "close", "rename"}));
    for (const char* step : {"write", "close", "rename"}) {
        SCOPED_TRACE(step);
        AtomicFile::setFaultForTests([&](const std::string& s, const std::string&) { return s == step; });
        std::string error;
        EXPECT_FALSE(AtomicFile::write(p, "new", o, &error));
        EXPECT_NE(error.find(std::string(step) + ": "), std::string::npos) << error;
        EXPECT_EQ(read(p), "old");
        EXPECT_EQ(leftoverTemps(), 0);
    }
}

TEST_F(AtomicFileTest, CreateOnlyNeverReplacesAFileThatIsThere) {
    const std::string p = dir() + "/server.session-key";
    AtomicFile::Options o;
    // With createOnly an existing target is an error, and its content stays.
    o.createOnly = true;
    o.mode = 0600;
    ASSERT_TRUE(AtomicFile::write(p, "first\n", o, nullptr));
    EXPECT_EQ(modeOf(p), 0600);
    std::string error;
    EXPECT_FALSE(AtomicFile::write(p, "second\n", o, &error));
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(read(p), "first\n");
    EXPECT_EQ(leftoverTemps(), 0);
}

TEST_F(AtomicFileTest, RefusesWhatIsNoFileName) {
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {dir() + "/", "not a file name"},
        {dir() + "/..", "not a file name"},
        {dir() + "/missing/x", "does not exist"},
        {dir() + "/plain/x", "cannot create the folder"},
    };
    // Must exist before the loop: "plain" is a regular file, so no folder of that name can be made
    // for "plain/x".
    ASSERT_TRUE(AtomicFile::write(dir() + "/plain", "a file, not a folder"));
    AtomicFile::Options noFolders;
    noFolders.makeFolders = false;
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        // Folder making is turned off for the "does not exist" row alone. With the default options
        // the folder "missing" would be created and the write would succeed.
        EXPECT_FALSE(AtomicFile::write(
            c.path, "x", std::string(c.says) == "does not exist" ? noFolders : AtomicFile::Options{}, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(leftoverTemps(), 0);
}

TEST_F(AtomicFileTest, AFullDiskFailsCleanly) {
    const std::string p = dir() + "/big.bin";
    ASSERT_TRUE(AtomicFile::write(p, "old"));
    // The write is 1 MiB against a limit of 64 KiB. The number returned tells the outcomes apart:
    // 0 if the write succeeded, 3 if it failed naming path and cause, 4 if it failed with another
    // message.
    int code = fulldisk::run(64 * 1024, [&] {
        std::string error;
        if (AtomicFile::write(p, std::string(1 << 20, 'x'), &error)) return 0;
        // The cause comes through: EFBIG here, ENOSPC on a real disk.
        return error.find(p) != std::string::npos && error.find("write: File too large") != std::string::npos ? 3 : 4;
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(read(p), "old");
    EXPECT_EQ(leftoverTemps(), 0);
}
