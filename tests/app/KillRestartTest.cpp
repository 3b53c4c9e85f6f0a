// The game killed (SIGKILL) at random moments of a scripted session against the local server,
// and started again each time on the same storage folder: the game always starts, what the server
// acknowledged is never lost, and every purchase the store delivered is credited exactly once.
// The moments and the server's slow or lost answers are drawn from a seed named in each failure.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BlobStore.h"
#include "FaultSwitches.h"
#include "GameServer.h"
#include "platform/ChildProcess.h"
#include "server/ServerTestSupport.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// A guest buys 10 cash in the store, enters level 1, fires, pauses and leaves.
const char* kSession = R"(150 tap 320 822
400 tap 358 42
510 tap 488 326
620 tap 585 85
700 tap 320 440
810 tap 140 311
900 tap 455 790
1120 tap 320 803
1160 tap 320 500
1220 key BACK
1260 quit
)";
// Logs in again and stays a moment on the map, so that whatever the device still holds goes out.
const char* kSettle = R"(150 tap 320 822
400 quit
)";

constexpr int kStartCash = 15; // a new player's cash, paid and bonus parts together
constexpr int kPackCash = 10;  // what the session buys

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the server holds of the player, in the terms the checks need.
struct Held {
    bool any = false;
    int cash = 0;
    std::vector<std::string> deliveries;
    std::map<size_t, int> stars; // level index -> stars
    size_t open = 0;             // levels unlocked
    std::string text;
};

class KillRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa") || !fs::exists(builtProgram("pondaro")))
            GTEST_SKIP() << "the game or its built content is not there yet";
        auto o = servertest::testOptions();
        o.dbPath = (dir_ / "server.db").string();
        o.maxHoldMs = 3000;
        server_ = std::make_unique<gameserver::GameServer>(o);
        server_->start(0);
        fs::create_directories(data());
        // The SDK stand-in signs its sessions with the key the server checks.
        std::ofstream(data() / "session.key") << servertest::kSessionKey << "\n";
        std::ofstream(dir_ / "session.txt") << kSession;
        std::ofstream(dir_ / "settle.txt") << kSettle;
    }
    void TearDown() override {
        if (server_) server_->stop();
    }

    fs::path data() const { return dir_ / "data"; }

    std::vector<std::string> args(const std::string& script, uint64_t seed) const {
        return {"--headless",       "--seed",   std::to_string(seed),    "--data-dir", data().string(), "--server",
                server_->baseUrl(), "--script", (dir_ / script).string()};
    }

    // One run, killed after `killAfterMs` of real time unless it ended before. "" when it went
    // as it should (killed, or ended well), else why not.
    std::string run(const std::string& script, uint64_t seed, int64_t killAfterMs, bool* killed) {
        platform::ChildProcess game;
        std::string why;
        const fs::path err = dir_ / "game.err";
        fs::remove(err);
        if (!game.start(builtProgram("pondaro").string(), args(script, seed), &why, err.string()))
            return "the game could not be started: " + why;
        auto status = game.waitForExit(killAfterMs);
        *killed = !status;
        if (!status) {
            ::kill(pid_t(game.pid()), SIGKILL);
            status = game.waitForExit(30000);
            return status ? "" : "the game did not end after SIGKILL";
        }
        if (*status != 0)
            return "the game ended by itself with status " + std::to_string(*status) + ":\n" + readAll(err);
        return "";
    }

    std::string guest() const {
        auto j = nlohmann::json::parse(readAll(data() / "sdk" / "anonymous.json"), nullptr, false);
        return j.is_object() && j.value("qid", nlohmann::json()).is_string() ? j["qid"].get<std::string>() : "";
    }

    Held held(const std::string& qid) {
        Held h;
        if (qid.empty()) return h;
        gameserver::BlobStore blobs(server_->database(), size_t(8) << 20);
        auto found = blobs.read(qid, {"mobileuser"});
        auto it = found.find("mobileuser");
        if (it == found.end()) return h;
        auto blob = nlohmann::json::parse(it->second.data, nullptr, false);
        if (!blob.is_object()) {
            ADD_FAILURE() << "the server holds a blob that is not a JSON object: " << it->second.data;
            return h;
        }
        h.any = true;
        h.text = blob.dump();
        h.cash = blob.value("cash", 0) + blob.value("bonusCash", 0);
        if (blob.contains("deliveryIds") && blob["deliveryIds"].is_array())
            for (const auto& d : blob["deliveryIds"])
                if (d.is_string()) h.deliveries.push_back(d.get<std::string>());
        if (blob.contains("levelsInfo") && blob["levelsInfo"].is_array())
            for (size_t i = 0; i < blob["levelsInfo"].size(); ++i) {
                const auto& l = blob["levelsInfo"][i];
                if (!l.is_object()) continue;
                h.stars[i] = l.value("stars", 0);
                if (!l.value("isLocked", true)) ++h.open;
            }
        return h;
    }

    // The purchases the sandbox store delivered on this device (each once, whatever redelivered).
    std::set<std::string> storeDeliveries() const {
        std::set<std::string> ids;
        std::istringstream lines(readAll(data() / "sdk" / "journal.log"));
        std::string line;
        const std::string key = "\"transactionIdentifier\":\"";
        while (std::getline(lines, line)) {
            if (line.find(" answer ECONOMY_handlePurchase") == std::string::npos) continue;
            auto at = line.find(key);
            if (at == std::string::npos) continue;
            at += key.size();
            ids.insert(line.substr(at, line.find('"', at) - at));
        }
        return ids;
    }

    // Nothing the server had before is gone now. Nothing in the session spends cash.
    static void expectKept(Held& before, Held& now, const std::string& log) {
        if (!before.any) return;
        ASSERT_TRUE(now.any) << log << "the server's blob is gone";
        std::set<std::string> kept(now.deliveries.begin(), now.deliveries.end());
        for (const auto& d : before.deliveries)
            EXPECT_TRUE(kept.count(d)) << log << "delivery " << d << " lost: " << now.text;
        EXPECT_GE(now.cash, before.cash) << log << before.text << "\n-> " << now.text;
        EXPECT_GE(now.open, before.open) << log << now.text;
        for (const auto& [level, stars] : before.stars)
            EXPECT_GE(now.stars[level], stars) << log << "level " << level + 1 << ": " << now.text;
    }

    static std::string transactionOf(const std::string& delivery) { return delivery.substr(0, delivery.find('#')); }

    ScratchDir dir_{"kill-restart"};
    std::unique_ptr<gameserver::GameServer> server_;
};

