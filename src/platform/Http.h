#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order
    std::string body;                                        // raw body for POST
    int64_t timeoutMs = 30000; // whole request; 0 or less: no limit
    // Form-encodes fields into body and sets the form content type.
    void setForm(const std::vector<std::pair<std::string, std::string>>& fields);
};

struct HttpResponse {
    int status = 0;          // 0 when no answer came (error is set)
    std::string body;        // readable for error statuses too
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased
    std::string error;       // transport failure text; empty when an answer arrived
    bool timedOut = false;
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    std::string header(const std::string& lowerName) const;
};

using HttpRequestId = uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

// Asynchronous HTTP. The callback always runs later from the main loop, never inside send().
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpRequestId send(HttpRequest request, HttpCallback done) = 0;
    // The callback of a cancelled request never runs.
    virtual void cancel(HttpRequestId id) = 0;

    // The client the game uses: the composition root installs libcurl on the main loop. Until
    // one is installed (every test that does not install its own) a FakeHttpClient records the
    // requests and answers none, so nothing reaches the network by accident.
    static HttpClient& instance();
    static void setInstance(std::shared_ptr<HttpClient> client);
    static void resetForTests();
};

// Percent-encoding of form fields and query values (RFC 3986 unreserved kept).
std::string urlEncode(const std::string& s);

} // namespace platform
