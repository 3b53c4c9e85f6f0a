/*
 * Seed and name are hashed into a starting state, and every draw steps that state once and counts
 * itself. Equal seed, name and draw count therefore give the same next number.
 */
#include "platform/RandomStream.h"

namespace platform {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

RandomStream::RandomStream(uint64_t seed, const std::string& name) : name_(name) { reseed(seed); }

void RandomStream::reseed(uint64_t seed) {
    uint64_t x = seed ^ fnv1a(name_);
    // Spreads one 64-bit value over the four state words, so that similar seeds do not start in
    // similar states.
    for (auto& w : s_) w = splitmix(x);
    draws_ = 0;
}

void RandomStream::skip(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) next();
}

uint64_t RandomStream::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    ++draws_;
    return result;
}

// The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53, never 1.
double RandomStream::nextDouble() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int64_t RandomStream::nextInt(int64_t lo, int64_t hi) {
    if (hi <= lo) return lo;
    // Unsigned subtraction stays defined even when hi - lo would overflow int64_t.
    const uint64_t range = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t v;
    // With range 10 the highest six values are drawn again, leaving a multiple of 10; one call may
    // thus count several draws.
    do {
        v = next();
    } while (v >= limit);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + v % range);
}

} // namespace platform
