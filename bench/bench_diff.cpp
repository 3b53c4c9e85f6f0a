// Block diff against librsync on the same inputs: patch size (counters) and time.
#include <benchmark/benchmark.h>

#include <librsync.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "dorvak/client/qcdiffv2/RDiff.h"

namespace {

// ---- inputs ----

// A saved user blob: compact JSON of a few KB; a save changes its timestamp and one score.
std::string userBlob(int save) {
    std::string s =
        "{\"version\":3,\"qid\":\"1000417\",\"lastSave\":" + std::to_string(1767225600 + 93 * save) +
        ",\"energy\":{\"value\":12,\"refillAt\":1767229200},\"coins\":{\"paid\":120,\"bonus\":35}," +
        "\"cash\":{\"paid\":4,\"bonus\":10},\"powerUps\":{\"fire\":2,\"steel\":0,\"paint\":5,\"bomb\":1},\"levels\":[";
    for (int i = 1; i <= 70; ++i) {
        int score = 1000 * i + 7 * (i % 13);
        // Save 1 lifts level 2 from 2014 to 2264, and save 2 lifts level 3 from 3021 to 3521.
        // Scores are worked out afresh for each save, so in save 2 level 2 is back at 2014.
        if (i == 1 + save % 70) score += 250 * save; // the level just played
        if (i > 1) s += ",";
        s += "{\"id\":" + std::to_string(i) + ",\"stars\":" + std::to_string(1 + i % 3) +
             ",\"score\":" + std::to_string(score) + ",\"played\":" + std::to_string(3 + i % 5) + "}";
    }
    s += "],\"friends\":[";
    for (int i = 0; i < 12; ++i)
        s += std::string(i ? "," : "") + "{\"qid\":\"" + std::to_string(2000 + i) + "\",\"gifts\":0}";
    return s + "]}";
}

// Pseudo-random printable text (little repetition), and a version of it with scattered edits.
std::string randomText(size_t size, unsigned seed) {
    // The standard fixes mt19937's sequence, and a plain modulo avoids the library's
    // distributions, whose results vary between implementations, so a seed always gives the same
    // text.
    std::mt19937 rng(seed);
    std::string s(size, ' ');
    for (auto& c : s) {
        // The 64 values split into 26 small letters, 26 capitals, 10 digits, a space and a
        // newline, each character equally likely; 61, for example, gives '9'.
        unsigned r = rng() % 64;
        c = r < 26 ? char('a' + r) : r < 52 ? char('A' + r - 26) : r < 62 ? char('0' + r - 52) : r == 62 ? ' ' : '\n';
    }
    return s;
}

// Text made of a handful of words: blocks repeat all over, which the block diff handles badly.
std::string wordText(size_t size, unsigned seed) {
    static const char* words[] = {"ball",  "rack",   "basket", "pin",   "monkey", "level", "score", "bubble",
                                  "green", "orange", "purple", "steel", "fire",   "cloud", "vine",  "hive"};
    std::mt19937 rng(seed);
    std::string s;
    // The last word and its separator can overrun the size by at most six bytes, so 16 spare ones
    // rule out a reallocation; the resize below cuts the excess, perhaps inside a word.
    s.reserve(size + 16);
    while (s.size() < size) {
        s += words[rng() % 16];
        s += (rng() % 11 == 0) ? '\n' : ' ';
    }
    s.resize(size);
    return s;
}

// Works on its own copy, so the caller's old blob stays as it was. An edit that changes the length
// shifts everything after it off its former block boundaries. The text must not be empty or become
// so, since positions are taken modulo its size.
std::string edited(std::string s, int edits, unsigned seed) {
    std::mt19937 rng(seed);
    for (int k = 0; k < edits; ++k) {
        size_t at = rng() % s.size();
        switch (rng() % 3) {
        case 0: s.replace(at, 1 + rng() % 8, "EDIT" + std::to_string(k)); break;
        case 1: s.insert(at, "inserted text " + std::to_string(k)); break;
        default: s.erase(at, 1 + rng() % 20); break;
        }
    }
    return s;
}

struct Pair {
    std::string oldB, newB;
};

// Builds all four pairs on the first call and hands out references to them, so every benchmark
// measures the same bytes. Callers fetch their pair before the timed loop to keep this work out of
// the figures. An index outside 0 to 3 throws from at().
const Pair& input(int which) {
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> p;
        p.push_back({userBlob(1), userBlob(2)});
        std::string k100 = randomText(100 * 1024, 7);
        p.push_back({k100, edited(k100, 20, 8)});
        std::string m1 = randomText(1024 * 1024, 9);
        p.push_back({m1, edited(m1, 60, 10)});
        std::string words = wordText(1024 * 1024, 11);
        p.push_back({words, edited(words, 60, 12)});
        return p;
    }();
    return pairs.at(size_t(which));
}

