/*
 * Runs HTTP requests on libcurl's multi interface, driven by a main loop instead of a thread of
 * its own. startRequest() checks a request, sets up a transfer and joins the loop; pump() moves
 * the transfers on and turns finished ones into responses. Every answer, including a refusal, is
 * posted to the loop, so a callback does not run inside startRequest() or pump(). The client
 * remains a source of the loop while a transfer or a posted answer is outstanding. Its state has
 * no lock, so calls belong on the loop's thread.
 */
#include "backends/curl/CurlHttpClient.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include <curl/curl.h>

#include "platform/Address.h"
#include "platform/Text.h"

namespace platform {

namespace {

// libcurl's global set-up must come before its other calls; call_once keeps it to one run even
// when clients are made on several threads.
void globalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The parameter is unsigned so that bytes from 0x80 up, negative where char is signed, land above
// 0x7f and are refused. Spaces, control characters and the listed separators are refused too.
bool isTokenChar(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) == std::string_view::npos;
}

// Header names must be tokens and values may not break the line: anything else could smuggle
// extra headers into the request.
std::string checkHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
    for (const auto& [name, value] : headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(c); }))
            return "invalid HTTP header name \"" + name + "\"";
        // The header line is later handed to curl as a C string, so a NUL byte would silently cut
        // the value short.
        if (value.find_first_of("\r\n", 0) != std::string::npos || value.find('\0') != std::string::npos)
            return "invalid value of HTTP header \"" + name + "\"";
    }
    return {};
}

// Only http and https addresses are fetched; the error names the scheme, never the address.
std::string checkScheme(const std::string& url) {
    const std::string scheme = address::scheme(url);
    if (scheme == "http" || scheme == "https") return {};
    // The length limit keeps a long piece of a malformed address out of the message.
    if (scheme.empty() || scheme.size() > 16) return "unsupported address (no http or https scheme)";
    return "unsupported address scheme \"" + scheme + "\"";
}

} // namespace

