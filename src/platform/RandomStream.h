#pragma once
#include <cstdint>
#include <string>

namespace platform {

// One named stream of the game's random source (xoshiro256**), so that one part drawing more
// numbers does not shift what another part sees.
class RandomStream {
public:
    RandomStream(uint64_t seed, const std::string& name);
    void reseed(uint64_t seed);
    const std::string& name() const { return name_; }

    // [0, 1)
    double nextDouble();
    // [lo, hi); lo when hi <= lo.
    int64_t nextInt(int64_t lo, int64_t hi);
    bool nextBool() { return (next() >> 63) != 0; }
    uint64_t next();

private:
    std::string name_;
    uint64_t s_[4];
};

} // namespace platform
