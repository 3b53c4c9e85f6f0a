// A save the server has answered is in the database: pondaro-server is killed with SIGKILL at
// random moments while devices keep saving, and restarted on the same file each time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerProgram.h"
#include "ServerTestSupport.h"
#include "SessionVerifier.h"
#include "TokenAuthority.h"

using servertest::RawClient;
using servertest::RawReply;
using namespace std::chrono_literals;

namespace {

const char* const kSessionKey = "kill-test-session-key";
const char* const kTokenSecret = "kill-test-token-secret";

// One run of the program; killed (never stopped) at the end.
class ServerProcess : public servertest::ServerProgram {
public:
    ServerProcess(const std::string& db, const std::string& log) {
        start({{"--port", "0", "--db", db},
               {std::string("PONDARO_SESSION_KEY=") + kSessionKey, std::string("PONDARO_TOKEN_SECRET=") + kTokenSecret},
               {"PONDARO_"},
               log});
    }
    ~ServerProcess() { kill(); }
    void kill() { stop(SIGKILL); }
};

class Address {
public:
    void publish(int port) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            port_ = port;
            ++generation_;
        }
        cv_.notify_all();
    }
    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        cv_.notify_all();
    }
    // The next server after `seen` (its generation and port), or nothing once finished.
    std::optional<std::pair<int, int>> next(int seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return finished_ || (generation_ != seen && port_ != 0); });
        if (finished_) return std::nullopt;
        return std::make_pair(generation_, port_);
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int port_ = 0;
    int generation_ = 0;
    bool finished_ = false;
};

// One player's device. It saves its main blob on the version the last answer gave it, and a
// new record blob after each, and remembers what was acknowledged. After every lost answer it
// reads the blob back from the next server: it must hold the last acknowledged save, or the one
// whose answer was lost.
class Device {
public:
    struct Record {
        std::string type, data, cas;
    };

    Device(std::string qid, Address& address, std::atomic<int>& acks)
        : qid_(std::move(qid)), address_(address), acks_(acks),
          token_(gameserver::TokenAuthority(kTokenSecret).issue("1", qid_, time(nullptr) + 3600)) {}

    void run() {
        int generation = 0;
        while (auto server = address_.next(generation)) {
            generation = server->first;
            RawClient client(server->second);
            if (!resync(client)) continue;
            while (saveOnce(client)) {}
        }
    }

    int64_t acknowledged() const { return n_; }
    const std::string& version() const { return cas_; }
    const std::vector<Record>& records() const { return records_; }
    const std::vector<std::string>& problems() const { return problems_; }
    std::string mainBlob(int64_t n) const { return qid_ + " save " + std::to_string(n); }

private:
    bool saveOnce(RawClient& client) {
        httplib::Headers h;
        if (!cas_.empty()) h.emplace("If-Match", cas_);
        auto r = client.op("/dv/user.blob.set.php/mobileuser", "user.blob.set", token_, mainBlob(n_ + 1), h);
        if (!answered(r)) return false;
        n_ += 1;
        cas_ = r.json["CAS"];
        ++acks_;

        const Record rec{"record" + std::to_string(nextRecord_), qid_ + " record " + std::to_string(nextRecord_), ""};
        ++nextRecord_; // a record whose answer is lost may be stored: never reuse its name
        r = client.op("/dv/user.blob.set.php/" + rec.type, "user.blob.set", token_, rec.data);
        if (!answered(r)) return false;
        records_.push_back({rec.type, rec.data, r.json["CAS"]});
        ++acks_;
        return true;
    }

    // False when the server went away; any answer other than success is a fault.
    bool answered(const RawReply& r) {
        if (r.status == 0) return false;
        if (r.status != 200 || r.error() != 0 || !r.json.contains("CAS")) {
            problems_.push_back("unexpected answer: " + std::to_string(r.status) + " " + r.body);
            return false;
        }
        return true;
    }