// ---- librsync over memory buffers ----

std::string runJob(rs_job_t* job, const std::string& in) {
    std::string out;
    std::vector<char> chunk(64 * 1024);
    rs_buffers_t buf{};
    buf.next_in = const_cast<char*>(in.data());
    buf.avail_in = in.size();
    // All the input is present from the start, so librsync need not wait for more; a blocked
    // result then means that the output chunk is full.
    buf.eof_in = 1;
    for (;;) {
        buf.next_out = chunk.data();
        buf.avail_out = chunk.size();
        rs_result r = rs_job_iter(job, &buf);
        // Collected before the result is looked at, because the final pass can bring output along
        // with RS_DONE. A pass that leaves 1000 of the 65536 bytes free adds 64536.
        out.append(chunk.data(), chunk.size() - buf.avail_out);
        if (r == RS_DONE) break;
        if (r != RS_BLOCKED) {
            std::fprintf(stderr, "librsync: %s\n", rs_strerror(r));
            std::abort();
        }
    }
    // The job is this function's to free: callers pass a fresh one and must not use it again.
    rs_job_free(job);
    return out;
}

std::string rsyncSignature(const std::string& oldB) {
    rs_magic_number magic = RS_RK_BLAKE2_SIG_MAGIC;
    size_t blockLen = 0, strongLen = 0;
    // Zero lengths leave the choice to librsync, which fills in both from the old blob's size.
    rs_sig_args(rs_long_t(oldB.size()), &magic, &blockLen, &strongLen);
    return runJob(rs_sig_begin(blockLen, strongLen, magic), oldB);
}

std::string rsyncDelta(const std::string& signature, const std::string& newB) {
    rs_signature_t* sig = nullptr;
    runJob(rs_loadsig_begin(&sig), signature);
    // The delta job looks blocks up in this table, so it has to be built after loading and before
    // rs_delta_begin.
    rs_build_hash_table(sig);
    std::string delta = runJob(rs_delta_begin(sig), newB);
    // The delta job refers to the signature while it runs, so it is released only once runJob has
    // returned.
    rs_free_sumset(sig);
    return delta;
}

// librsync calls this while patching to fetch a stretch of the old blob. It points buf straight
// into the string instead of copying, and shortens len at the end: with 100 bytes, a request for
// 64 at position 90 yields 10.
rs_result copyFromBasis(void* opaque, rs_long_t pos, size_t* len, void** buf) {
    const auto* basis = static_cast<const std::string*>(opaque);
    if (pos < 0 || size_t(pos) >= basis->size()) {
        *len = 0;
        return RS_INPUT_ENDED;
    }
    *len = std::min(*len, basis->size() - size_t(pos));
    *buf = const_cast<char*>(basis->data() + pos);
    return RS_DONE;
}

std::string rsyncPatch(const std::string& oldB, const std::string& delta) {
    return runJob(rs_patch_begin(&copyFromBasis, const_cast<std::string*>(&oldB)), delta);
}

