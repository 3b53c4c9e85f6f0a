// A new player's first session as the program plays it: start-up on the folder's own local server,
// a guest login, level 1 won with three stars, the result, the map and a purchase in the sandbox
// store, then a second start on the same folder. What the server acknowledged is read from its
// database; the pictures of each milestone must look like the stored ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BlobStore.h"
#include "ServerDatabase.h"
#include "support/ImageCompare.h"
#include "support/ProgramRun.h"
#include "support/ScriptMilestones.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kFirst = sourceDir() / "docs" / "examples" / "first-session.txt";
const fs::path kAgain = sourceDir() / "docs" / "examples" / "first-session-again.txt";
const fs::path kPictures = testData() / "first-session";

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FirstSessionProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa") || !fs::exists(builtProgram("pondaro-server")))
            GTEST_SKIP() << "the game, its server or its built content is not there yet";
    }

    // One run of the example on the folder; its milestones are written into `shots`.
    ProgramRun play(const fs::path& example, const fs::path& shots) {
        auto stones = scriptMilestones(example);
        EXPECT_GE(stones.size(), 3u) << "no milestones in " << example;
        fs::create_directories(shots);
        fs::path script = shots / "script.txt";
        std::ofstream(script) << scriptWithShots(example, stones, shots);
        // No --server, no --offline: the game finds or starts the folder's own server.
        ProgramRun r =
            runProgram(builtProgram("pondaro"),
                       {"--headless", "--seed", "3", "--data-dir", data().string(), "--script", script.string()},
                       std::chrono::seconds(600));
        for (const auto& stone : stones) {
            SCOPED_TRACE(example.filename().string() + ": " + stone.name);
            fs::path shot = shots / (stone.name + ".png");
            EXPECT_TRUE(fs::exists(shot)) << "the run wrote no picture at frame " << stone.frame;
            if (fs::exists(shot)) {
                EXPECT_TRUE(looksLikeStored(shot, kPictures / (stone.name + ".png"), {}, Stored::HalfSize));
            }
        }
        return r;
    }

    fs::path data() const { return root_ / "data"; }

    std::string guestId() const {
        auto j = nlohmann::json::parse(readAll(data() / "sdk" / "anonymous.json"), nullptr, false);
        return j.is_object() && j.contains("qid") && j["qid"].is_string() ? j["qid"].get<std::string>() : std::string();
    }

    // The player's blob as the server stored it (null when it holds none).
    nlohmann::json storedBlob(const std::string& qid) const {
        gameserver::ServerDatabase db((data() / "server" / "pondaro.db").string());
        gameserver::BlobStore blobs(db, size_t(8) << 20);
        auto found = blobs.read(qid, {"mobileuser"});
        auto it = found.find("mobileuser");
        if (it == found.end()) return nullptr;
        auto j = nlohmann::json::parse(it->second.data, nullptr, false);
        return j.is_discarded() ? nlohmann::json() : j;
    }

    // What the first session must have left on the server, whichever run is over.
    void expectTheFirstSessionStored(const std::string& qid) {
        nlohmann::json blob = storedBlob(qid);
        ASSERT_TRUE(blob.is_object()) << "no blob of " << qid << " on the server";
        const auto& levels = blob["levelsInfo"];
        ASSERT_TRUE(levels.is_array() && levels.size() >= 2) << blob.dump();
        EXPECT_EQ(levels[0].value("stars", -1), 3) << "level 1 won with three stars";
        EXPECT_GT(levels[0].value("highScore", 0), 0);
        EXPECT_FALSE(levels[1].value("isLocked", true)) << "level 2 open";
        EXPECT_EQ(levels[1].value("stars", -1), 0);
        // 15 cash at the start, 10 bought once; the delivery is recorded once.
        EXPECT_EQ(blob.value("cash", 0) + blob.value("bonusCash", 0), 25) << blob.dump();
        ASSERT_TRUE(blob["deliveryIds"].is_array()) << blob.dump();
        EXPECT_EQ(blob["deliveryIds"].size(), 1u) << blob.dump();
    }

    // What the first session handed to the SDK's analytics (sdk/analytics.log holds one line per
    // call the tracking module got, the journal every call).
    void expectTheFirstSessionTracked(const std::string& qid) {
        const std::string analytics = readAll(data() / "sdk" / "analytics.log");
        const std::string journal = readAll(data() / "sdk" / "journal.log");
        auto has = [&](const std::string& what, std::initializer_list<const char*> parts) {
            std::istringstream lines(analytics);
            for (std::string line; std::getline(lines, line);) {
                bool all = true;
                for (const char* p : parts) all = all && line.find(p) != std::string::npos;
                if (all) return true;
            }
            ADD_FAILURE() << "no " << what << " in sdk/analytics.log:\n" << analytics;
            return false;
        };
        // Tracking set up for the guest's network, and the device associated with the guest.
        has("set-up", {"setup [\"", "\",24]"});
        EXPECT_NE(journal.find("call QuarnTrack_setup"), std::string::npos);
        has("association", {"logAssociate [\"snuid_device_mapping\",\"", qid.c_str()});
        // Level 1 started and won with its three stars.
        has("level start", {"logCount [\"gameplay\"", "level_started"});
        has("level end", {"logCount [\"gameplay\"", "how_level_ended", "\\\"win\\\""});
        has("won milestone", {"logMilestone", "level_complete_win"});
        // Coins earned in play and the 10 cash bought.
        has("coins earned", {"logEconomy [", "coins_free", "gameplay"});
        has("cash bought", {"logEconomy [10,\"cash_true\""});
        // The return to the game is a direct visit.
        has("visit", {"logVisit", "DIRECT"});
    }

    ScratchDir root_{"first-session"};
};

TEST_F(FirstSessionProgramTest, AFirstSessionIsKeptOnTheServerAndFoundThereOnTheNextStart) {
    ProgramRun first = play(kFirst, root_ / "first");
    ASSERT_TRUE(first.ok()) << first.describe();
    EXPECT_EQ(first.err.find("playing offline"), std::string::npos) << "the run had no server: " << first.err;
    const std::string qid = guestId();
    ASSERT_FALSE(qid.empty()) << "no guest id in " << data() / "sdk" / "anonymous.json";
    expectTheFirstSessionStored(qid);
    expectTheFirstSessionTracked(qid);
    if (HasFatalFailure()) return;

    // The device's own copies go: whatever the second start shows, it found on the server.
    for (const auto& entry : fs::directory_iterator(data() / "stores"))
        if (entry.path().filename().string().rfind("dorvak-", 0) == 0) fs::remove(entry.path());

    ProgramRun again = play(kAgain, root_ / "again");
    ASSERT_TRUE(again.ok()) << again.describe();
    EXPECT_EQ(again.err.find("playing offline"), std::string::npos) << again.err;
    EXPECT_EQ(guestId(), qid) << "the same guest";
    expectTheFirstSessionStored(qid);
}

} // namespace
