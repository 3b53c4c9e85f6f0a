#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gameserver {

// Test switches that make the server misbehave on purpose. Each switch applies to one
// operation (an "X-Operation" name such as "user.blob.set", or a web endpoint such as
// "mobile_login.json"; empty means every request) for a number of requests (-1: until cleared).
class FaultSwitches {
public:
    enum class Kind {
        Conflict,  // answer "error" 409 without touching storage
        Forbidden, // answer 403 as for a refused token
        Delay,     // wait delayMs, then handle the request as usual
        Drop,      // handle the request, then hold the connection and never answer
        NonJson,   // answer 200 with a body that is not JSON
    };
    struct Plan {
        bool conflict = false;
        bool forbidden = false;
        bool drop = false;
        bool nonJson = false;
        int delayMs = 0;
        bool any() const { return conflict || forbidden || drop || nonJson || delayMs > 0; }
    };

    void set(Kind kind, const std::string& operation = "", int count = -1, int delayMs = 0);
    void clear();
    // The faults that apply to one request; counts go down as they are used.
    Plan take(const std::string& operation);

    // Waits up to `ms` or until released or shut down; answers false when cut short by shutdown.
    bool wait(int ms);
    // Holds a dropped request until released, shut down or maxMs passed.
    void hold(int maxMs);
    // Lets every held request go (its connection then closes without an answer).
    void releaseHeld();
    int heldCount() const;
    // Wakes every waiting request for good (server stop). start() undoes it.
    void shutdown();
    void start();

    static std::optional<Kind> kindFromName(const std::string& name);

private:
    struct Switch {
        Kind kind;
        std::string operation;
        int remaining;
        int delayMs;
    };
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Switch> switches_;
    uint64_t releaseGeneration_ = 0;
    int held_ = 0;
    bool shutdown_ = false;
};

} // namespace gameserver
