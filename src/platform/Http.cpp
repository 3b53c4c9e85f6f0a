/*
 * Gives every HTTP client the same rules for answers, time-outs and cancelling, and leaves the
 * transfer itself to startRequest and cancelRequest. Each send makes one Flight, shared by the
 * answer callback, the timer and the map of open requests. Whichever of answer and time-out comes
 * first goes through settle, which marks the flight finished so that the other does nothing. The
 * client in use sits in a single slot, which instance fills with a fake when it is empty.
 */
#include "platform/Http.h"

#include <algorithm>
#include <cctype>

#include "platform/FakeHttpClient.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::shared_ptr<HttpClient>& slot() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

} // namespace

void HttpRequest::setForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field adds at least a '=', so an empty out means the first field. Fields a = "1 2"
        // and b = "&" give a=1%202&b=%26.
        if (!out.empty()) out += '&';
        out += urlEncode(name);
        out += '=';
        out += urlEncode(value);
    }
    body = std::move(out);
    const std::string type = "application/x-www-form-urlencoded";
    for (auto& [name, value] : headers) {
        if (text::toLower(name) == "content-type") {
            value = type;
            return;
        }
    }
    headers.emplace_back("Content-Type", type);
}

std::string HttpResponse::header(const std::string& lowerName) const {
    const std::string want = text::toLower(lowerName);
    // Stored names are compared as they are, so they must already be lower-case. The first of
    // several equal names wins, and a missing header looks the same as an empty one.
    for (const auto& [name, value] : headers)
        if (name == want) return value;
    return {};
}

struct HttpClient::Flight {
    HttpRequestId id = 0;
    bool inSend = true;
    bool finished = false;
    HttpCallback done;
    MainLoop* loop = nullptr;
    LivenessToken::Watch loopAlive;
    TimerId timer = 0;

    void stopTimer() {
        if (timer && loopAlive) loop->clearTimer(timer);
        timer = 0;
    }
};

HttpClient::~HttpClient() { forgetRequests(); }

// Calls no virtual method, so the destructor can use it when the derived part is already gone. The
// map is moved out first because dropping a callback can destroy what it captured, and that code
// may call back into this client.
void HttpClient::forgetRequests() {
    auto flights = std::move(flights_);
    flights_.clear();
    for (auto& [id, f] : flights) {
        f->finished = true;
        f->stopTimer();
        f->done = nullptr;
    }
}

MainLoop& HttpClient::answerLoop() { return MainLoop::instance(); }

HttpRequestId HttpClient::send(HttpRequest request, HttpCallback done) {
    auto flight = std::make_shared<Flight>();
    flight->done = std::move(done);
    flight->loop = &answerLoop();
    flight->loopAlive = flight->loop->watch();
    const int64_t timeoutMs = request.timeoutMs;
    const auto alive = alive_.watch();
    flight->id = startRequest(std::move(request), [this, alive, flight](const HttpResponse& r) {
        if (flight->finished || !alive) return;
        if (!flight->inSend) {
            settle(flight, r);
            return;
        }
        // An answer given inside startRequest arrives before the flight has its id or its place in
        // the map, so it is copied and settled later from the loop. If the loop is gone, the
        // answer is dropped.
        if (!flight->loopAlive) return;
        flight->loop->post([this, alive, flight, r] {
            if (alive) settle(flight, r);
        });
    });
    flight->inSend = false;
    flights_[flight->id] = flight;
    if (timeoutMs > 0) {
        flight->timer = flight->loop->setTimeout(timeoutMs, [this, alive, flight, timeoutMs] {
            // This timer has already fired, so its id is forgotten before settle would try to
            // clear it.
            flight->timer = 0;
            if (flight->finished || !alive) return;
            cancelRequest(flight->id);
            HttpResponse r;
            r.timedOut = true;
            r.error = "timed out after " + std::to_string(timeoutMs) + " ms";
            settle(flight, r);
        });
    }
    return flight->id;
}

void HttpClient::settle(const std::shared_ptr<Flight>& flight, const HttpResponse& response) {
    if (flight->finished) return;
    flight->finished = true;
    flight->stopTimer();
    auto it = flights_.find(flight->id);
    if (it != flights_.end() && it->second == flight) flights_.erase(it);
    // Moved out and called last: the callback may send again or destroy this client, and no member
    // is touched after it.
    HttpCallback done = std::move(flight->done);
    if (done) done(response);
}

void HttpClient::cancel(HttpRequestId id) {
    auto it = flights_.find(id);
    if (it != flights_.end()) {
        auto flight = it->second;
        flights_.erase(it);
        flight->finished = true;
        flight->stopTimer();
        flight->done = nullptr;
    }
    // Also reached for an id that is unknown or already answered, so an implementation must accept
    // such ids.
    cancelRequest(id);
}

HttpClient& HttpClient::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<FakeHttpClient>();
    // The reference holds only while the slot or another owner keeps this client; setInstance and
    // resetForTests let go of it.
    return *s;
}

void HttpClient::setInstance(std::shared_ptr<HttpClient> client) { slot() = std::move(client); }

void HttpClient::resetForTests() { slot().reset(); }

std::string urlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Unsigned, so that bytes from 0x80 up index the digits correctly: 0xE9 splits into 14 and 9
    // and becomes %E9.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "HttpClient", [] { HttpClient::resetForTests(); });
} // namespace

} // namespace platform
