/*
 * Exercises the HTTP layer over real loopback sockets and through a recording double. In the
 * network tests a server thread answers CurlHttpClient, while the test thread turns a MainLoop
 * until the callback has run. What ties the tests together is the promise made by send(): an
 * answer arrives later through the loop, at most once, and not at all after a cancel or once the
 * client or loop is gone. The double needs no network, so its tests steer the answers, and where
 * needed the clock, by hand.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "backends/curl/CurlHttpClient.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"

using namespace platform;

namespace {

constexpr int64_t kWaitMs = 5000; // bound of every wait; the short time-outs below end far sooner

// cpp-httplib on a free loopback port, serving from its own thread.
class LoopbackServer {
public:
    // Handlers are registered before the thread starts, and the constructor returns once the
    // server reports that it is running, so a test can send at once.
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "Yes");
            res.set_content("hello " + req.get_param_value("who"), "text/plain");
        });
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads these fields through
            // seen(), hence the lock on both sides.
            std::lock_guard<std::mutex> lock(mutex_);
            lastBody_ = req.body;
            lastType_ = req.get_header_value("Content-Type");
            lastA_ = req.get_param_value("a b");
            lastE_ = req.get_param_value("e");
            lastToken_ = req.get_header_value("X-Token");
            res.set_content("posted", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\":404}", "application/json");
        });
        server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server fell over", "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            // A relative address. A client that follows it ends at /hello and gets "hello
            // redirect"; one that does not sees the bare 302.
            res.set_header("Location", "/hello?who=redirect");
        });
        // One request per connection, so stop() need not wait out idle keep-alive lines.
        server_.set_keep_alive_max_count(1);
        // Binding happens here, not on the thread, so port_ is settled before anyone can call
        // url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets the join finish. Destroying a thread
    // that is still joinable would end the process.
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    struct Seen {
        std::string body, type, a, e, token;
    };
    // Answers a copy made under the lock, so the caller holds nothing that a later request could
    // change.
    Seen seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return {lastBody_, lastType_, lastA_, lastE_, lastToken_};
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string lastBody_, lastType_, lastA_, lastE_, lastToken_;
};

// A bare socket server: keeps the raw text of the first request and answers it with a canned
// reply, or never answers at all when the reply is empty.
class RawServer {
public:
    // Port 0 lets the system choose a free port, and getsockname() reads back which one it was.
    // The thread starts last because serve() needs the listening socket.
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends serve(), the join waits for it, and only then are the
    // sockets closed. After the join no other thread touches open_, so it needs no lock.
    ~RawServer() {
        stop_ = true;
        thread_.join();
        for (int c : open_) ::close(c);
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    // Handles one connection at a time. The 20 ms poll keeps the loop from blocking in accept(),
    // so it notices stop_ soon after the destructor sets it.
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string got = readRequest(c);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Later connections are still answered, but they do not overwrite the first
                // request that was recorded.
                if (received_.empty()) received_ = got;
            }
            if (reply_.empty()) {
                open_.push_back(c); // hold the line open, say nothing
            } else {
                (void)!::write(c, reply_.data(), reply_.size());
                ::close(c);
            }
        }
    }
    // Reads until the headers and the announced body are complete. With the blank line found at
    // offset 100 and a Content-Length of 3000, it returns once 100 + 4 + 3000 = 3104 bytes are in.
    // Without that header the request ends at the blank line. A closed line or a stop returns
    // whatever has arrived.
    std::string readRequest(int c) {
        std::string got;
        char buf[4096];
        for (;;) {
            size_t end = got.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t want = 0;
                size_t cl = got.find("Content-Length: ");
                // The 16 skips "Content-Length: " to reach the digits. The test against end keeps
                // the same words inside a body from being taken for the header.
                if (cl != std::string::npos && cl < end) want = std::stoul(got.substr(cl + 16));
                if (got.size() >= end + 4 + want) return got;
            }
            pollfd p{c, POLLIN, 0};
            if (stop_ || ::poll(&p, 1, 20) < 0) return got;
            // A poll that ran out after 20 ms lands here and goes round again, checking stop_ on
            // the way.
            if (!(p.revents & POLLIN)) continue;
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) return got;
            got.append(buf, static_cast<size_t>(n));
        }
    }

    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Atomic because the test thread sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    // Connections held open without an answer. Closing one early would look like a dropped line to
    // the client, not like silence.
    std::vector<int> open_;
};

// A loopback port with nothing listening on it.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Sends one request and keeps what came back; records whether the callback ran inside send().
struct Call {
    std::optional<HttpResponse> response;
    // Stays true until send() has returned. A callback that finds it true was called from within
    // send().
    bool sending = true;
    bool ranInsideSend = false;
    HttpRequestId id = 0;

    // The callback writes through this, so the object must stay where it is and live until the
    // answer has come or can no longer come.
    Call(HttpClient& client, HttpRequest request) {
        id = client.send(std::move(request), [this](const HttpResponse& r) {
            ranInsideSend = ranInsideSend || sending;
            response = r;
        });
        sending = false;
    }
    // A copy would wait for an answer that goes to the original. Deleting the copy constructor
    // also rules out moves.
    Call(const Call&) = delete;
    // Turns the shared loop, so it suits clients that answer there. It is false when nothing has
    // come after 5000 ms.
    bool wait() {
        return MainLoop::instance().runUntil([this] { return response.has_value(); }, kWaitMs);
    }
};

HttpRequest get(const std::string& url, int64_t timeoutMs = 2000) {
    HttpRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    return r;
}

// Installs the real client on a loop with the system clock, because sockets take real time and a
// virtual clock would not move along with them.
class HttpNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::resetForTests(std::make_shared<SystemClock>());
        // The real client: the default one only records.
        HttpClient::setInstance(std::make_shared<CurlHttpClient>());
    }
    void TearDown() override {
        // The client goes before the loop that carries its answers.
        HttpClient::resetForTests();
        MainLoop::resetForTests();
    }
};

} // namespace

TEST_F(HttpNetwork, GetAndPostRoundTrip) {
    LoopbackServer server;
    // Encoded, the value is pond%20%26%20co. A bare & would end the parameter, and the server
    // would greet only "pond ".
    Call hello(HttpClient::instance(), get(server.url("/hello?who=" + urlEncode("pond & co"))));
    ASSERT_TRUE(hello.wait());
    EXPECT_FALSE(hello.ranInsideSend);
    const HttpResponse& r = *hello.response;
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(200, r.status);
    EXPECT_EQ("hello pond & co", r.body);
    EXPECT_EQ("Yes", r.header("x-reply"));
    EXPECT_EQ("Yes", r.header("X-Reply"));
    EXPECT_EQ("text/plain", r.header("content-type"));
    // Names are stored in lower case, which is why "x-reply" and "X-Reply" both find the header
    // sent as "X-Reply".
    for (const auto& [name, value] : r.headers)
        EXPECT_EQ(name, [&] {
            std::string l = name;
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return l;
        }());

    HttpRequest post;
    post.method = "POST";
    post.url = server.url("/form");
    // setForm() below has to replace this Content-Type and leave X-Token alone; the server's view
    // confirms both.
    post.headers = {{"X-Token", "t0k"}, {"Content-Type", "text/plain"}};
    post.setForm({{"a b", "c&d=e"}, {"e", "\xc3\xbc/~"}});
    Call posted(HttpClient::instance(), post);
    ASSERT_TRUE(posted.wait());
    EXPECT_TRUE(posted.response->ok()) << posted.response->error;
    EXPECT_EQ("posted", posted.response->body);
    auto seen = server.seen();
    // Encoding goes byte by byte: the two UTF-8 bytes c3 bc become %C3%BC and the slash %2F, while
    // the tilde stays. The server's decoded values then match what went in.
    EXPECT_EQ("a%20b=c%26d%3De&e=%C3%BC%2F~", seen.body);
    EXPECT_EQ("application/x-www-form-urlencoded", seen.type);
    EXPECT_EQ("c&d=e", seen.a);
    EXPECT_EQ("\xc3\xbc/~", seen.e);
    EXPECT_EQ("t0k", seen.token);
}

TEST_F(HttpNetwork, HeadersGoOutInTheGivenOrder) {
    RawServer server("HTTP/1.1 201 Created\r\nContent-Length: 2\r\nX-Multi: one\r\nConnection: close\r\n\r\nok");
    HttpRequest r;
    r.method = "POST";
    r.url = server.url("/raw");
    r.timeoutMs = 2000;
    // libcurl reads a header with nothing after the colon as a wish to remove it, so an empty
    // value needs special handling to reach the server at all.
    r.headers = {{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"X-Empty", ""}, {"X-Mid", "3"}};
    r.body = std::string(3000, 'b'); // large enough that curl would otherwise ask for "100 Continue"
    Call call(HttpClient::instance(), r);
    ASSERT_TRUE(call.wait());
    EXPECT_EQ(201, call.response->status);
    EXPECT_EQ("ok", call.response->body);
    EXPECT_EQ("one", call.response->header("x-multi"));

    std::string raw = server.received();
    EXPECT_EQ(0u, raw.find("POST /raw HTTP/1.1\r\n")) << raw;
    // Matching from line break to line break finds whole header lines, not the same text inside
    // something else. The empty header is matched up to its colon only, leaving open what follows.
    size_t zeta = raw.find("\r\nX-Zeta: 1\r\n"), alpha = raw.find("\r\nX-Alpha: 2\r\n");
    size_t empty = raw.find("\r\nX-Empty:"), mid = raw.find("\r\nX-Mid: 3\r\n");
    ASSERT_NE(std::string::npos, zeta) << raw;
    ASSERT_NE(std::string::npos, alpha) << raw;
    ASSERT_NE(std::string::npos, empty) << raw;
    ASSERT_NE(std::string::npos, mid) << raw;
    EXPECT_LT(zeta, alpha);
    EXPECT_LT(alpha, empty);
    EXPECT_LT(empty, mid);
    EXPECT_EQ(std::string::npos, raw.find("Expect:")) << raw;
    // The 4 steps over the blank line that ends the headers, so the comparison covers the whole
    // body and nothing else.
    EXPECT_EQ(std::string(3000, 'b'), raw.substr(raw.find("\r\n\r\n") + 4));
}

TEST_F(HttpNetwork, ErrorStatusBodiesAreReadable) {
    LoopbackServer server;
    Call missing(HttpClient::instance(), get(server.url("/missing")));
    HttpRequest post;
    post.method = "POST";
    post.url = server.url("/broken");
    post.body = "{}";
    Call broken(HttpClient::instance(), post);
    // Both requests are already out. Waiting for the first turns the loop for both, so the second
    // may be answered before its own wait begins.
    ASSERT_TRUE(missing.wait());
    ASSERT_TRUE(broken.wait());

    EXPECT_EQ(404, missing.response->status);
    EXPECT_EQ("{\"error\":404}", missing.response->body);
    // An error status is still a complete HTTP answer: the error text stays empty, and ok() is
    // false because of the status.
    EXPECT_TRUE(missing.response->error.empty());
    EXPECT_FALSE(missing.response->ok());
    EXPECT_EQ(500, broken.response->status);
    EXPECT_EQ("server fell over", broken.response->body);
    EXPECT_FALSE(broken.response->ok());
}

TEST_F(HttpNetwork, RedirectsAreNotFollowed) {
    LoopbackServer server;
    Call moved(HttpClient::instance(), get(server.url("/moved")));
    ASSERT_TRUE(moved.wait());
    EXPECT_EQ(302, moved.response->status);
    EXPECT_EQ("/hello?who=redirect", moved.response->header("location"));

    // Following is a setting of this one client. It was given no loop of its own, so wait() on the
    // shared loop still reaches it.
    CurlHttpClient following;
    following.setFollowRedirects(true);
    Call followed(following, get(server.url("/moved")));
    ASSERT_TRUE(followed.wait());
    EXPECT_EQ(200, followed.response->status);
    EXPECT_EQ("hello redirect", followed.response->body);
}

TEST_F(HttpNetwork, ClosedPortReportsAnErrorThroughTheLoop) {
    Call call(HttpClient::instance(), get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x"));
    EXPECT_FALSE(call.response);
    ASSERT_TRUE(call.wait());
    EXPECT_FALSE(call.ranInsideSend);
    // Status 0 means that no HTTP answer was received. The error text gives the reason, and
    // timedOut tells a time-out from other failures.
    EXPECT_EQ(0, call.response->status);
    EXPECT_FALSE(call.response->error.empty());
    EXPECT_FALSE(call.response->timedOut);
    EXPECT_FALSE(call.response->ok());
}

TEST_F(HttpNetwork, SilentServerTimesOut) {
    // An empty reply makes the server accept and then stay silent, so the 300 ms time-out ends the
    // request long before the 5000 ms of wait().
    RawServer silent("");
    Call call(HttpClient::instance(), get(silent.url("/slow"), 300));
    ASSERT_TRUE(call.wait());
    EXPECT_TRUE(call.response->timedOut);
    EXPECT_EQ(0, call.response->status);
    EXPECT_NE(std::string::npos, call.response->error.find("timed out")) << call.response->error;
    EXPECT_FALSE(call.response->ok());
}

TEST_F(HttpNetwork, AnAnswerLongerThanItsBoundIsDroppedAsAnError) {
    const std::string body(3000, 'x');
    struct Case {
        const char* what;
        std::string reply;
        uint64_t bound;
        bool kept;
    };
    // The first case announces its 3000 bytes. The second gives no length, so the excess shows
    // only while reading. The third has exactly as many bytes as the bound and must be kept, which
    // makes the bound inclusive.
    const Case cases[] = {
        {"declared too long", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 1000, false},
        {"undeclared, read until the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, 1000, false},
        {"exactly at the bound", "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 3000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawServer server(c.reply);
        HttpRequest r = get(server.url("/picture.png"));
        r.maxBodyBytes = c.bound;
        Call call(HttpClient::instance(), r);
        ASSERT_TRUE(call.wait());
        if (c.kept) {
            EXPECT_TRUE(call.response->ok()) << call.response->error;
            EXPECT_EQ(call.response->body, body);
            continue;
        }
        EXPECT_FALSE(call.response->ok());
        // The part that would have fitted is dropped too, so a caller cannot mistake the first
        // 1000 bytes for the whole.
        EXPECT_TRUE(call.response->body.empty());
        EXPECT_NE(call.response->error.find("longer than the 1000 bytes"), std::string::npos) << call.response->error;
    }
}

TEST_F(HttpNetwork, RefusedRequestsAreAnsweredOnTheNextTurn) {
    // The cases cover the scheme, the method and the headers. "FILE" is reported as "file", so the
    // scheme is compared without regard to case. The value with a line break must be refused
    // because on the wire it would start a header line of its own.
    struct Case {
        const char* method;
        const char* url;
        std::vector<std::pair<std::string, std::string>> headers;
        const char* message;
    } cases[] = {
        {"GET", "ftp://127.0.0.1/file", {}, "unsupported address scheme \"ftp\""},
        {"GET", "file:///etc/passwd", {}, "unsupported address scheme \"file\""},
        {"GET", "FILE:///etc/passwd", {}, "unsupported address scheme \"file\""},
        {"GET", "javascript:alert(1)", {}, "no http or https scheme"},
        {"GET", "127.0.0.1/no-scheme", {}, "no http or https scheme"},
        {"GET", "", {}, "no http or https scheme"},
        {"PUT", "http://127.0.0.1/", {}, "unsupported HTTP method \"PUT\""},
        {"GET", "http://127.0.0.1/", {{"X-Evil", "a\r\nX-Injected: 1"}}, "invalid value of HTTP header \"X-Evil\""},
        {"GET", "http://127.0.0.1/", {{"Bad Name", "v"}}, "invalid HTTP header name"},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.method = c.method;
        r.url = c.url;
        r.headers = c.headers;
        Call call(HttpClient::instance(), r);
        EXPECT_FALSE(call.response) << c.url;
        // One turn is enough, because a refusal involves no transfer and its answer is already
        // waiting in the loop.
        MainLoop::instance().turn();
        ASSERT_TRUE(call.response) << c.url;
        EXPECT_EQ(0, call.response->status);
        EXPECT_NE(std::string::npos, call.response->error.find(c.message)) << c.url << " -> " << call.response->error;
    }
    // A malformed http address is refused by curl, still through the loop.
    Call bad(HttpClient::instance(), get("http://exa mple.invalid:99999999/"));
    EXPECT_FALSE(bad.response);
    ASSERT_TRUE(bad.wait());
    EXPECT_FALSE(bad.ranInsideSend);
    EXPECT_FALSE(bad.response->error.empty());
}

TEST_F(HttpNetwork, CancelledRequestsNeverAnswer) {
    RawServer silent("");
    auto& client = HttpClient::instance();
    bool cancelledRan = false;
    // This request would time out after 300 ms. The next one, sent later with 400 ms, keeps the
    // loop turning past that moment, so a cancelled callback would have had its chance to run.
    HttpRequestId id = client.send(get(silent.url("/a"), 300), [&](const HttpResponse&) { cancelledRan = true; });
    client.cancel(id);
    // A second one on the same server runs into its time-out, well after the first would have.
    Call other(client, get(silent.url("/b"), 400));
    ASSERT_TRUE(other.wait());
    EXPECT_TRUE(other.response->timedOut);
    EXPECT_FALSE(cancelledRan);

    // Cancelled between the transfer's end and the hand-out of its answer.
    CurlHttpClient own;
    bool lateRan = false;
    HttpRequestId late = own.send(get("http://127.0.0.1:" + std::to_string(closedPort()) + "/"),
                                  [&](const HttpResponse&) { lateRan = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // Pumping the client directly finishes the transfer without turning the loop. That leaves the
    // answer posted but undelivered, the narrow state this part needs.
    while (own.pump() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(1u, own.pendingCount()); // answer posted, not yet handed out
    own.cancel(late);
    EXPECT_EQ(0u, own.pendingCount());
    MainLoop::instance().drain(200);
    EXPECT_FALSE(lateRan);

    // Refused at once and cancelled before the next turn.
    bool refusedRan = false;
    // A refusal exists only as a posted answer, with no transfer to stop, so cancel() has to
    // withdraw that answer.
    HttpRequestId refused = own.send(get("ftp://x/"), [&](const HttpResponse&) { refusedRan = true; });
    own.cancel(refused);
    MainLoop::instance().drain(200);
    EXPECT_FALSE(refusedRan);
}

TEST_F(HttpNetwork, ClientOnItsOwnLoopAndDroppedWithWorkInFlight) {
    LoopbackServer server;
    MainLoop loop(std::make_shared<SystemClock>());
    bool ran = false;
    {
        // Bound to a local loop, this client is not served by the shared one, hence
        // loop.runUntil() in place of Call::wait(). The inner scope destroys it before its loop.
        CurlHttpClient client(&loop);
        std::optional<HttpResponse> got;
        client.send(get(server.url("/hello?who=me")), [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(loop.runUntil([&] { return got.has_value(); }, kWaitMs));
        EXPECT_EQ("hello me", got->body);
        client.send(get(server.url("/hello")), [&](const HttpResponse&) { ran = true; });
        // Leaving the scope with a transfer running must neither crash nor answer later.
    }
    loop.drain(200);
    EXPECT_FALSE(ran);
}

TEST_F(HttpNetwork, WorkOfALoopThatGoesIsDroppedAndTheClientGoesOn) {
    RawServer silent("");
    // pendingCount() is read from the concrete class. The cast also proves that the fixture's
    // client is installed.
    auto* client = dynamic_cast<CurlHttpClient*>(&HttpClient::instance());
    ASSERT_NE(nullptr, client);
    bool inFlightRan = false, refusedRan = false;
    client->send(get(silent.url("/slow"), 2000), [&](const HttpResponse&) { inFlightRan = true; });
    client->send(get("ftp://127.0.0.1/"), [&](const HttpResponse&) { refusedRan = true; }); // answer waits in the loop
    // One request is in transfer and the other is a refusal waiting for its turn; both count as
    // pending until their callback runs or they are dropped.
    EXPECT_EQ(2u, client->pendingCount());
    // Replacing the shared loop drops both kinds of work without calling back, and the same client
    // then works on the new loop.
    MainLoop::resetForTests(std::make_shared<SystemClock>());
    EXPECT_EQ(0u, client->pendingCount());
    Call after(*client, get("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    ASSERT_TRUE(after.wait());
    EXPECT_FALSE(after.response->error.empty());
    MainLoop::instance().drain(200);
    EXPECT_FALSE(inFlightRan);
    EXPECT_FALSE(refusedRan);

    // A client on a loop of its own that goes first.
    auto own = std::make_unique<MainLoop>(std::make_shared<SystemClock>());
    CurlHttpClient bound(own.get());
    bool boundRan = false;
    bound.send(get(silent.url("/slow"), 2000), [&](const HttpResponse&) { boundRan = true; });
    // Gives the transfer a turn to get going, so the loop is destroyed with work in flight and not
    // merely queued.
    own->turn();
    EXPECT_EQ(1u, bound.pendingCount());
    // The loop goes before its client here, so the client must let go of it: its own destructor
    // still runs at the end of the test.
    own.reset();
    EXPECT_EQ(0u, bound.pendingCount());
    EXPECT_FALSE(boundRan);
}

TEST(Http, InstanceIsARecordingDoubleUntilTheRealClientIsInstalled) {
    HttpClient::resetForTests();
    // The cast tells the double from the real client, so this test checks which type is installed
    // without any network traffic.
    auto* fake = dynamic_cast<FakeHttpClient*>(&HttpClient::instance());
    ASSERT_NE(nullptr, fake);
    EXPECT_EQ(fake, &HttpClient::instance());
    HttpRequest r;
    r.url = "https://example.invalid/x";
    HttpClient::instance().send(r, [](const HttpResponse&) { ADD_FAILURE() << "nothing is answered"; });
    EXPECT_EQ(1u, fake->requests().size());
    auto curl = std::make_shared<CurlHttpClient>();
    HttpClient::setInstance(curl);
    EXPECT_EQ(curl.get(), &HttpClient::instance());
    HttpClient::resetForTests();
    EXPECT_NE(nullptr, dynamic_cast<FakeHttpClient*>(&HttpClient::instance()));
    MainLoop::resetForTests();
}

TEST(Http, UrlEncodeKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {"\xc3\xa9", "%C3%A9"},
        {"%", "%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, urlEncode(c.in)) << c.in;
    // Built with a length, since a plain literal would end at the zero byte and test the empty
    // string again.
    EXPECT_EQ("%00", urlEncode(std::string(1, '\0')));
}

TEST(Http, SetFormReplacesTheContentTypeAndHeaderLookupIgnoresCase) {
    HttpRequest r;
    r.headers = {{"X-A", "1"}, {"content-type", "application/json"}};
    // The header is found despite its lower-case name and changed in place, so there are still two
    // and their order holds. The empty form below has no header to replace and gains one.
    r.setForm({{"k", "v 1"}, {"empty", ""}});
    EXPECT_EQ("k=v%201&empty=", r.body);
    ASSERT_EQ(2u, r.headers.size());
    EXPECT_EQ("application/x-www-form-urlencoded", r.headers[1].second);
    HttpRequest bare;
    bare.setForm({});
    EXPECT_EQ("", bare.body);
    ASSERT_EQ(1u, bare.headers.size());
    EXPECT_EQ("Content-Type", bare.headers[0].first);

    HttpResponse resp;
    resp.headers = {{"x-one", "1"}, {"x-one", "2"}};
    // With a repeated name the first value wins, and a name that is absent gives an empty string.
    EXPECT_EQ("1", resp.header("X-One"));
    EXPECT_EQ("", resp.header("x-none"));
}

TEST(FakeHttp, RecordsRequestsAndAnswersLaterThroughTheLoop) {
    // Nothing here waits for real time: the test decides when the loop turns, and so when answers
    // are delivered.
    MainLoop loop(std::make_shared<VirtualClock>());
    FakeHttpClient fake(&loop);
    std::vector<std::string> answers;
    HttpRequest a = get("http://127.0.0.1/a");
    a.headers = {{"X-K", "v"}};
    HttpRequestId ia =
        fake.send(a, [&](const HttpResponse& r) { answers.push_back("a" + std::to_string(r.status) + r.body); });
    HttpRequestId ib = fake.send(get("http://127.0.0.1/b"), [&](const HttpResponse& r) {
        answers.push_back("b:" + r.error + (r.timedOut ? ":timeout" : ""));
    });
    HttpRequestId ic = fake.send(get("http://127.0.0.1/c"), [&](const HttpResponse&) { answers.push_back("c"); });

    ASSERT_EQ(3u, fake.requests().size());
    EXPECT_EQ("http://127.0.0.1/c", fake.lastRequest()->url);
    ASSERT_NE(nullptr, fake.request(ia));
    EXPECT_EQ("v", fake.request(ia)->headers.at(0).second);
    EXPECT_EQ((std::vector<HttpRequestId>{ia, ib, ic}), fake.pending());

    // respond() only posts the answer. From then on the request counts as answered, which is why
    // the second call is refused even though the callback has not run yet.
    EXPECT_TRUE(fake.respond(ia, 404, "nope", {{"X-Up", "1"}}));
    EXPECT_FALSE(fake.respond(ia, 200, "again")) << "answered once only";
    EXPECT_TRUE(fake.fail(ib, "boom", true));
    fake.cancel(ic);
    EXPECT_TRUE(answers.empty()) << "never inside the call";
    EXPECT_TRUE(fake.pending().empty());
    loop.turn();
    // The first entry joins "a", the status 404 and the body "nope". The order is that of the
    // answers given, and the cancelled request is missing.
    EXPECT_EQ((std::vector<std::string>{"a404nope", "b:boom:timeout"}), answers);
    EXPECT_EQ((std::vector<HttpRequestId>{ic}), fake.cancelled());
    EXPECT_FALSE(fake.respond(ic, 200, "late"));
}

TEST(FakeHttp, ResponderAnswersAtOnceAndCancelStopsAPostedAnswer) {
    MainLoop loop(std::make_shared<VirtualClock>());
    FakeHttpClient fake(&loop);
    // Returning nullopt leaves a request pending, to be answered by hand. A response is posted to
    // the loop, so even an automatic answer does not arrive inside send().
    fake.setResponder([](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.url.find("/auto") == std::string::npos) return std::nullopt;
        HttpResponse resp;
        resp.status = 200;
        resp.body = r.body;
        return resp;
    });
    std::string got;
    HttpRequest r = get("http://127.0.0.1/auto");
    r.body = "echo";
    fake.send(r, [&](const HttpResponse& resp) { got = resp.body; });
    bool cancelledRan = false;
    HttpRequestId id = fake.send(get("http://127.0.0.1/auto"), [&](const HttpResponse&) { cancelledRan = true; });
    // The responder has already answered this request, so the cancel has to withdraw an answer
    // that is waiting in the loop.
    fake.cancel(id);
    HttpRequestId manual = fake.send(get("http://127.0.0.1/manual"), [&](const HttpResponse&) {});
    EXPECT_TRUE(got.empty());
    loop.turn();
    EXPECT_EQ("echo", got);
    EXPECT_FALSE(cancelledRan);
    // Requests answered by the responder are no longer pending. The first respondNext() therefore
    // takes this one, and the second finds nothing left.
    EXPECT_EQ((std::vector<HttpRequestId>{manual}), fake.pending());
    EXPECT_TRUE(fake.respondNext(200, ""));
    EXPECT_FALSE(fake.respondNext(200, ""));
    fake.clear();
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_TRUE(fake.cancelled().empty());
}

namespace {
// Answers inside the call, as a careless client might.
class AnswersAtOnce : public HttpClient {
protected:
    // Calls done before the caller has even learned the request's id. send() has to hold such an
    // answer back and deliver it on a later turn.
    HttpRequestId startRequest(HttpRequest, HttpCallback done) override {
        HttpResponse r;
        r.status = 200;
        done(r);
        return ++last_;
    }
    void cancelRequest(HttpRequestId) override {}
    HttpRequestId last_ = 0;
};
} // namespace

TEST(HttpPromise, EveryClientAnswersLaterOnceAndByItsTimeOut) {
    MainLoop::resetForTests();
    auto& loop = MainLoop::instance();
    AnswersAtOnce eager;
    int answers = 0;
    HttpRequest quick;
    quick.timeoutMs = 100;
    eager.send(quick, [&](const HttpResponse& r) { answers += r.ok(); });
    EXPECT_EQ(answers, 0); // never inside send()
    loop.advance(500);     // the time-out does not add a second outcome
    EXPECT_EQ(answers, 1);

    FakeHttpClient fake;
    std::vector<std::string> got;
    // Builds one callback per request. The inner lambda refers to got, which outlives the
    // requests, and copies the name pointer, which points at a literal.
    auto record = [&](const char* name) {
        return [&got, name](const HttpResponse& r) {
            got.push_back(std::string(name) + (r.timedOut ? " timed out: " + r.error : " answered"));
        };
    };
    HttpRequest slow;
    slow.timeoutMs = 1000;
    const auto a = fake.send(slow, record("a"));
    const auto b = fake.send(slow, record("b"));
    const auto c = fake.send(slow, record("c"));
    HttpRequest unbounded;
    // Zero switches the time-out off, so this request is still waiting after another 60000 ms of
    // loop time.
    unbounded.timeoutMs = 0;
    const auto d = fake.send(unbounded, record("d"));
    fake.respond(a, 200, "ok");
    fake.cancel(c);
    // At 999 ms a has its answer, c is cancelled and b is still waiting. One more millisecond
    // makes exactly 1000, and b is then told that it timed out.
    loop.advance(999);
    EXPECT_EQ(got, (std::vector<std::string>{"a answered"}));
    loop.advance(1);
    EXPECT_EQ(got, (std::vector<std::string>{"a answered", "b timed out: timed out after 1000 ms"}));
    EXPECT_FALSE(fake.isPending(b)); // the transfer underneath was cancelled
    EXPECT_FALSE(fake.respond(b, 200, "late"));
    loop.advance(60000);
    EXPECT_TRUE(fake.isPending(d)); // no time-out asked for: it waits
    fake.respond(d, 200, "");
    loop.turn();
    EXPECT_EQ(got.back(), "d answered");
    EXPECT_EQ(got.size(), 3u);

    // A client destroyed with a request out: its time-out never fires into the caller.
    bool late = false;
    {
        // The scope ends the client while the request's 1000 ms are still running. Advancing by
        // 5000 passes that point, so a time-out left behind in the loop would set late.
        FakeHttpClient gone;
        gone.send(slow, [&](const HttpResponse&) { late = true; });
    }
    loop.advance(5000);
    EXPECT_FALSE(late);
    MainLoop::resetForTests();
}