// Call after the timed loop, when the iteration count is final. Throughput is counted in bytes of
// the new blob for diffing and patching alike, so their rates compare directly.
void sizes(benchmark::State& state, const Pair& p, size_t patch) {
    state.counters["patch_bytes"] = double(patch);
    state.counters["new_bytes"] = double(p.newB.size());
    state.counters["patch_ratio"] = double(patch) / double(p.newB.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.newB.size()));
}

// ---- benchmarks ----

void BM_BlockDiff(benchmark::State& state) {
    const Pair& p = input(int(state.range(0)));
    std::string patch;
    for (auto _ : state) {
        patch = dorvak::RDiff().genDiff2(p.oldB, p.newB);
        benchmark::DoNotOptimize(patch.data());
    }
    // The last patch is checked outside the loop, so rebuilding the blob costs no measured time.
    auto check = dorvak::PatchApplier::apply(p.oldB, patch);
    if (!check.ok || check.blob != p.newB) state.SkipWithError("block diff patch does not rebuild the new blob");
    sizes(state, p, patch.size());
}

void BM_Librsync(benchmark::State& state) {
    const Pair& p = input(int(state.range(0)));
    std::string delta, sig;
    // Signature and delta are timed together, since librsync needs both steps to get from two
    // blobs to a patch.
    for (auto _ : state) {
        sig = rsyncSignature(p.oldB);
        delta = rsyncDelta(sig, p.newB);
        benchmark::DoNotOptimize(delta.data());
    }
    if (rsyncPatch(p.oldB, delta) != p.newB) state.SkipWithError("librsync delta does not rebuild the new blob");
    sizes(state, p, delta.size());
    state.counters["signature_bytes"] = double(sig.size());
}

void BM_BlockDiffApply(benchmark::State& state) {
    const Pair& p = input(int(state.range(0)));
    const std::string patch = dorvak::RDiff().genDiff2(p.oldB, p.newB);
    for (auto _ : state) {
        auto r = dorvak::PatchApplier::apply(p.oldB, patch);
        benchmark::DoNotOptimize(r.blob.data());
    }
    sizes(state, p, patch.size());
}

void BM_LibrsyncPatch(benchmark::State& state) {
    const Pair& p = input(int(state.range(0)));
    const std::string delta = rsyncDelta(rsyncSignature(p.oldB), p.newB);
    for (auto _ : state) {
        std::string out = rsyncPatch(p.oldB, delta);
        benchmark::DoNotOptimize(out.data());
    }
    sizes(state, p, delta.size());
}

// Ten successive saves of the user blob: the average patch per save.
template <bool Rsync>
void BM_UserBlobSaves(benchmark::State& state) {
    std::vector<std::string> versions;
    for (int v = 0; v < 10; ++v) versions.push_back(userBlob(v));
    size_t total = 0, newTotal = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counters describe one run over the saves however many
        // passes are made. Ten versions give nine diffs, hence the division by nine below; the
        // reported time covers all nine.
        total = newTotal = 0;
        for (size_t v = 1; v < versions.size(); ++v) {
            std::string patch = Rsync ? rsyncDelta(rsyncSignature(versions[v - 1]), versions[v])
                                      : dorvak::RDiff().genDiff2(versions[v - 1], versions[v]);
            total += patch.size();
            newTotal += versions[v].size();
        }
    }
    state.counters["patch_bytes"] = double(total) / 9.0;
    state.counters["new_bytes"] = double(newTotal) / 9.0;
    state.counters["patch_ratio"] = double(total) / double(newTotal);
}

// Arguments: 0 the user blob, 1 100 KB and 2 1 MB of random text, 3 1 MB of repetitive word text.
BENCHMARK(BM_BlockDiff)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Librsync)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockDiffApply)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibrsyncPatch)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserBlobSaves<false>)->Name("BM_UserBlobSaves/block_diff")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserBlobSaves<true>)->Name("BM_UserBlobSaves/librsync")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