    bool resync(RawClient& client) {
        // The server takes tokens only of players it has seen log in.
        if (!loggedIn_) {
            auto login = client.form("/mobile_login.json",
                                     {{"platform", "ANDROID"},
                                      {"session", gameserver::SessionVerifier::sessionText(kSessionKey, "1", qid_)}});
            if (login.status != 200) return false;
            loggedIn_ = true;
        }
        auto r = client.op("/dv/user.blob.get.php/mobileuser", "user.blob.get", token_, "{}");
        if (r.status == 0) return false;
        auto e = r.json["blobs"]["mobileuser"];
        if (e["error"] != 0) {
            if (n_ != 0) problems_.push_back(qid_ + ": acknowledged save " + std::to_string(n_) + " is gone");
            return true;
        }
        const std::string data = *platform::base64Decode(e["blob64"].get<std::string>());
        const std::string cas = e["CAS"];
        if (data == mainBlob(n_) && cas == cas_) return true;
        if (data == mainBlob(n_ + 1)) { // stored, but its answer was lost
            n_ += 1;
            cas_ = cas;
            return true;
        }
        problems_.push_back(qid_ + ": after save " + std::to_string(n_) + " (" + cas_ + ") the server holds \"" + data +
                            "\" (" + cas + ")");
        n_ = -1000000; // stop trusting this device's chain
        return true;
    }

    std::string qid_;
    Address& address_;
    std::atomic<int>& acks_;
    std::string token_;
    bool loggedIn_ = false;
    int64_t n_ = 0;
    std::string cas_;
    int nextRecord_ = 0;
    std::vector<Record> records_;
    std::vector<std::string> problems_;
};

std::vector<std::vector<std::string>> query(sqlite3* db, const std::string& sql,
                                            const std::vector<std::string>& args = {}) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const void* p = sqlite3_column_blob(st, c);
            row.emplace_back(p ? std::string(static_cast<const char*>(p), sqlite3_column_bytes(st, c)) : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

TEST(ServerKillTest, AcknowledgedSavesSurviveSigkillAndTheFileStaysSound) {
    if (!servertest::ServerProgram::built()) GTEST_SKIP() << "pondaro-server not built";
    servertest::TempDir dir;
    const std::string db = dir / "kill.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    constexpr int kDevices = 4;
    constexpr int kRestarts = 40;
    Address address;
    std::atomic<int> acks{0};
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<std::thread> threads;
    for (int d = 0; d < kDevices; ++d) {
        devices.push_back(std::make_unique<Device>("player" + std::to_string(d), address, acks));
        threads.emplace_back([&, d] { devices[d]->run(); });
    }
    int kills = 0;
    const auto deadline = std::chrono::steady_clock::now() + 25s; // a slow build stops early
    for (int round = 0; round < kRestarts && std::chrono::steady_clock::now() < deadline; ++round) {
        ServerProcess server(db, dir / "server.log");
        if (server.port() == 0) {
            ADD_FAILURE() << "the server did not start, round " << round;
            break;
        }
        const int before = acks.load();
        address.publish(server.port());
        // Let saves flow, then kill at a random moment among them.
        for (auto end = std::chrono::steady_clock::now() + 10s;
             acks.load() < before + 2 && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        server.kill();
        address.publish(0);
        ++kills;
    }
    address.finish();
    for (auto& t : threads) t.join();
    EXPECT_GE(kills, 10);
    EXPECT_GT(acks.load(), 2 * kills) << "too few saves to say anything";

    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(query(conn, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    for (int d = 0; d < kDevices; ++d) {
        const Device& dev = *devices[d];
        const std::string qid = "player" + std::to_string(d);
        for (const auto& p : dev.problems()) ADD_FAILURE() << p;
        auto main = query(conn, "SELECT data, cas FROM blobs WHERE qid = ?1 AND type = 'mobileuser'", {qid});
        ASSERT_EQ(main.size(), 1u) << qid;
        // The last save's answer may have been lost with the server, or not.
        if (main[0][0] == dev.mainBlob(dev.acknowledged()))
            EXPECT_EQ(main[0][1], dev.version()) << qid;
        else
            EXPECT_EQ(main[0][0], dev.mainBlob(dev.acknowledged() + 1)) << qid;
        for (const auto& r : dev.records()) {
            auto row = query(conn, "SELECT data, cas FROM blobs WHERE qid = ?1 AND type = ?2", {qid, r.type});
            EXPECT_EQ(row, (std::vector<std::vector<std::string>>{{r.data, r.cas}})) << qid << " " << r.type;
        }
    }
    sqlite3_close(conn);
}

} // namespace
