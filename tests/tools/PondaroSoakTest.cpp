// Random play: a short bounded soak of the real game (under the sanitizers in CI), and the soak's
// own verdicts on a program that fails, crashes, reports a sanitizer error or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class PondaroSoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test sees scratch and dir
        // unset.
        if (!fs::exists(builtProgram("pondaro-soak")) || !fs::exists(builtProgram("pondaro")))
            GTEST_SKIP() << "pondaro-soak or the game is not built";
        scratch = std::make_unique<ScratchDir>("soak-test");
        dir = scratch->path();
    }
    // The arguments as one line of words (none of them holds a space).
    ProgramRun soak(const std::string& args) {
        // Splitting is on white space only and knows no quotes, so the scratch path that callers
        // put into args must hold no space either.
        std::vector<std::string> all = {"--work", (dir / "work").string()};
        std::istringstream words(args);
        for (std::string w; words >> w;) all.push_back(w);
        // The limit lies just above the 280 seconds that the real-game tests pass as
        // --hang-seconds, so a game that hangs at the start is reported by the soak before this
        // limit cuts the soak off.
        return runProgram(builtProgram("pondaro-soak"), all, std::chrono::seconds(290));
    }
    // Every call replaces the same file, so only the latest body exists; a path returned earlier
    // then runs the new one.
    fs::path fakeGame(const std::string& body) {
        fs::path p = dir / "fake-game";
        // The stream must be closed before the script is run, as Linux refuses to execute a file
        // that is open for writing. Ending the statement does that.
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    // Owns the directory; dir is just a copy of its path.
    std::unique_ptr<ScratchDir> scratch;
    fs::path dir;
};

TEST_F(PondaroSoakTest, RandomSessionsOfTheGameEndWellAndItStartsAgainOnWhatTheyLeft) {
    ProgramRun o = soak("--sessions 2 --seed 11 --frames 900 --hang-seconds 280");
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(PondaroSoakTest, RandomSessionsOnOneSharedGameServerEndWellAndLeaveItWell) {
    // Checked here and not in SetUp, because the other tests do not need the real server and can
    // run without it.
    if (!fs::exists(builtProgram("pondaro-server"))) GTEST_SKIP() << "pondaro-server is not built";
    ProgramRun o = soak("--sessions 2 --seed 21 --frames 900 --hang-seconds 280 --server local");
    EXPECT_EQ(o.status, 0) << o.err;
    // Shows that the sessions really went to a local server; the port is left out of the expected
    // text.
    EXPECT_NE(o.out.find("sessions played on http://127.0.0.1:"), std::string::npos) << o.out;
}

// The server the sessions share fails the soak when it dies, reports a sanitizer error or never
// says where it listens; the game here always ends well.
TEST_F(PondaroSoakTest, AFailingGameServerIsReported) {
    // The first two bodies announce an address and so get past start-up, and their later failure
    // gives status 1. The third ends without announcing one, which gives 2. With exec, sleep takes
    // over the shell's process, so stopping the server leaves no child behind.
    struct Case {
        const char* body;
        int status;
        const char* says;
    } cases[] = {
        {"echo 'listening on 127.0.0.1:9'; exit 3", 1, "the game server ended"},
        {"echo 'listening on 127.0.0.1:9'; echo '==1==ERROR: AddressSanitizer: heap-use-after-free' >&2; exec sleep 30",
         1, "the game server reported: ERROR: AddressSanitizer"},
        {"echo 'starting'; exit 0", 2, "did not say where it listens"},
    };
    // This game succeeds at once, so a failure can only come from the server.
    fs::path game = fakeGame("exit 0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        fs::remove_all(dir / "work");
        fs::path server = dir / "fake-server";
        std::ofstream(server) << "#!/bin/sh\n" << c.body << "\n";
        fs::permissions(server, fs::perms::owner_all);
        ProgramRun o = soak("--sessions 2 --seed 40 --program " + game.string() + " --server local --server-program " +
                            server.string());
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST_F(PondaroSoakTest, AFailingGameIsReportedWithTheSeedAndTheScriptKept) {
    // The shell reports death by a signal as 128 plus its number, so SIGSEGV (11) shows as 139.
    // The AddressSanitizer body ends with echo's status 0, so the soak must fail on the error text
    // alone. The sleeping body outlasts its limit of 1 second thirty times over.
    struct Case {
        const char* body;
        const char* args;
        const char* says;
    } cases[] = {
        {"exit 3", "", "exit status 3"},
        {"kill -SEGV $$", "", "exit status 139"},
        {"echo '==1==ERROR: AddressSanitizer: heap-use-after-free' >&2", "", "ERROR: AddressSanitizer"},
        {"echo 'x.cpp:3: runtime error: signed integer overflow' >&2; exit 1", "", "runtime error: signed"},
        {"sleep 30", "--hang-seconds 1", "hung: still running after 1 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Without this, seed-40.txt kept by an earlier case would satisfy the check at the end of
        // the loop.
        fs::remove_all(dir / "work");
        fs::path game = fakeGame(c.body);
        ProgramRun o = soak("--sessions 3 --seed 40 --program " + game.string() + " " + c.args);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("(seed 40) failed"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_TRUE(fs::exists(dir / "work" / "seed-40.txt")) << "the script that repeats it is kept";
    }
}

TEST_F(PondaroSoakTest, WrongArgumentsAreRefused) {
    // Status 2 separates a soak that could not begin as asked from status 1, a failure found in
    // play.
    EXPECT_EQ(soak("--sessions 0").status, 2);
    EXPECT_EQ(soak("--frames many").status, 2);
    EXPECT_EQ(soak("--program /nonexistent/pondaro").status, 2);
    EXPECT_EQ(soak("--server ftp://example.com").status, 2);
    EXPECT_EQ(soak("--server local --server-program /nonexistent/pondaro-server").status, 2);
}

} // namespace
