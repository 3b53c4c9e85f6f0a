// The game itself, headless: a new player leaves the title screen, is away three days, opens the
// game from the come-back reminder and leaves it with the back key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PONDARO_BINARY_DIR;
const fs::path kScript =
    fs::path(PONDARO_TEST_DATA).parent_path().parent_path() / "docs/examples/come-back-reminders.txt";

std::vector<std::string> lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(ComeBackProgramTest, TheTwoRemindersAreScheduledDeliveredAndCancelledAndTheBackKeyLeaves) {
    if (!fs::exists(kBuild / "assets/sharedMenus.vsa")) GTEST_SKIP() << "the content step has not run";
    const fs::path data = fs::temp_directory_path() / ("pondaro-come-back-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // Far more frames than the script needs: the run must end by the back key, not by the limit.
    const std::string cmd = "'" + (kBuild / "pondaro").string() +
                            "' --headless --offline --frames 100000 --data-dir '" + data.string() + "' --script '" +
                            kScript.string() + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    // What the journal shows, from the first come-back reminder on, reduced to its kind.
    std::vector<std::string> seen;
    int64_t firstFrameMs = -1, lastMs = 0;
    for (const auto& l : lines(data / "sdk/journal.log")) {
        const auto space = l.find(' ');
        const int64_t at = std::stoll(l.substr(0, space));
        if (firstFrameMs < 0) firstFrameMs = at;
        lastMs = at;
        const std::string entry = l.substr(space + 1);
        const bool comeBack = entry.find("Come back to the jungle") != std::string::npos;
        if (entry.rfind("call localnotifications_queueLocalNotification", 0) == 0 && comeBack)
            seen.push_back("scheduled");
        else if (entry.rfind("deliver 1 Come back to the jungle", 0) == 0)
            seen.push_back("delivered");
        else if (entry.rfind("answer localnotifications_registerLocalNotificationCallback", 0) == 0 &&
                 entry.find(R"({"data":{"notifId":"1"}})") != std::string::npos)
            seen.push_back("opened from 1");
        else if (entry.rfind("call localnotifications_cancelScheduledNotifications", 0) == 0 && !seen.empty())
            seen.push_back("cancelled");
    }
    // The leave with the back key is a deactivation too: it plans the next two.
    EXPECT_EQ(seen, (std::vector<std::string>{"scheduled", "scheduled", "delivered", "delivered", "opened from 1",
                                              "cancelled", "scheduled", "scheduled"}));
    EXPECT_GE(lastMs - firstFrameMs, 3 * 86400000LL) << "three days passed on the clock";
    fs::remove_all(data);
}

} // namespace
