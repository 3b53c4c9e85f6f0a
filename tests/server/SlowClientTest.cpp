// Slow and stalled clients against a running server: they are refused or timed out, and never
// keep a normal request from its answer.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServerTestSupport.h"

namespace {

using namespace servertest;

// A raw TCP connection to the server from a chosen loopback address (127.0.0.2 is another peer).
class RawSocket {
public:
    RawSocket(int port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in src{};
        src.sin_family = AF_INET;
        inet_pton(AF_INET, from, &src.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof(src));
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&dst), sizeof(dst)) == 0;
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return connected_; }
    void send(const std::string& s) { [[maybe_unused]] auto n = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL); }
    // Everything the server sends until it closes or `ms` pass.
    std::string readAll(int ms) {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof(buf), 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // The status of the first answer line, 0 when none came.
    static int status(const std::string& answer) {
        if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
        return std::stoi(answer.substr(9, 3));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

const std::string kStalledUpload = "POST /dv/user.blob.set.php/mobileuser HTTP/1.1\r\nHost: x\r\n"
                                   "Content-Length: 100\r\n\r\n";

TEST(SlowClientTest, StalledUploadsFromAnotherPeerDoNotKeepANormalRequestWaiting) {
    auto o = testOptions();
    o.threads = 8; // few workers: each one a stalled client held was one request less served
    o.maxConnectionsPerPeer = 64;
    gameserver::GameServer server(o);
    server.start();

    std::vector<std::unique_ptr<RawSocket>> stalled;
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(std::make_unique<RawSocket>(server.port(), "127.0.0.2"));
        if (stalled.back()->connected()) stalled.back()->send(kStalledUpload);
    }
    // Let the server take them in before the normal request comes.
    for (int i = 0; i < 200 && server.connectionStats().open + server.connectionStats().refused < 300; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    for (int round = 0; round < 3; ++round) {
        RawClient client(server.port(), 8000);
        auto r = client.post("/mobile_login.json", "session=x", {}, "application/x-www-form-urlencoded");
        EXPECT_NE(r.status, 0) << "round " << round << ": no answer while stalled clients wait";
    }
    auto stats = server.connectionStats();
    EXPECT_LE(stats.open, 64 + 3) << "the per-peer cap let more in";
    EXPECT_GE(stats.refused, 300 - 64);
    server.stop();
}

TEST(SlowClientTest, ARequestThatDoesNotArriveInTimeIsAnswered408) {
    auto o = testOptions();
    o.requestTimeoutMs = 300;
    gameserver::GameServer server(o);
    server.start();

    struct Case {
        const char* name;
        std::string first; // sent at once
        bool trickle;      // then one more byte every 50 ms, never finishing the request
    };
    const Case cases[] = {
        {"body never sent", kStalledUpload, false},
        {"header never finished", "POST /mobile_login.json HTTP/1.1\r\nHost: x\r\n", false},
        {"header trickled", "POST /mobile_login.json HTTP/1.1\r\n", true},
        {"body trickled", kStalledUpload, true},
    };
    for (const auto& c : cases) {
        RawSocket s(server.port());
        ASSERT_TRUE(s.connected());
        s.send(c.first);
        std::string answer;
        for (int i = 0; i < 100 && answer.empty(); ++i) {
            if (c.trickle) s.send("X");
            answer = s.readAll(50);
        }
        answer += s.readAll(1000);
        EXPECT_EQ(RawSocket::status(answer), 408) << c.name << ": " << answer;
        EXPECT_NE(answer.find("\"errorMessage\""), std::string::npos) << c.name;
    }
    EXPECT_EQ(server.connectionStats().timedOut, 4);
    for (int i = 0; i < 200 && server.connectionStats().open > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.connectionStats().open, 0);
    server.stop();
}

TEST(SlowClientTest, ConnectionsBeyondThePeersCapAreAnswered503) {
    auto o = testOptions();
    o.maxConnectionsPerPeer = 4;
    gameserver::GameServer server(o);
    server.start();
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawSocket>(server.port(), "127.0.0.2"));
        held.back()->send(kStalledUpload);
    }
    for (int i = 0; i < 200 && server.connectionStats().open < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RawSocket extra(server.port(), "127.0.0.2");
    extra.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string answer = extra.readAll(3000);
    EXPECT_EQ(RawSocket::status(answer), 503) << answer;
    EXPECT_NE(answer.find("too many connections from 127.0.0.2"), std::string::npos) << answer;

    // Another peer is not counted against this one.
    RawSocket other(server.port(), "127.0.0.1");
    other.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(RawSocket::status(other.readAll(3000)), 200);

    // Once one of the held connections goes, the peer gets in again.
    held.pop_back();
    std::string again;
    for (int i = 0; i < 100 && RawSocket::status(again) != 200; ++i) {
        RawSocket retry(server.port(), "127.0.0.2");
        retry.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        again = retry.readAll(3000);
        if (RawSocket::status(again) != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(RawSocket::status(again), 200) << again;
    server.stop();
}

// The front frames each request before a worker parses it: the ways a request's end is told.
TEST(SlowClientTest, RequestsAreFramedAsHttpSaysAndPipelinedOnesAllAnswered) {
    auto o = testOptions();
    o.keepAlive = true;
    o.maxCompressedBody = 1000;
    gameserver::GameServer server(o);
    server.start();
    const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        std::vector<int> statuses;
    };
    const Case cases[] = {
        {"two pipelined in one write", get + get, {200, 200}},
        {"chunked body",
         "POST /nothing HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + get,
         {404, 200}},
        {"body then the next request",
         "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc" + get,
         {404, 200}},
        {"expects 100-continue",
         "POST /nothing HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n",
         {100}},
        {"declared body over the limit",
         "POST /mobile_login.json HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n",
         {413}},
        {"chunked body over the limit",
         "POST /nothing HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n",
         {413}},
        {"two different lengths",
         "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         {400}},
        {"header too long", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'), {431}},
    };
    for (const auto& c : cases) {
        RawSocket s(server.port());
        s.send(c.request);
        std::string answer = s.readAll(1500);
        std::vector<int> seen;
        for (size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1))
            seen.push_back(RawSocket::status(answer.substr(at)));
        EXPECT_EQ(seen, c.statuses) << c.name << ":\n" << answer;
    }
    server.stop();
}

} // namespace
