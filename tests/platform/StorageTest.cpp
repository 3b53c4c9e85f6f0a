/*
 * Checks file storage against a real directory: atomic writes, reads, the choice of the storage
 * directory, asset paths and safe names. A write goes through the steps "write", "sync" and
 * "rename" on a temporary file, and a test hook can make a step fail or end the process there.
 * What must hold throughout is that a reader finds either the complete old content or the complete
 * new one. The fixture resets Storage around its tests, because its settings are static.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/Storage.h"

using namespace platform;
namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { Storage::resetForTests(); }
    void TearDown() override { Storage::resetForTests(); }
    std::string dir() const { return Storage::storageDir(); }

    // Looks at the entries directly in the storage directory, not in its subfolders, and knows a
    // temporary file by ".tmp-" in its name.
    int leftoverTemps() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir()))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(StorageTest, WritesAndReadsWholeFilesReplacingTheOldOne) {
    const std::string p = Storage::storagePath("sub/deeper/save.bin");
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after "a".
    std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(Storage::writeFileAtomic(p, binary));
    EXPECT_EQ(Storage::readFile(p), binary);
    ASSERT_TRUE(Storage::writeFileAtomic(p, "second"));
    EXPECT_EQ(Storage::readFile(p), "second");
    // An empty file is a valid result and reads back as empty text, distinct from the failure that
    // a missing file gives.
    ASSERT_TRUE(Storage::writeFileAtomic(p, ""));
    EXPECT_EQ(Storage::readFile(p), "");
    EXPECT_EQ(leftoverTemps(), 0);
}

// The hook is asked before a step and returning true makes that step fail. Whichever step it is,
// the error must name both the file and the step, the old content must survive and the temporary
// file must be gone.
TEST_F(StorageTest, AFailedStepKeepsTheOldFileAndCleansUp) {
    const std::string p = Storage::storagePath("profile.json");
    ASSERT_TRUE(Storage::writeFileAtomic(p, "old content"));
    for (const char* step : {"write", "sync", "rename"}) {
        SCOPED_TRACE(step);
        Storage::setWriteFaultForTests([&](const std::string& s, const std::string&) { return s == step; });
        std::string error;
        EXPECT_FALSE(Storage::writeFileAtomic(p, "new content that never lands", &error));
        EXPECT_NE(error.find(p), std::string::npos) << error;
        EXPECT_NE(error.find(step), std::string::npos) << error;
        EXPECT_EQ(Storage::readFile(p), "old content");
        EXPECT_EQ(leftoverTemps(), 0);
    }
}

TEST_F(StorageTest, AProcessDyingJustBeforeTheRenameLeavesTheOldFileIntact) {
    // "fast" style: the child forks from here and writes to this very file.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string p = Storage::storagePath("profile.json");
    ASSERT_TRUE(Storage::writeFileAtomic(p, "old content"));
    // The block runs in a forked child, so the hook set there does not exist in this process,
    // while the files on disk are shared.
    EXPECT_EXIT(
        {
            Storage::setWriteFaultForTests([](const std::string& step, const std::string&) {
                // _exit skips destructors and exit handlers, as a crash would, so nothing removes
                // the temporary file; that is the one counted below.
                if (step == "rename") _exit(7); // the new data is written and synced; no rename
                return false;
            });
            Storage::writeFileAtomic(p, "new content");
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(Storage::readFile(p), "old content");
    // The dead writer's temporary file does not disturb the next write.
    EXPECT_EQ(leftoverTemps(), 1);
    ASSERT_TRUE(Storage::writeFileAtomic(p, "next"));
    EXPECT_EQ(Storage::readFile(p), "next");
}

TEST_F(StorageTest, ReadErrorsNameTheFile) {
    std::string error;
    const std::string missing = dir() + "/nope.txt";
    EXPECT_FALSE(Storage::readFile(missing, &error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // The path exists but is a folder, which has to be reported as such and not read as an empty
    // file.
    EXPECT_FALSE(Storage::readFile(dir(), &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(Storage::exists(missing));
    EXPECT_FALSE(Storage::removeFile(missing));
}

// An explicit setting wins; an empty one falls back to XDG_DATA_HOME if that is an absolute path,
// and otherwise to .local/share under HOME.
TEST_F(StorageTest, StorageDirectoryComesFromTheSettingOrTheXdgDataHome) {
    const std::string base = dir();
    const std::string chosen = base + "/chosen";
    Storage::setStorageDir(chosen);
    EXPECT_EQ(Storage::storageDir(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen)); // made on demand

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate the pointers; the pointers themselves
    // are later used only to see whether a variable had been set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
    Storage::setStorageDir("");
    EXPECT_EQ(Storage::storageDir(), base + "/xdg/pondaro");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", (base + "/home").c_str(), 1);
    Storage::setStorageDir("");
    EXPECT_EQ(Storage::storageDir(), base + "/home/.local/share/pondaro");
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

// The files asked for do not exist, so a path is judged without opening it. Checking the text for
// ".." is not enough: assets/escape looks harmless but is a link to a folder outside, so links
// must be resolved as well.
TEST_F(StorageTest, AssetPathsStayInsideTheApplicationDirectory) {
    const std::string app = dir() + "/app";
    fs::create_directories(app + "/assets/ui");
    fs::create_directories(dir() + "/outside");
    fs::create_symlink(dir() + "/outside", app + "/assets/escape");
    Storage::setApplicationDir(app);

    EXPECT_EQ(Storage::assetPath("assets/ui/button.png"), app + "/assets/ui/button.png");
    EXPECT_EQ(Storage::assetPath("./assets/x.xml"), app + "/assets/x.xml");
    struct Case {
        const char* path;
        const char* why;
    } bad[] = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"../secret", "steps up"},
        {"assets/../../secret", "steps up in the middle"},
        {"assets\\..\\..\\secret", "steps up with backslashes"},
        {"assets/escape/file", "a link that leads out"},
        {"assets/..", "ends with a step up"},
    };
    for (auto& c : bad) EXPECT_FALSE(Storage::assetPath(c.path)) << c.why << ": " << c.path;
}

// Replacement goes byte by byte: an accented letter is two bytes in UTF-8 and becomes two
// underscores. Empty input gives "_", so the result can serve as a file name. The last row passes
// its length to keep the zero byte in the middle.
TEST(StorageSafeName, ReducesToLettersDigitsUnderscoreAndDash) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"player_1-a", "player_1-a"},   {"../../etc/passwd", "______etc_passwd"}, {"a b.c", "a_b_c"}, {"", "_"},
        {"\xc3\xa9t\xc3\xa9", "__t__"}, {std::string("x\0y", 3), "x_y"},
    };
    for (auto& c : cases) EXPECT_EQ(Storage::safeName(c.in), c.out) << c.in;
}
