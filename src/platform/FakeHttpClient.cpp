/*
 * Records requests and holds their callbacks until a test answers, fails or cancels them. An
 * answer moves a request from the waiting map to the live deliveries, and its callback runs later
 * from work posted to the loop, so the loop has to run before a caller sees it.
 */
#include "platform/FakeHttpClient.h"

#include "platform/Text.h"

namespace platform {

FakeHttpClient::FakeHttpClient(MainLoop* loop) : loop_(loop) {}

HttpRequestId FakeHttpClient::startRequest(HttpRequest request, HttpCallback done) {
    const HttpRequestId id = nextId_++;
    // Recorded before the responder is asked, so requests answered at once appear in the list too.
    sent_.push_back(Sent{id, request});
    if (responder_) {
        if (auto answer = responder_(request)) {
            deliver(id, std::move(done), std::move(*answer));
            return id;
        }
    }
    waiting_.emplace(id, std::move(done));
    return id;
}

// Covers both stages: a request still waiting, and one whose answer is posted but has not run.
// Unknown or finished ids are not recorded as cancelled.
void FakeHttpClient::cancelRequest(HttpRequestId id) {
    bool known = waiting_.erase(id) != 0;
    known = deliveries_->live.erase(id) != 0 || known;
    if (known) cancelled_.push_back(id);
}

const HttpRequest* FakeHttpClient::request(HttpRequestId id) const {
    for (const auto& s : sent_)
        if (s.id == id) return &s.request;
    return nullptr;
}

std::vector<HttpRequestId> FakeHttpClient::pending() const {
    std::vector<HttpRequestId> ids;
    for (const auto& [id, cb] : waiting_) ids.push_back(id);
    return ids; // map order is id order, which is send order
}

bool FakeHttpClient::respond(HttpRequestId id, HttpResponse response) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return false;
    // The callback is moved out first, since erasing the entry destroys it.
    HttpCallback done = std::move(it->second);
    waiting_.erase(it);
    for (auto& h : response.headers) h.first = text::toLower(h.first);
    deliver(id, std::move(done), std::move(response));
    return true;
}

bool FakeHttpClient::respond(HttpRequestId id, int status, std::string body,
                             std::vector<std::pair<std::string, std::string>> headers) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return respond(id, std::move(r));
}

bool FakeHttpClient::fail(HttpRequestId id, std::string error, bool timedOut) {
    HttpResponse r;
    // An empty text is replaced so that the response still carries an error.
    r.error = error.empty() ? "request failed" : std::move(error);
    r.timedOut = timedOut;
    return respond(id, std::move(r));
}

bool FakeHttpClient::respondNext(int status, std::string body) {
    if (waiting_.empty()) return false;
    return respond(waiting_.begin()->first, status, std::move(body));
}

// The id counter and the responder are kept. As ids go on rising, work posted earlier cannot match
// a later request.
void FakeHttpClient::clear() {
    forgetRequests();
    sent_.clear();
    waiting_.clear();
    cancelled_.clear();
    deliveries_->live.clear();
}

void FakeHttpClient::deliver(HttpRequestId id, HttpCallback done, HttpResponse response) {
    deliveries_->live[id] = true;
    // The posted work holds a weak pointer, so an answer that outlives the client is dropped.
    std::weak_ptr<Deliveries> weak = deliveries_;
    loop().post([weak, id, done = std::move(done), response = std::move(response)] {
        auto d = weak.lock();
        // The id is erased before the callback runs, so cancelling it from inside the callback
        // finds nothing.
        if (!d || d->live.erase(id) == 0) return;
        if (done) done(response);
    });
}

} // namespace platform
