/*
 * Keeps one process-wide seed and a map of named streams made on first request. The seed is
 * settled by seed() or, failing that, by the first need for it, and then stays until seed() is
 * called again.
 */
#include "platform/Random.h"

#include <map>
#include <memory>
#include <random>

#include "platform/ResetList.h"

namespace platform {

namespace {
struct State {
    bool seeded = false;
    uint64_t seed = 0;
    std::map<std::string, std::unique_ptr<RandomStream>> streams;
};

State& state() {
    static State s;
    return s;
}

uint64_t runSeed() {
    auto& s = state();
    if (!s.seeded) {
        // No --seed: a different run each time.
        std::random_device rd;
        // Two draws fill the upper and lower halves of the 64-bit seed.
        s.seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        s.seeded = true;
    }
    return s.seed;
}
} // namespace

void Random::seed(uint64_t n) {
    auto& s = state();
    s.seed = n;
    s.seeded = true;
    // Streams are restarted in place, not replaced, because callers may hold references to them.
    for (auto& [name, stream] : s.streams) stream->reseed(n);
}

uint64_t Random::currentSeed() { return runSeed(); }

RandomStream& Random::stream(const std::string& name) {
    auto& s = state();
    auto it = s.streams.find(name);
    // The map owns streams through pointers and drops none, which keeps returned references good.
    if (it == s.streams.end()) it = s.streams.emplace(name, std::make_unique<RandomStream>(runSeed(), name)).first;
    return *it->second;
}

std::map<std::string, uint64_t> Random::draws() {
    std::map<std::string, uint64_t> out;
    for (const auto& [name, stream] : state().streams) out[name] = stream->draws();
    return out;
}

void Random::resetForTests() { seed(0); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Random", [] { Random::resetForTests(); });
} // namespace

} // namespace platform
