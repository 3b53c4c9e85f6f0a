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

    // How many numbers the stream has given since it was seeded, and a way to move on by as many
    // without using them: a level replayed on its own takes up its streams where the game stood.
    uint64_t draws() const { return draws_; }
    void skip(uint64_t count);

private:
    std::string name_;
    uint64_t s_[4];
    uint64_t draws_ = 0;
};

} // namespace platform
