#pragma once
#include <cstdint>

namespace platform {

// Every time source of the game goes through this, so tests and headless runs can drive time.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since the clock started.
    virtual int64_t monotonicMs() const = 0;
    // Wall clock, epoch milliseconds.
    virtual int64_t wallMs() const = 0;
    // A virtual clock jumps instead of waiting.
    virtual bool isVirtual() const { return false; }
};

class SystemClock : public Clock {
public:
    SystemClock();
    int64_t monotonicMs() const override;
    int64_t wallMs() const override;

private:
    int64_t start_;
};

// Advances only when told to; the wall clock moves with it from a settable origin.
class VirtualClock : public Clock {
public:
    // 2026-01-01 00:00:00 UTC: where a headless run on a new data folder starts.
    static constexpr int64_t DEFAULT_WALL_ORIGIN_MS = 1767225600000LL;

    explicit VirtualClock(int64_t wallOriginMs = DEFAULT_WALL_ORIGIN_MS) : wallOrigin_(wallOriginMs) {}
    int64_t monotonicMs() const override { return now_; }
    int64_t wallMs() const override { return wallOrigin_ + now_; }
    bool isVirtual() const override { return true; }
    void advance(int64_t ms) { now_ += ms; }
    void setWallOrigin(int64_t ms) { wallOrigin_ = ms; }

private:
    int64_t now_ = 0;
    int64_t wallOrigin_;
};

} // namespace platform
