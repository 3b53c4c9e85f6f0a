// Versioned blob saves against the local game server on loopback, from 1, 8, 16 and 64 clients:
// saves a second (items_per_second) and the latency of one save (p50_ms, p99_ms). Each client
// thread is one player's device that keeps saving its blob on the version the last save gave it.
//
// Beside it, the same save as a plain SQLite loop, one durable transaction per save (read the
// version, store the blob, commit with synchronous=FULL), in a database in the same directory,
// so both pay the same disk. The directory is the system's temporary one (TMPDIR picks another).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "GameServer.h"
#include "ServerDatabase.h"
#include "ServerSecrets.h"
#include "platform/Codec.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<gameserver::GameServer> g_memory;
std::unique_ptr<gameserver::GameServer> g_file;
std::string g_dir;
std::atomic<int> g_players{0};

// About 3.6 KB of compact JSON like the user blob; a save changes a timestamp and a score.
std::string userBlob(int64_t stamp, int64_t score) {
    nlohmann::ordered_json j;
    j["lastSaveTime"] = stamp;
    j["score"] = score;
    j["coins"] = 12345;
    j["cash"] = 17;
    auto& levels = j["levels"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 110; ++i) levels.push_back({{"id", i}, {"stars", i % 4}, {"best", i * 1370}});
    return j.dump();
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Every thread of a run hands in its latencies; thread 0 waits for all of them and reports the
// percentiles of the whole run.
class Latencies {
public:
    void finish(benchmark::State& state, const std::vector<double>& mine) {
        std::unique_lock<std::mutex> lock(mutex_);
        all_.insert(all_.end(), mine.begin(), mine.end());
        ++arrived_;
        cv_.notify_all();
        if (state.thread_index() != 0) return;
        cv_.wait_for(lock, std::chrono::seconds(60), [&] { return arrived_ == state.threads(); });
        std::sort(all_.begin(), all_.end());
        auto at = [&](double q) {
            return all_.empty() ? 0.0 : all_[std::min(all_.size() - 1, static_cast<size_t>(q * all_.size()))];
        };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        all_.clear();
        arrived_ = 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<double> all_;
    int arrived_ = 0;
};

Latencies g_latencies;

// A device's saves, made before the clock runs so that the figures are the server's: a few
// different blobs, compressed and signed as the client sends them, used in turn.
struct Payload {
    std::string body;
    std::string md5;
};

std::vector<Payload> payloads(int count) {
    std::vector<Payload> out;
    for (int i = 0; i < count; ++i) {
        std::string blob = userBlob(1767225600 + i, i * 10);
        out.push_back({platform::zlibCompress(blob), platform::md5Hex(blob)});
    }
    return out;
}

void serverSaves(benchmark::State& state, gameserver::GameServer* server) {
    const std::string qid = "bench" + std::to_string(g_players.fetch_add(1));
    const std::string token = server->issueToken(qid, 24 * 3600);
    const auto saves = payloads(16);
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto save = [&](const Payload& p, const std::string& cas) -> std::string {
        httplib::Headers h{{"Q-Authorization", token},
                           {"X-Operation", "user.blob.set"},
                           {"X-Signature", p.md5},
                           {"Q-Compression", "gzcompress"}};
        if (!cas.empty()) h.emplace("If-Match", cas);
        auto res = client.Post("/dv/user.blob.set.php/mobileuser", h, p.body, "application/octet-stream");
        if (!res || res->status != 200) return "";
        auto j = nlohmann::json::parse(res->body, nullptr, false);
        return j.is_object() && j.value("error", -1) == 0 ? j.value("CAS", "") : "";
    };
    std::string cas = save(saves.back(), "");
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    const auto before = server->database().stats();
    size_t n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cas = save(saves[n++ % saves.size()], cas);
        ms.push_back(msSince(t0));
        if (cas.empty()) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    const auto after = server->database().stats();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(userBlob(0, 0).size()));
    if (state.thread_index() == 0 && after.groups > before.groups)
        state.counters["saves_per_commit"] =
            static_cast<double>(after.writes - before.writes) / static_cast<double>(after.groups - before.groups);
    g_latencies.finish(state, ms);
}

// The baseline: the server's save as one SQLite transaction of its own, one connection per thread.
void plainSqliteSaves(benchmark::State& state) {
    const std::string path = g_dir + "/plain.db";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("cannot open the plain database");
        return;
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE IF NOT EXISTS blobs(qid TEXT NOT NULL, type TEXT NOT NULL, data BLOB NOT NULL,"
                 " cas TEXT NOT NULL, md5 TEXT NOT NULL, mtime INTEGER NOT NULL, PRIMARY KEY(qid, type));",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* store = nullptr;
    sqlite3_prepare_v2(db, "SELECT cas FROM blobs WHERE qid = ?1 AND type = 'mobileuser'", -1, &find, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO blobs(qid, type, data, cas, md5, mtime) VALUES(?1, 'mobileuser', ?2, ?3, ?4, ?5) "
                       "ON CONFLICT(qid, type) DO UPDATE SET data = excluded.data, cas = excluded.cas, "
                       "md5 = excluded.md5, mtime = excluded.mtime",
                       -1, &store, nullptr);
    const std::string qid = "plain" + std::to_string(g_players.fetch_add(1));
    std::string cas;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    int64_t n = 0;
    bool failed = !find || !store;
    std::vector<std::pair<std::string, std::string>> blobs; // blob, md5
    for (int i = 0; i < 16; ++i) {
        std::string blob = userBlob(1767225600 + i, i * 10);
        blobs.emplace_back(blob, platform::md5Hex(blob));
    }
    for (auto _ : state) {
        if (failed) break;
        ++n;
        const auto& [blob, md5] = blobs[static_cast<size_t>(n) % blobs.size()];
        const auto t0 = Clock::now();
        std::string next = gameserver::ServerSecrets::randomHex(12);
        // Under many writers a connection can wait out its busy timeout; it then tries again,
        // and the wait counts in its latency.
        int rc = SQLITE_BUSY;
        for (int attempt = 0; attempt < 20 && rc == SQLITE_BUSY; ++attempt)
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        failed = rc != SQLITE_OK;
        if (failed) break;
        sqlite3_bind_text(find, 1, qid.data(), static_cast<int>(qid.size()), SQLITE_STATIC);
        std::string stored;
        if (sqlite3_step(find) == SQLITE_ROW) stored = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
        sqlite3_reset(find);
        if (stored == cas) {
            sqlite3_bind_text(store, 1, qid.data(), static_cast<int>(qid.size()), SQLITE_STATIC);
            sqlite3_bind_blob(store, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            sqlite3_bind_text(store, 3, next.data(), static_cast<int>(next.size()), SQLITE_STATIC);
            sqlite3_bind_text(store, 4, md5.data(), static_cast<int>(md5.size()), SQLITE_STATIC);
            sqlite3_bind_int64(store, 5, 1767225600 + n);
            failed = sqlite3_step(store) != SQLITE_DONE;
            sqlite3_reset(store);
            cas = next;
        }
        failed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK || failed;
        ms.push_back(msSince(t0));
    }
    if (failed) state.SkipWithError("a plain transaction failed");
    sqlite3_finalize(find);
    sqlite3_finalize(store);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
    g_latencies.finish(state, ms);
}

gameserver::ServerOptions options(const std::string& db) {
    gameserver::ServerOptions o;
    o.dbPath = db;
    o.sessionKey = "bench-session-key";
    o.tokenSecret = "bench-token-secret";
    o.keepAlive = true;
    return o;
}

void registerAll() {
    // About the same number of saves per run whatever the client count, bounded.
    auto each = [](int clients, int total) { return bench::iterations(std::max(100, total / clients)); };
    for (int clients : {1, 8, 16, 64}) {
        benchmark::RegisterBenchmark("DurableSaves/server", [](benchmark::State& s) { serverSaves(s, g_file.get()); })
            ->Threads(clients)
            ->Iterations(each(clients, 4000))
            ->UseRealTime();
        benchmark::RegisterBenchmark("DurableSaves/plain_sqlite", plainSqliteSaves)
            ->Threads(clients)
            ->Iterations(each(clients, 2000))
            ->UseRealTime();
    }
    // For comparison: the server with nothing to sync.
    for (int clients : {1, 8, 64}) {
        benchmark::RegisterBenchmark("MemorySaves/server", [](benchmark::State& s) { serverSaves(s, g_memory.get()); })
            ->Threads(clients)
            ->Iterations(each(clients, 4000))
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pondaro-bench-server-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    g_dir = tmpl;
    g_memory = std::make_unique<gameserver::GameServer>(options(":memory:"));
    g_file = std::make_unique<gameserver::GameServer>(options(g_dir + "/bench.db"));
    g_memory->start(0);
    g_file->start(0);
    benchmark::AddCustomContext("database directory", g_dir);
    benchmark::AddCustomContext("server HTTP threads", std::to_string(gameserver::GameServer::httpThreads(0)));
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_memory->stop();
    g_file->stop();
    g_memory.reset();
    g_file.reset();
    std::filesystem::remove_all(g_dir);
    return 0;
}