struct CurlHttpClient::Impl {
    // Curl holds raw pointers into this object (the object itself, errorBuffer and the request
    // body), so it must keep its address until release(). That is why the map stores it through a
    // unique_ptr.
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpRequest request;
        HttpCallback done;
        HttpResponse response;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        bool tooLong = false;
    };
    // Shared with posted work, which may outlive the client.
    struct Deliveries {
        // Ids whose answer is posted but has not run yet. Removing an id cancels its answer.
        std::set<HttpRequestId> waiting;
    };

    CurlHttpClient* self = nullptr;
    MainLoop* fixedLoop = nullptr;
    // The loop our transfers and answers belong to. Set while anything is outstanding, and we
    // stay one of its sources for as long, so that its going away reaches us (loopGone).
    MainLoop* boundLoop = nullptr;
    CURLM* multi = nullptr;
    HttpRequestId nextId = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
    bool followRedirects = false;
    long maxRedirects = 5;

    MainLoop& loop() { return fixedLoop ? *fixedLoop : MainLoop::instance(); }

    // Before new work: join the loop now in use.
    void bindLoop() {
        MainLoop& l = loop();
        if (boundLoop && boundLoop != &l) {
            // Still alive (it would have told us otherwise), but no longer the one in use.
            forgetWork();
            leave();
        }
        if (!boundLoop) {
            boundLoop = &l;
            l.addSource(self);
        }
    }

    // Posted answers count as work: leaving the loop before they run would mean no word of the
    // loop going away.
    bool idle() const { return transfers.empty() && deliveries->waiting.empty(); }

    void leave() {
        if (boundLoop) boundLoop->removeSource(self);
        boundLoop = nullptr;
    }

    void leaveIfIdle() {
        if (idle()) leave();
    }

    // Transfers and answers not yet handed out are dropped; answers already posted find
    // nothing when they run.
    void forgetWork() {
        self->forgetRequests();
        dropAll();
        // This was the lasting owner of the old set, so the weak pointers in answers already
        // posted expire. Later answers use the new set.
        deliveries = std::make_shared<Deliveries>();
    }

    void loopGone(MainLoop& l) {
        if (&l != boundLoop) return;
        forgetWork();
        boundLoop = nullptr; // it has taken us out already
    }

    // The easy handle leaves the multi handle before it is cleaned up, and the header list is
    // freed last because curl uses it without copying. The pointers are cleared, so a second call
    // does nothing; a transfer whose set-up failed half-way can be passed too.
    void release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headerList) {
            curl_slist_free_all(t.headerList);
            t.headerList = nullptr;
        }
    }

    // Callbacks of dropped requests are not run.
    void dropAll() {
        for (auto& [id, t] : transfers) release(*t);
        transfers.clear();
        deliveries->waiting.clear();
    }

    // Needs boundLoop set: startRequest() binds it first, and in pump() an existing transfer
    // implies it.
    void deliver(HttpRequestId id, HttpCallback done, HttpResponse response) {
        deliveries->waiting.insert(id);
        std::weak_ptr<Deliveries> weak = deliveries;
        boundLoop->post([weak, id, done = std::move(done), response = std::move(response)] {
            auto d = weak.lock();
            // The id is erased before the callback runs, so inside it this request no longer
            // counts as pending and cancelling it has no effect.
            if (!d || d->waiting.erase(id) == 0) return; // cancelled, or the client is gone
            if (done) done(response);
        });
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // With a bound of 100 and 90 bytes held, a piece of 10 is taken and one of 20 is refused.
        // This covers answers that declare no length or send more than they declared.
        if (t->response.body.size() + n > t->request.maxBodyBytes) {
            t->tooLong = true;
            return n == 0 ? 1 : 0; // anything but n stops the transfer
        }
        t->response.body.append(data, n);
        return n;
    }

    // Curl calls this once per header line, the status line and the closing blank line included;
    // the blank one has no colon and is skipped. The first colon splits the line, so "Age: 1:2"
    // gives "age" and "1:2". Repeated headers stay separate entries.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            t->response.headers.clear(); // a new answer (after "100 Continue" or a redirect)
            return size * count;
        }
        size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0)
            t->response.headers.emplace_back(text::toLower(text::trim(line.substr(0, colon))),
                                             text::trim(line.substr(colon + 1)));
        return size * count;
    }

    // Returns an empty string on success, else the error text. The caller releases whatever was
    // built so far.
    std::string configure(Transfer& t) {
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) return "invalid address";
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // checkScheme() sees only the first address; this holds redirect targets to the same two
        // schemes.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, maxRedirects);
        // The loopback never goes through a proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // With zero or less, no limit is set on the whole transfer.
        if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
        // A declared length beyond the bound is refused before any of the body is read.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

        if (r.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // Curl does not copy these bytes; they stay in t.request until the transfer is
            // released. The explicit size lets a body contain NUL bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }

        bool hasExpect = false;
        for (const auto& [name, value] : r.headers) {
            if (text::toLower(name) == "expect") hasExpect = true;
            // "Name;" is curl's way of sending a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // On failure the append leaves the old list intact and still held by t.headerList, so
            // release() frees it.
            curl_slist* next = curl_slist_append(t.headerList, line.c_str());
            if (!next) return "out of memory building headers";
            t.headerList = next;
        }
        // No "100 Continue" round trip before larger bodies.
        if (r.method == "POST" && !hasExpect) {
            // A name with a colon and no value removes a header curl would add itself. If the
            // append fails, the request simply goes out without this change.
            curl_slist* next = curl_slist_append(t.headerList, "Expect:");
            if (next) t.headerList = next;
        }
        if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        return {};
    }

    void finish(Transfer& t, CURLcode rc) {
        HttpResponse& resp = t.response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (rc == CURLE_OK) {
            // An HTTP error status is still a completed transfer: a 404 arrives here with status
            // 404 and no error text.
            resp.status = static_cast<int>(status);
        } else {
            // Status 0 marks a failed transfer, even if a status line had already arrived.
            resp.status = 0;
            resp.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            std::string detail = t.errorBuffer;
            // Stopping in onBody() reaches us as a general write error, so tooLong tells it apart;
            // a declared length over the bound has its own code. The partial body is dropped in
            // both cases.
            if (t.tooLong || rc == CURLE_FILESIZE_EXCEEDED) {
                resp.body.clear();
                resp.error =
                    "the answer is longer than the " + std::to_string(t.request.maxBodyBytes) + " bytes it may have";
                return;
            }
            resp.error = resp.timedOut ? "request timed out after " + std::to_string(t.request.timeoutMs) + " ms"
                                       : std::string(curl_easy_strerror(rc));
            if (!detail.empty()) resp.error += " (" + detail + ")";
        }
    }
};

