#pragma once
#include <memory>

#include "platform/Http.h"
#include "platform/MainLoop.h"

namespace platform {

// HTTP over libcurl's multi interface. It registers itself as a source of its loop while
// transfers are in flight, so every turn moves them on without blocking; answers and failures
// (even one known at once, such as a refused scheme) are handed out by posted loop work.
class CurlHttpClient : public HttpClient, public LoopSource {
public:
    // With no loop given, the client works on whatever MainLoop::instance() is at the time. When
    // the loop its work belongs to goes (MainLoop::resetForTests), that work is dropped
    // unanswered and the client goes on with the next loop. A client given a loop must not be
    // used once that loop is gone.
    explicit CurlHttpClient(MainLoop* loop = nullptr);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    bool pump() override;

    // Redirects are not followed unless asked for; followed ones stay on http and https.
    void setFollowRedirects(bool follow, long maxRedirects = 5);
    // Transfers still running plus answers posted but not yet handed out.
    size_t pendingCount() const;

protected:
    HttpRequestId startRequest(HttpRequest request, HttpCallback done) override;
    void cancelRequest(HttpRequestId id) override;
    MainLoop& answerLoop() override;
    void loopGone(MainLoop& loop) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
