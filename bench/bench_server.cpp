// Blob saves with versions per second against the local game server on loopback: each thread
// is one player's device that keeps saving its blob on the version the last save gave it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "platform/Codec.h"

namespace {

std::unique_ptr<gameserver::GameServer> g_memory;
std::unique_ptr<gameserver::GameServer> g_file;
std::string g_dir;
std::atomic<int> g_players{0};

// A few KB of compact JSON like the user blob; a save changes a timestamp and a score.
std::string userBlob(int64_t stamp, int64_t score) {
    nlohmann::ordered_json j;
    j["lastSaveTime"] = stamp;
    j["score"] = score;
    j["coins"] = 12345;
    j["cash"] = 17;
    auto& levels = j["levels"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 60; ++i)
        levels.push_back({{"id", i}, {"stars", i % 4}, {"best", i * 1370}});
    return j.dump();
}

void savesWithVersions(benchmark::State& state, gameserver::GameServer* server) {
    const std::string qid = "bench" + std::to_string(g_players.fetch_add(1));
    const std::string token = server->issueToken(qid, 24 * 3600);
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto save = [&](const std::string& blob, const std::string& cas) -> std::string {
        httplib::Headers h{{"Q-Authorization", token},
                           {"X-Operation", "user.blob.set"},
                           {"X-Signature", platform::md5Hex(blob)},
                           {"Q-Compression", "gzcompress"}};
        if (!cas.empty()) h.emplace("If-Match", cas);
        auto res = client.Post("/dv/user.blob.set.php/mobileuser", h, platform::zlibCompress(blob),
                               "application/octet-stream");
        if (!res || res->status != 200) return "";
        auto j = nlohmann::json::parse(res->body, nullptr, false);
        return j.is_object() && j.value("error", -1) == 0 ? j.value("CAS", "") : "";
    };
    std::string cas = save(userBlob(0, 0), "");
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        cas = save(userBlob(1767225600 + n, n * 10), cas);
        if (cas.empty()) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(userBlob(0, 0).size()));
}

void BM_SavesWithVersions_Memory(benchmark::State& state) { savesWithVersions(state, g_memory.get()); }
void BM_SavesWithVersions_File(benchmark::State& state) { savesWithVersions(state, g_file.get()); }

// 8 concurrent clients, a bounded number of saves each.
BENCHMARK(BM_SavesWithVersions_Memory)->Threads(1)->Threads(8)->Iterations(500)->UseRealTime();
BENCHMARK(BM_SavesWithVersions_File)->Threads(1)->Threads(8)->Iterations(500)->UseRealTime();

gameserver::ServerOptions options(const std::string& db) {
    gameserver::ServerOptions o;
    o.dbPath = db;
    o.sessionKey = "bench-session-key";
    o.tokenSecret = "bench-token-secret";
    o.keepAlive = true;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/pondaro-bench-server-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    g_dir = tmpl;
    g_memory = std::make_unique<gameserver::GameServer>(options(":memory:"));
    g_file = std::make_unique<gameserver::GameServer>(options(g_dir + "/bench.db"));
    g_memory->start(0);
    g_file->start(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_memory->stop();
    g_file->stop();
    std::filesystem::remove_all(g_dir);
    return 0;
}