TEST_F(KillRestartTest, KilledAtRandomMomentsTheGameLosesNothingTheServerAcknowledged) {
    uint64_t seed = std::random_device{}();
    if (const char* fixed = std::getenv("PONDARO_KILL_SEED")) seed = std::strtoull(fixed, nullptr, 10);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (PONDARO_KILL_SEED=" + std::to_string(seed) +
                 " repeats its choices)");
    std::mt19937_64 rng(seed);
    auto draw = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };

    using Kind = gameserver::FaultSwitches::Kind;
    Held before;
    std::string log;
    // The first start is killed early (while it makes its player), the next one plays to the end
    // and gives the session's length here (sanitizer builds are slower), the others are killed
    // anywhere in it.
    int64_t sessionMs = 8000;
    const int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        const bool whole = round == 1;
        // The server's saves answer late (a kill then lands while one is in flight), or one is
        // stored without an answer (the device cannot know it was kept), or all goes well.
        server_->faults().clear();
        server_->faults().releaseHeld();
        const int64_t fault = whole ? 0 : draw(0, 2);
        if (fault == 1) server_->faults().set(Kind::Delay, "user.blob.set", -1, int(draw(100, 600)));
        if (fault == 2) server_->faults().set(Kind::Drop, "user.blob.set", 1);
        const int64_t killAfter = whole ? 600000 : round == 0 ? draw(300, 3000) : draw(sessionMs / 20, sessionMs);
        log += "round " + std::to_string(round) + ": fault " + std::to_string(fault) +
               (whole ? ", played to the end" : ", kill after " + std::to_string(killAfter) + " ms");
        const auto started = std::chrono::steady_clock::now();
        bool killed = false;
        std::string why = run("session.txt", uint64_t(draw(1, 1000)), killAfter, &killed);
        log += killed ? " (killed)\n" : " (ended)\n";
        ASSERT_EQ(why, "") << log;
        if (whole)
            sessionMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                    .count();
        server_->faults().releaseHeld();

        Held now = held(guest());
        expectKept(before, now, log);
        if (HasFailure()) return;
        before = now;
    }

    // Starts that only log in: the device's last copy goes out, open purchases come back. A
    // purchase granted on a copy the server had overtaken (a save stored whose answer was lost)
    // is refused as out of date, and credited by the start after; three starts settle anything.
    auto pendingPurchases = [&] {
        auto p = nlohmann::json::parse(readAll(data() / "sdk" / "economy_pending.json"), nullptr, false);
        return p.is_object() && p.contains("purchases") ? p["purchases"] : nlohmann::json::array();
    };
    for (int settle = 0; settle < 3; ++settle) {
        bool killed = false;
        ASSERT_EQ(run("settle.txt", uint64_t(settle + 1), 600000, &killed), "") << log;
        log += "settling start " + std::to_string(settle + 1) + "\n";
        if (pendingPurchases().empty()) break;
    }
    Held end = held(guest());
    ASSERT_TRUE(end.any) << log << "no blob on the server";
    expectKept(before, end, log);
    const std::set<std::string> bought = storeDeliveries();
    ASSERT_FALSE(bought.empty()) << log << "the store delivered nothing: the session never reached it";
    std::multiset<std::string> credited;
    for (const auto& d : end.deliveries) credited.insert(transactionOf(d));
    for (const auto& t : bought) EXPECT_EQ(credited.count(t), 1u) << log << "purchase " << t << ": " << end.text;
    EXPECT_EQ(credited.size(), bought.size()) << log << end.text;
    EXPECT_EQ(end.cash, kStartCash + kPackCash * int(bought.size())) << log << end.text;
    auto pending = nlohmann::json::parse(readAll(data() / "sdk" / "economy_pending.json"), nullptr, false);
    EXPECT_TRUE(pending.is_object() && pending["purchases"].empty())
        << log << "purchases left open: " << pending.dump();
}

} // namespace
