#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace gameserver {

// The HTTP server with a front that keeps slow clients away from the workers. httplib gives each
// accepted connection a worker that blocks on its reads, so a few hundred clients that send a
// header and then nothing held every worker. Here one thread reads all connections without
// blocking until a request is whole (header and body, each within its time), and only then does
// a worker parse and answer it; a kept-alive connection goes back to that thread between
// requests. Connections are capped per peer address and in all; what is refused or too slow gets
// a short JSON answer and is closed.
class HttpFront : public httplib::Server {
public:
    struct Limits {
        int workers = 64;
        size_t maxBody = size_t(2) << 20;     // as received; a larger declared body is refused
        int requestTimeoutMs = 10000;         // a request's header, from its first byte (a new
                                              // connection's: from its accept); its body as much again
        size_t minBytesPerSecond = 64 * 1024; // a large body or answer gets this much more time
        int idleTimeoutMs = 2000;             // a kept-alive connection's wait for its next request
        size_t keepAliveMax = 1000;           // requests on one connection
        int maxPerPeer = 128;
        int maxConnections = 2048; // lowered to fit the process's descriptor limit
    };
    struct Stats {
        int64_t open = 0;      // connections held now
        int64_t refused = 0;   // turned away at the door (per-peer or overall cap)
        int64_t timedOut = 0;  // answered 408: the request did not arrive in time
        int64_t malformed = 0; // could not be framed
    };

    explicit HttpFront(Limits limits);
    ~HttpFront() override;

    // Once the listen loop has ended: answers the requests already whole, closes every connection
    // and joins the threads. Idempotent.
    void shutdownConnections();
    Stats stats() const;
    const Limits& limits() const { return limits_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    // Called by the listen loop for each accepted socket (through a queue that runs it at once).
    bool process_and_close_socket(socket_t sock) override;

    void reactorLoop();
    void rescan(const ConnectionPtr& c, Clock::time_point now, std::vector<ConnectionPtr>& keep);
    void readFrom(const ConnectionPtr& c, Clock::time_point now, std::vector<ConnectionPtr>& keep);
    void dispatch(const ConnectionPtr& c);
    void serve(const ConnectionPtr& c);
    void handBack(const ConnectionPtr& c);
    // Sends a final answer and lets the connection linger a moment, so that the peer reads it
    // before the close (closing with unread bytes would reset the connection and lose it).
    void refuse(const ConnectionPtr& c, int status, const std::string& message, Clock::time_point now,
                std::vector<ConnectionPtr>& keep);
    // Half-closes and hands the connection to the reactor to drain for a moment; false when it
    // was closed at once instead (too many lingering, or stopping).
    bool startLingering(const ConnectionPtr& c, Clock::time_point now);
    void finish(const ConnectionPtr& c);
    void wake();

    Limits limits_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::thread reactor_;

    mutable std::mutex mutex_;
    std::vector<ConnectionPtr> inbox_; // new and handed-back connections for the reactor
    std::map<std::string, int> perPeer_;
    int open_ = 0;
    int lingering_ = 0;
    Stats stats_;
    bool shutDown_ = false;
};

} // namespace gameserver
