#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/RandomStream.h"

namespace platform {

// The one random source of the game. Each named stream is derived from the run's seed and
// its name, so --seed N repeats a whole run.
class Random {
public:
    static inline const std::string BOARD = "board";
    static inline const std::string FALLING = "falling";
    static inline const std::string BIRDS = "birds";
    static inline const std::string EFFECTS = "effects";
    static inline const std::string META = "meta";

    // Reseeds every stream, the ones already handed out too (references stay valid).
    static void seed(uint64_t n);
    static uint64_t currentSeed();
    static RandomStream& stream(const std::string& name);
    // Every stream handed out so far with the numbers it has given (RandomStream::draws).
    static std::map<std::string, uint64_t> draws();
    // Shorthands on a stream.
    static double nextDouble(const std::string& name) { return stream(name).nextDouble(); }
    static int64_t nextInt(const std::string& name, int64_t lo, int64_t hi) { return stream(name).nextInt(lo, hi); }
    // Seed 0, every stream from its start.
    static void resetForTests();
};

} // namespace platform
