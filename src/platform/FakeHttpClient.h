#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/MainLoop.h"

namespace platform {

// A test double: records every request and lets the test answer it later. Answers are handed
// out by posted loop work, like the real client's, so callers see the same timing.
class FakeHttpClient : public HttpClient {
public:
    struct Sent {
        HttpRequestId id = 0;
        HttpRequest request;
    };
    // Answers a request at once (still through the loop), or nullopt to leave it pending.
    using Responder = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    // With no loop given, answers go to whatever MainLoop::instance() is when they are given.
    explicit FakeHttpClient(MainLoop* loop = nullptr);

    // Every request sent, in order (answered ones included).
    const std::vector<Sent>& requests() const { return sent_; }
    const HttpRequest* lastRequest() const { return sent_.empty() ? nullptr : &sent_.back().request; }
    const HttpRequest* request(HttpRequestId id) const;
    // Requests not yet answered nor cancelled, oldest first.
    std::vector<HttpRequestId> pending() const;
    bool isPending(HttpRequestId id) const { return waiting_.count(id) != 0; }
    const std::vector<HttpRequestId>& cancelled() const { return cancelled_; }

    // Each answers one pending request; false when it is not pending.
    bool respond(HttpRequestId id, HttpResponse response);
    bool respond(HttpRequestId id, int status, std::string body,
                 std::vector<std::pair<std::string, std::string>> headers = {});
    bool fail(HttpRequestId id, std::string error, bool timedOut = false);
    // The oldest pending request; false when none is.
    bool respondNext(int status, std::string body);

    void setResponder(Responder responder) { responder_ = std::move(responder); }
    // Forgets the record of sent and cancelled requests and drops pending ones unanswered.
    void clear();

protected:
    HttpRequestId startRequest(HttpRequest request, HttpCallback done) override;
    void cancelRequest(HttpRequestId id) override;
    MainLoop& answerLoop() override { return loop(); }

private:
    MainLoop& loop() { return loop_ ? *loop_ : MainLoop::instance(); }
    void deliver(HttpRequestId id, HttpCallback done, HttpResponse response);

    struct Deliveries {
        std::map<HttpRequestId, bool> live; // posted, not yet run; erased when cancelled
    };

    MainLoop* loop_;
    HttpRequestId nextId_ = 1;
    std::vector<Sent> sent_;
    std::map<HttpRequestId, HttpCallback> waiting_;
    std::vector<HttpRequestId> cancelled_;
    Responder responder_;
    std::shared_ptr<Deliveries> deliveries_ = std::make_shared<Deliveries>();
};

} // namespace platform
