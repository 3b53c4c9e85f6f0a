#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/LivenessToken.h"

namespace platform {

class MainLoop;

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order
    std::string body;                                         // raw body for POST
    int64_t timeoutMs = 30000;                                // whole request; 0 or less: no limit
    // An answer whose body would pass this is dropped unread and reported as an error: a hostile
    // address cannot make the game hold more than a file it would read.
    uint64_t maxBodyBytes = 64ull << 20;
    // Form-encodes fields into body and sets the form content type.
    void setForm(const std::vector<std::pair<std::string, std::string>>& fields);
};

struct HttpResponse {
    int status = 0;                                           // 0 when no answer came (error is set)
    std::string body;                                         // readable for error statuses too
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased
    std::string error;                                        // transport failure text; empty when an answer arrived
    bool timedOut = false;
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    std::string header(const std::string& lowerName) const;
};

using HttpRequestId = uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

// Asynchronous HTTP. What every client promises, kept here once for all of them (callers rely
// on it and do not guard against it themselves):
// - the callback runs at most once, later from the main loop, never inside send();
// - a request with a time-out (timeoutMs > 0) has its answer by then at the latest: when none
//   came, the transfer is cancelled and the callback gets timedOut with the error
//   "timed out after N ms";
// - the callback of a cancelled request never runs, nor one of a client destroyed meanwhile
//   whose answer had not come yet.
class HttpClient {
public:
    virtual ~HttpClient();
    HttpRequestId send(HttpRequest request, HttpCallback done);
    void cancel(HttpRequestId id);

    // The client the game uses: the composition root installs libcurl on the main loop. Until
    // one is installed (every test that does not install its own) a FakeHttpClient records the
    // requests and answers none, so nothing reaches the network by accident.
    static HttpClient& instance();
    static void setInstance(std::shared_ptr<HttpClient> client);
    static void resetForTests();

protected:
    // What a client implements. It may call `done` at once, even inside this call.
    virtual HttpRequestId startRequest(HttpRequest request, HttpCallback done) = 0;
    virtual void cancelRequest(HttpRequestId id) = 0;
    // The loop that answers and time-outs run on.
    virtual MainLoop& answerLoop();
    // Every request in flight is dropped unanswered (its loop went, or a test clears a double).
    void forgetRequests();

private:
    struct Flight;
    void settle(const std::shared_ptr<Flight>& flight, const HttpResponse& response);

    std::map<HttpRequestId, std::shared_ptr<Flight>> flights_;
    LivenessToken alive_;
};

// Percent-encoding of form fields and query values (RFC 3986 unreserved kept).
std::string urlEncode(const std::string& s);

} // namespace platform
