/*
 * Takes accepted connections over from httplib and keeps them off the workers until a request is
 * ready to answer, so a slow sender or idle client ties up no worker. The listen loop passes each
 * socket to process_and_close_socket(), which admits or refuses it and queues it in the inbox. One
 * reactor thread polls, reads and dispatches; serve() answers on a worker, then closes the
 * connection or hands it back. A connection is held by one of inbox, reactor or worker at a time,
 * so its fields need no lock. mutex_ guards the inbox and counts, and a pipe wakes the reactor.
 */
#include "HttpFront.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RequestFrame.h"

namespace gameserver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 64 * 1024;
constexpr int kLingerMs = 1000;
// Lingering sockets are not in open_, so they need a bound of their own; past it a socket is
// closed at once.
constexpr int kMaxLingering = 256;
constexpr int kLongestPollMs = 1000;

// The listen loop hands each socket over at once: the front does the waiting.
class InlineQueue final : public httplib::TaskQueue {
public:
    // Runs on the listen thread, so whatever it calls must not block, or no further client is
    // accepted meanwhile.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

std::string addressText(const sockaddr_storage& addr, int* port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof(text));
        if (port) *port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof(text));
        if (port) *port = ntohs(a.sin6_port);
    }
    return text;
}

void endpointOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    port = 0;
    ip.clear();
    if ((peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
              : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len)) == 0)
        ip = addressText(addr, &port);
}

// Rounds up by 1 ms, since a wait cut down to 0 would make poll() return at once again and again
// until the deadline: 0.4 ms left gives 1. The cap also keeps a far deadline within int.
int msUntil(Clock::time_point deadline, Clock::time_point now) {
    if (deadline <= now) return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    return static_cast<int>(std::min<int64_t>(ms, kLongestPollMs));
}

Clock::duration forBytes(size_t bytes, size_t perSecond) {
    return std::chrono::milliseconds(perSecond ? static_cast<int64_t>(bytes * 1000 / perSecond) : 0);
}

// Sends all of `data` before `deadline`; false when the peer is gone or too slow.
bool sendAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < size) {
        // Does not block in send(): when the socket's buffer is full, poll() below does the
        // waiting, with the deadline as its limit. MSG_NOSIGNAL turns a closed peer into an error
        // instead of SIGPIPE.
        ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        auto now = Clock::now();
        if (now >= deadline) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, msUntil(deadline, now)) < 0 && errno != EINTR) return false;
    }
    return true;
}

std::string jsonAnswer(int status, const char* statusText, int code, const std::string& message) {
    std::string body = "{\"error\":" + std::to_string(code) + ",\"errorMessage\":\"";
    // Quotes, backslashes and control characters are left out rather than escaped, which keeps the
    // body valid JSON. The length is taken after this.
    for (char c : message)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) body += c;
    body += "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + statusText +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

const char* statusText(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// The error codes the service answers with (ServiceError.h), for the front's own refusals.
int codeFor(int status) {
    // The code in the body differs from the HTTP status: a 413 answer carries 416, a 408 carries
    // 31.
    switch (status) {
    case 413: return 416;
    case 503: return 500;
    default: return 31;
    }
}

} // namespace

// One client connection while the front holds it: its bytes so far and when they must be whole.
struct HttpFront::Connection {
    // Fresh has sent nothing yet, Idle is between requests, Reading holds part of one, and
    // Lingering has been answered and only waits to be closed. The phase decides what an expired
    // deadline does: Reading is answered 408, the others are just closed.
    enum class Phase { Fresh, Idle, Reading, Lingering };
    int fd = -1;
    std::string peer;
    bool counted = false; // in perPeer_ and open_
    std::string buffer;
    Phase phase = Phase::Fresh;
    Clock::time_point deadline;
    bool headerSeen = false;
    bool continueSent = false;
    size_t served = 0;
    RequestFrame frame;
};

namespace {

// The stream a worker reads one whole request from (already received) and writes its answer to.
class ReceivedRequestStream final : public httplib::Stream {
public:
    // Reads straight from the connection's buffer without a copy, so the buffer must stay
    // unchanged while the stream lives. Bytes past length belong to a following request and stay
    // out of reach.
    ReceivedRequestStream(int fd, const std::string& received, size_t length, size_t minBytesPerSecond, int timeoutMs)
        : fd_(fd), data_(received.data()), end_(length), rate_(minBytesPerSecond), start_(Clock::now()),
          timeout_(std::chrono::milliseconds(timeoutMs)) {}

