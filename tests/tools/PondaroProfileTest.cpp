#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PondaroProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = fs::path(PONDARO_BINARY_DIR) / "pondaro-profile";
        if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-profile not built";
        root = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();
        dir = fs::path(::testing::TempDir()) /
              ("pondaro-profile-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& data) {
        std::ofstream(dir / name, std::ios::binary) << data;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Runs the tool from the repository root; its exit code, the output in out.txt and err.txt.
    int run(const std::string& args) {
        const std::string cmd = "cd '" + root.string() + "' && '" + tool.string() + "' " + args + " >'" +
                                (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path tool, root, dir;
};

// Every step file under tests/data/profile checks itself with its "expect" lines.
TEST_F(PondaroProfileTest, TheStepFilesHold) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(PONDARO_TEST_DATA) / "profile")) {
        if (e.path().extension() != ".steps") continue;
        ++files;
        EXPECT_EQ(run("'" + e.path().string() + "'"), 0) << e.path() << "\n" << read("out.txt") << read("err.txt");
    }
    EXPECT_GE(files, 3);
}

TEST_F(PondaroProfileTest, EachStepPrintsTheStateAfterIt) {
    write("s.steps", "login 24 7\nbuy cash 40 T 0\nadvance 10s\n");
    ASSERT_EQ(run("'" + (dir / "s.steps").string() + "'"), 0) << read("err.txt");
    std::string out = read("out.txt");
    EXPECT_NE(out.find("== 2: buy cash 40 T 0  (delivered)\nwallet: cash 40+15 coins 0+1500\n"), std::string::npos)
        << out;
    // The analytics leave in one pass 10 s after the first record.
    auto pass = out.find("== 3: advance 10s");
    ASSERT_NE(pass, std::string::npos) << out;
    EXPECT_NE(out.find("analytics: QuarnTrack_logAssociate snuid_device_mapping 7", pass), std::string::npos) << out;
    EXPECT_NE(out.find("analytics: QuarnTrack_logEconomy 40 cash_true", pass), std::string::npos) << out;
    EXPECT_NE(out.find("\nmap: "), std::string::npos);
    EXPECT_NE(out.find("\nsaved: "), std::string::npos);
}

TEST_F(PondaroProfileTest, AFailedExpectationNamesItsLine) {
    write("s.steps", "login 24 7\nexpect energy 3\nexpect bonusCash 15\n");
    EXPECT_EQ(run("--quiet '" + (dir / "s.steps").string() + "'"), 1);
    EXPECT_NE(read("out.txt").find("s.steps:2: expected energy 3, got 15"), std::string::npos) << read("out.txt");
}

TEST_F(PondaroProfileTest, BadInputIsRefusedWithItsReason) {
    write("regions.json", R"({"1":{"nameKey":"$region_01_name"}})");
    struct Case {
        const char* steps;
        const char* args;
        const char* error;
    };
    const Case cases[] = {
        {"login 24 7\nfly away\n", "", "s.steps:2: unknown step \"fly\""},
        {"login 24 7\nbuy cash 40 T one\n", "", "s.steps:2: \"one\" is not a whole number"},
        {"grant cash 5 x\n", "", "s.steps:1: no profile yet (log in first)"},
        {"login 3 7\n", "", "s.steps:1: the mode is 1 (social network) or 24 (anonymous)"},
        {"login 24 7\nadvance -5s\n", "", "time only moves forward"},
        {"login 24 7\n", "--reply missing.json", "cannot read the login reply missing.json"},
        {"login 24 7\n", "--regions REGIONS", "data/region_levels.json: region 1 has no level"},
    };
    for (const auto& c : cases) {
        write("s.steps", c.steps);
        std::string args = c.args;
        if (auto at = args.find("REGIONS"); at != std::string::npos)
            args.replace(at, 7, "'" + (dir / "regions.json").string() + "'");
        EXPECT_EQ(run(args + " '" + (dir / "s.steps").string() + "'"), 2) << c.steps;
        EXPECT_NE(read("err.txt").find(c.error), std::string::npos) << c.steps << ": " << read("err.txt");
    }
    EXPECT_EQ(run(""), 2);
    EXPECT_NE(read("err.txt").find("usage: pondaro-profile STEPS"), std::string::npos);
}

} // namespace