CurlHttpClient::CurlHttpClient(MainLoop* loop) : impl_(std::make_unique<Impl>()) {
    globalInitOnce();
    impl_->self = this;
    impl_->fixedLoop = loop;
    // A null result is not reported here; startRequest() then answers each request with an error.
    impl_->multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Transfers must be out of the multi handle before it is cleaned up. Answers already posted
    // find their set gone and do nothing.
    impl_->dropAll();
    impl_->leave();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

MainLoop& CurlHttpClient::answerLoop() { return impl_->loop(); }

HttpRequestId CurlHttpClient::startRequest(HttpRequest request, HttpCallback done) {
    Impl& m = *impl_;
    m.bindLoop();
    const HttpRequestId id = m.nextId++;

    std::string problem;
    if (request.method != "GET" && request.method != "POST")
        problem = "unsupported HTTP method \"" + request.method + "\"";
    if (problem.empty()) problem = checkScheme(request.url);
    if (problem.empty()) problem = checkHeaders(request.headers);
    if (problem.empty() && !m.multi) problem = "HTTP client could not start";

    auto t = std::make_unique<Impl::Transfer>();
    t->id = id;
    // Moved into the transfer before configure(), which gives curl pointers into it.
    t->request = std::move(request);
    if (problem.empty()) {
        t->easy = curl_easy_init();
        if (!t->easy) problem = "HTTP client could not start a transfer";
    }
    if (problem.empty()) problem = m.configure(*t);
    if (problem.empty() && curl_multi_add_handle(m.multi, t->easy) != CURLM_OK)
        problem = "HTTP client could not start a transfer";

    if (!problem.empty()) {
        m.release(*t);
        HttpResponse failed;
        failed.error = problem;
        m.deliver(id, std::move(done), std::move(failed));
        return id;
    }
    // The callback is moved only once set-up has succeeded, since the failure path above still
    // needs it.
    t->done = std::move(done);
    m.transfers.emplace(id, std::move(t));
    return id;
}

// A request is either a running transfer or a posted answer, so both places are cleared. An
// unknown id changes neither.
void CurlHttpClient::cancelRequest(HttpRequestId id) {
    Impl& m = *impl_;
    auto it = m.transfers.find(id);
    if (it != m.transfers.end()) {
        m.release(*it->second);
        m.transfers.erase(it);
    }
    m.deliveries->waiting.erase(id);
    m.leaveIfIdle();
}

bool CurlHttpClient::pump() {
    Impl& m = *impl_;
    if (m.transfers.empty()) {
        // The usual way out of the loop: once the last posted answer has run, the next pump finds
        // nothing left and leaves.
        m.leaveIfIdle();
        return false;
    }
    int running = 0;
    curl_multi_perform(m.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Impl::Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        if (!raw) continue;
        // Copied now because the message is no longer valid once release() removes the handle.
        CURLcode rc = msg->data.result;
        auto it = m.transfers.find(raw->id);
        if (it == m.transfers.end()) continue;
        std::unique_ptr<Impl::Transfer> t = std::move(it->second);
        m.transfers.erase(it);
        // Must come before release(), as it reads the status from the easy handle.
        m.finish(*t, rc);
        m.release(*t);
        m.deliver(t->id, std::move(t->done), std::move(t->response));
    }
    // Reports running transfers only; answers just posted do not count here, though they keep the
    // client on the loop.
    bool busy = !m.transfers.empty();
    m.leaveIfIdle();
    return busy;
}

void CurlHttpClient::loopGone(MainLoop& loop) { impl_->loopGone(loop); }

// Read when a transfer is configured, so requests already started keep their earlier setting.
void CurlHttpClient::setFollowRedirects(bool follow, long maxRedirects) {
    impl_->followRedirects = follow;
    impl_->maxRedirects = maxRedirects;
}

size_t CurlHttpClient::pendingCount() const { return impl_->transfers.size() + impl_->deliveries->waiting.size(); }

} // namespace platform