    bool is_readable() const override { return pos_ < end_; }
    bool is_writable() const override {
        auto now = Clock::now();
        auto deadline = writeDeadline(0);
        if (now >= deadline) return false;
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, msUntil(deadline, now)) > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
    }
    ssize_t read(char* ptr, size_t size) override {
        size_t n = std::min(size, end_ - pos_);
        std::memcpy(ptr, data_ + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }
    // The deadline grows with the bytes written so far: with a 10 s timeout and 50,000 bytes per
    // second, an answer of 500,000 bytes has until 20 s after the stream was made. The handler's
    // own time counts too.
    ssize_t write(const char* ptr, size_t size) override {
        if (!sendAll(fd_, ptr, size, writeDeadline(size))) return -1;
        written_ += size;
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { endpointOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { endpointOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    // A reader that takes an answer slowly gets the base time plus time for its size, no more.
    Clock::time_point writeDeadline(size_t more) const { return start_ + timeout_ + forBytes(written_ + more, rate_); }

    int fd_;
    const char* data_;
    size_t pos_ = 0;
    size_t end_;
    size_t rate_;
    size_t written_ = 0;
    Clock::time_point start_;
    Clock::duration timeout_;
};

} // namespace

HttpFront::HttpFront(Limits limits) : limits_(limits) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        // Room for the database, the log and the listening socket beside the connections.
        const int fit = static_cast<int>(std::max<rlim_t>(files.rlim_cur, 128) - 64 - kMaxLingering);
        // A file limit of 1024 leaves 1024 - 64 - 256 = 704 connections, the 256 being lingering
        // sockets. A limit too small for that still gives 16.
        limits_.maxConnections = std::max(16, std::min(limits_.maxConnections, fit));
    }
    limits_.maxPerPeer = std::max(1, std::min(limits_.maxPerPeer, limits_.maxConnections));
    int fds[2];
    // Both ends are non-blocking: the reactor drains the pipe until a read fails, and wake() must
    // not stall on a full one.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make the HTTP front's wake pipe: ") + std::strerror(errno));
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    new_task_queue = [] { return new InlineQueue; };
    workers_ = std::make_unique<httplib::ThreadPool>(static_cast<size_t>(std::max(1, limits_.workers)));
    reactor_ = std::thread([this] { reactorLoop(); });
}

HttpFront::~HttpFront() {
    shutdownConnections();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void HttpFront::shutdownConnections() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (shutDown_) return;
        shutDown_ = true;
    }
    stopping_ = true;
    // Workers first: they finish what is whole and may still hand connections back.
    workers_->shutdown();
    wake();
    if (reactor_.joinable()) reactor_.join();
    std::vector<ConnectionPtr> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(inbox_);
    }
    for (auto& c : left) finish(c);
}

HttpFront::Stats HttpFront::stats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Stats s = stats_;
    s.open = open_;
    return s;
}

void HttpFront::wake() {
    char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &b, 1);
}

// Takes ownership of the socket but does not close it for an admitted client; from here on
// finish() or startLingering() does that.
bool HttpFront::process_and_close_socket(socket_t sock) {
    auto c = std::make_shared<Connection>();
    c->fd = sock;
    std::string ip;
    int port = 0;
    endpointOf(sock, true, ip, port);
    c->peer = ip;
    const auto now = Clock::now();
    std::string refusal;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            refusal = "the server is stopping";
        } else if (open_ >= limits_.maxConnections) {
            refusal = "too many connections";
        } else if (perPeer_[ip] >= limits_.maxPerPeer) {
            refusal = "too many connections from " + ip;
        } else {
            ++perPeer_[ip];
            ++open_;
            c->counted = true;
        }
        if (!c->counted) {
            // Looking up with [] makes a zero entry for an unknown address; without this erase,
            // refused addresses would pile up in the map.
            if (perPeer_[ip] == 0) perPeer_.erase(ip);
            ++stats_.refused;
        }
    }
    if (c->counted) {
        c->deadline = now + std::chrono::milliseconds(limits_.requestTimeoutMs);
    } else {
        // Refused at the door: the answer, then the lingering close in the reactor (if there is room).
        std::string answer = jsonAnswer(503, statusText(503), codeFor(503), refusal);
        ::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(sock, SHUT_WR);
        // A refused socket is counted in lingering_ and not in open_, so that finish() later takes
        // it off the right count. stopping_ may have changed since the first lock, so it is looked
        // at again below.
        c->phase = Connection::Phase::Lingering;
        c->deadline = now + std::chrono::milliseconds(kLingerMs);
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || lingering_ >= kMaxLingering) {
            ::close(sock);
            return true;
        }
        ++lingering_;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inbox_.push_back(std::move(c));
    }
    wake();
    return true;
}

