/*
 * Runs the built pondaro-diff program as a separate process and checks what it leaves behind: exit
 * code, captured output and written files. Each test gets an empty folder, writes its inputs there
 * and calls run(), whose shell first changes to that folder so that arguments can be bare file
 * names. The exit codes asserted are 0 for success, 1 for a refused patch, 2 for wrong usage and 3
 * for a missing input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PondaroDiffTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-diff";
        // Skipping here leaves dir empty; TearDown still runs after a skip and relies on that to
        // remove nothing.
        if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-diff not built";
        dir = fs::path(::testing::TempDir()) /
              ("pondaro-diff-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& data) {
        std::ofstream(path(name), std::ios::binary) << data;
    }
    std::string read(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the tool with these arguments (file names relative to the test folder); its exit code.
    int run(const std::string& args) {
        // Both redirects truncate, so out.txt and err.txt hold the latest run only and must be
        // read before the next one.
        const std::string cmd = "cd '" + dir.string() + "' && '" + tool.string() + "' " + args + " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        // The -1 matches no exit code the tests expect, so a shell that did not exit normally
        // fails the assertion.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path tool, dir;
};

TEST_F(PondaroDiffTest, DiffThenApplyRebuildsTheNewFile) {
    std::string oldB, newB;
    for (int i = 0; i < 400; ++i)
        oldB += "{\"level\":" + std::to_string(i) + ",\"score\":" + std::to_string(i * 37) + "}";
    newB = oldB;
    newB.replace(3000, 5, "55555");
    // The explicit length 7 is needed because the tail starts with a zero byte, where a plain C
    // string would end; the rebuilt file must keep such bytes.
    newB += std::string("\0\xff tail", 7);
    write("old", oldB);
    write("new", newB);
    ASSERT_EQ(run("diff old new patch"), 0) << read("err.txt");
    EXPECT_LT(read("patch").size(), newB.size());
    ASSERT_EQ(run("apply old patch rebuilt"), 0) << read("err.txt");
    EXPECT_EQ(read("rebuilt"), newB);
}

TEST_F(PondaroDiffTest, APatchForAnotherFileIsRefused) {
    write("old", "hello world");
    write("new", "hello brave world");
    write("other", "something else entirely");
    ASSERT_EQ(run("diff old new patch"), 0);
    EXPECT_EQ(run("apply other patch out"), 1);
    EXPECT_NE(read("err.txt").find("does not apply"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("out")));
    write("junk", "QCD\x01 not really a patch");
    EXPECT_EQ(run("apply old junk out"), 1);
    EXPECT_FALSE(fs::exists(path("out")));
}

TEST_F(PondaroDiffTest, UsageAndFileErrors) {
    write("a", "x");
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(read("err.txt").find("usage: pondaro-diff diff OLD NEW PATCH"), std::string::npos);
    EXPECT_EQ(run("merge a a a"), 2);
    EXPECT_NE(read("err.txt").find("unknown command"), std::string::npos);
    EXPECT_EQ(run("diff a a"), 2);
    EXPECT_EQ(run("apply a a a a"), 2);
    EXPECT_EQ(run("diff missing a patch"), 3);
    EXPECT_NE(read("err.txt").find("missing"), std::string::npos);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(read("out.txt").find("usage:"), std::string::npos);
}

} // namespace