void HttpFront::reactorLoop() {
    pthread_setname_np(pthread_self(), "pondaro-front");
    std::vector<ConnectionPtr> waiting;
    std::vector<pollfd> fds;
    while (true) {
        std::vector<ConnectionPtr> arrived;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            arrived.swap(inbox_);
        }
        auto now = Clock::now();
        // A connection handed back may already hold its next request whole.
        for (auto& c : arrived) rescan(c, now, waiting);
        if (stopping_) break;

        // Slot 0 is the wake pipe, so waiting[i] matches fds[i + 1]. The list must not change
        // until the results are read, which is why survivors go into keep.
        fds.assign(1, pollfd{wakeRead_, POLLIN, 0});
        Clock::time_point soonest = now + std::chrono::milliseconds(kLongestPollMs);
        for (auto& c : waiting) {
            fds.push_back(pollfd{c->fd, POLLIN, 0});
            soonest = std::min(soonest, c->deadline);
        }
        int ready = ::poll(fds.data(), fds.size(), msUntil(soonest, now));
        if (ready < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The pipe is emptied before the next pass takes the inbox, and those who queue a
        // connection do so before they wake, so none is left behind while the reactor sleeps.
        if (fds[0].revents & POLLIN) {
            char drain[256];
            while (::read(wakeRead_, drain, sizeof(drain)) > 0) {}
        }
        now = Clock::now();
        std::vector<ConnectionPtr> keep;
        keep.reserve(waiting.size());
        for (size_t i = 0; i < waiting.size(); ++i) {
            const auto& c = waiting[i];
            if (fds[i + 1].revents) {
                readFrom(c, now, keep);
            } else if (now >= c->deadline) {
                if (c->phase == Connection::Phase::Reading) {
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        ++stats_.timedOut;
                    }
                    refuse(c, 408, "request not received whole in time", now, keep);
                } else {
                    finish(c); // idle, or done lingering
                }
            } else {
                keep.push_back(c);
            }
        }
        waiting.swap(keep);
    }
    for (auto& c : waiting) finish(c);
}

// At most 64 reads of 64 KiB, so 4 MiB, are taken per wake-up; poll() reports the rest on the next
// pass. A connection that stays with the reactor is put in keep; one that does not has been
// dispatched or closed.
void HttpFront::readFrom(const ConnectionPtr& c, Clock::time_point now, std::vector<ConnectionPtr>& keep) {
    const size_t cap = RequestFrame::kMaxHeader + limits_.maxBody + kReadChunk;
    bool closed = false;
    char chunk[kReadChunk];
    // A bounded number of reads per wake-up, so that one fast sender cannot keep the reactor.
    for (int reads = 0; reads < 64; ++reads) {
        ssize_t n = ::recv(c->fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0) {
            // A lingering connection's bytes are dropped; others are kept up to one whole request.
            if (c->phase != Connection::Phase::Lingering) c->buffer.append(chunk, static_cast<size_t>(n));
            if (c->buffer.size() >= cap) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
        break;
    }
    if (c->phase == Connection::Phase::Lingering) {
        if (closed)
            finish(c);
        else
            keep.push_back(c);
        return;
    }
    if (closed) {
        // The peer hung up; a request that came whole before is still answered (it may have
        // half-closed after sending), anything less is dropped.
        auto f = RequestFrame::scan(c->buffer, limits_.maxBody);
        if (f.state == RequestFrame::State::Whole) {
            c->frame = f;
            c->served = limits_.keepAliveMax; // no next request on this one
            dispatch(c);
        } else {
            finish(c);
        }
        return;
    }
    rescan(c, now, keep);
}

void HttpFront::rescan(const ConnectionPtr& c, Clock::time_point now, std::vector<ConnectionPtr>& keep) {
    if (c->phase == Connection::Phase::Lingering) {
        keep.push_back(c);
        return;
    }
    if (stopping_) {
        finish(c);
        return;
    }
    if (c->buffer.empty()) {
        keep.push_back(c);
        return;
    }
    // The first bytes of a later request replace the idle deadline with a request deadline. A
    // Fresh connection keeps the one set when it was accepted, so silence before its first byte
    // uses up the same time.
    if (c->phase == Connection::Phase::Idle) {
        c->phase = Connection::Phase::Reading;
        c->deadline = now + std::chrono::milliseconds(limits_.requestTimeoutMs);
    }
    c->phase = Connection::Phase::Reading;
    auto f = RequestFrame::scan(c->buffer, limits_.maxBody);
    switch (f.state) {
    // Neither state puts c in keep: the worker has it alone until handBack(), so the reactor must
    // not touch it after dispatch().
    case RequestFrame::State::Whole:
    case RequestFrame::State::HeaderOnly:
        c->frame = f;
        dispatch(c);
        return;
    case RequestFrame::State::Bad: {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++stats_.malformed;
        }
        refuse(c, f.status, f.reason, now, keep);
        return;
    }
    case RequestFrame::State::Incomplete: break;
    }
    if (f.headerLength && !c->headerSeen) {
        // The body gets its own time, more for a large one, counted from the header's end.
        c->headerSeen = true;
        // Set once per request, or each further piece would extend it. With a 10 s timeout and
        // 50,000 bytes per second, a declared body of 1,000,000 bytes gets 10 + 20 = 30 s.
        c->deadline = now + std::chrono::milliseconds(limits_.requestTimeoutMs) +
                      forBytes(f.declaredBody, limits_.minBytesPerSecond);
        if (f.expectsContinue && !c->continueSent) {
            c->continueSent = true;
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(c->fd, kContinue, sizeof(kContinue) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    // This is the bound at which readFrom() breaks off: a request still incomplete here is
    // refused, which keeps the buffer from growing further.
    if (c->buffer.size() >= RequestFrame::kMaxHeader + limits_.maxBody + kReadChunk) {
        refuse(c, 413, "request exceeds " + std::to_string(limits_.maxBody) + " bytes", now, keep);
        return;
    }
    keep.push_back(c);
}

void HttpFront::dispatch(const ConnectionPtr& c) {
    workers_->enqueue([this, c] { serve(c); });
}

void HttpFront::serve(const ConnectionPtr& c) {
    const bool whole = c->frame.state == RequestFrame::State::Whole;
    const size_t length = c->frame.length;
    // A keepAliveMax of 1 closes after the first request, as ++served is then 1. httplib is given
    // the result so that the answer can tell the client.
    const bool closeAfter = !whole || ++c->served >= limits_.keepAliveMax || stopping_;
    bool closedByRequest = false;
    bool answered = false;
    {
        ReceivedRequestStream stream(c->fd, c->buffer, length, limits_.minBytesPerSecond, limits_.requestTimeoutMs);
        answered = process_request(stream, closeAfter, closedByRequest, nullptr);
    }
    if (!whole && answered) {
        // The body was refused unread and may still be on its way: closing now would reset the
        // connection and lose the answer.
        if (startLingering(c, Clock::now())) handBack(c);
        return;
    }
    if (!answered || closedByRequest || closeAfter || stopping_) {
        finish(c);
        return;
    }
    // Only the answered request is removed. Bytes of a next one stay, and rescan() looks at them
    // without waiting for poll(), which would report nothing for data already read.
    c->buffer.erase(0, length);
    // The fields are reset before handBack(), since the reactor may take the connection the moment
    // it is queued.
    c->phase = Connection::Phase::Idle;
    c->headerSeen = false;
    c->continueSent = false;
    c->frame = {};
    c->deadline = Clock::now() + std::chrono::milliseconds(limits_.idleTimeoutMs);
    handBack(c);
}

void HttpFront::handBack(const ConnectionPtr& c) {
    // Once stopping, the reactor finishes what it is given, and shutdownConnections() what came
    // after the reactor ended.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        inbox_.push_back(c);
    }
    wake();
}

void HttpFront::refuse(const ConnectionPtr& c, int status, const std::string& message, Clock::time_point now,
                       std::vector<ConnectionPtr>& keep) {
    // One send without waiting, as this runs on the reactor: a peer with a full buffer may lose
    // the answer, but the other connections are not held up.
    std::string answer = jsonAnswer(status, statusText(status), codeFor(status), message);
    ::send(c->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (startLingering(c, now)) keep.push_back(c);
}

// True means the caller still has to pass the connection on; false means it is already closed.
// Ending only the sending side lets the peer read the answer while its remaining bytes are taken
// and dropped, which avoids a reset.
bool HttpFront::startLingering(const ConnectionPtr& c, Clock::time_point now) {
    ::shutdown(c->fd, SHUT_WR);
    // It no longer counts against its peer: what is left is only the close.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c->counted) {
            c->counted = false;
            if (--perPeer_[c->peer] <= 0) perPeer_.erase(c->peer);
            --open_;
        }
        if (lingering_ >= kMaxLingering || stopping_) {
            ::close(c->fd);
            c->fd = -1;
            return false;
        }
        ++lingering_;
    }
    c->buffer.clear();
    c->buffer.shrink_to_fit();
    c->phase = Connection::Phase::Lingering;
    c->deadline = now + std::chrono::milliseconds(kLingerMs);
    return true;
}

// A second call does nothing, as fd is -1 once closed. The counted flag and the phase say which
// counts the connection is in, so each is lowered once; a count left standing would use up room
// for good.
void HttpFront::finish(const ConnectionPtr& c) {
    if (c->fd < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c->counted) {
            c->counted = false;
            if (--perPeer_[c->peer] <= 0) perPeer_.erase(c->peer);
            --open_;
        }
        if (c->phase == Connection::Phase::Lingering) --lingering_;
    }
    ::shutdown(c->fd, SHUT_RDWR);
    ::close(c->fd);
    c->fd = -1;
}

} // namespace gameserver
