#include "dorvak/client/base/UserOperation.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/Time.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/Envelope.h"
#include "platform/Address.h"
#include "platform/Codec.h"
#include "platform/Http.h"
#include "platform/MainLoop.h"

namespace dorvak {

UserOperation::UserOperation(std::string operation, Auth& auth, std::string resource, bool compression)
    : operation_(std::move(operation)), resource_(std::move(resource)), compression_(compression),
      root_(auth.parent()) {
    const auto& t = auth.Authorization();
    auth.flagBits(); // throws without a token or without decodable flags
    token_ = *t;
}

bool UserOperation::transportAllowed(const std::string& url, std::string* why) {
    return platform::address::tokenTransportAllowed(url, why);
}

platform::HttpRequest UserOperation::buildRequest(const Headers& headers, std::optional<std::string> data) const {
    platform::HttpRequest req;
    req.method = "POST";
    req.url = resource_;
    req.timeoutMs = root_->requestTimeoutMs();
    req.headers.emplace_back("Q-Authorization", token_);
    req.headers.emplace_back("X-Operation", operation_);
    auto revision = root_->startParam("GameRevision");
    if (!revision) revision = root_->startParam(Dorvak::RUNTIME_REVISION_KEY);
    if (revision) req.headers.emplace_back("Q-GameRevision", *revision);
    if (auto session = root_->startParam("sessionId")) req.headers.emplace_back("Q-SessionId", *session);
    std::string body = data ? std::move(*data) : std::string(FILLER);
    req.headers.emplace_back("X-Signature", platform::md5Hex(body));
    if (compression_) {
        req.headers.emplace_back("Q-Compression", "gzcompress");
        body = platform::zlibCompress(body);
    }
    for (const auto& [k, v] : headers) req.headers.emplace_back(k, v);
    req.body = std::move(body);
    return req;
}

void UserOperation::readAnswer(Dorvak& root, const platform::HttpResponse& r, int64_t sentAt,
                               const EnvelopeCallback& cb, const EnvelopeCallback& errorCb) {
    if (r.ok()) {
        if (!cb) return;
        auto env = Envelope::decode(r.body);
        if (!env) {
            cb(Envelope::badFormat(r.body));
            return;
        }
        auto t = env->find("time");
        if (t != env->end() && t->is_number()) {
            const int64_t elapsed = platform::MainLoop::instance().nowMs() - sentAt;
            const double ms = t->get<double>() * 1000.0;
            if (ms > -9.2e18 && ms < 9.2e18) {
                root.timekeeper().update(int64_t(ms) + elapsed / 2);
                DebugLog::write("Clock skew of " + std::to_string(root.timekeeper().skew()) + " seconds");
            }
        }
        cb(*env);
        return;
    }
    if (!errorCb) return;
    if (auto env = Envelope::decode(r.body)) {
        errorCb(*env);
        return;
    }
    std::string what = r.error;
    if (r.timedOut && what.empty()) what = "timed out";
    if (what.empty()) what = "HTTP status " + std::to_string(r.status);
    errorCb(Envelope::ioError(what));
}

// One outcome per request, later from the main loop and by the time-out at the latest: the HTTP
// layer promises both.
void UserOperation::run(EnvelopeCallback cb, EnvelopeCallback errorCb, const Headers& headers,
                        std::optional<std::string> data) {
    platform::HttpRequest req = buildRequest(headers, std::move(data));
    // Answers may outlive the game's hold on the root; the root (and its services) stay with them.
    std::shared_ptr<Dorvak> keep = root_->weak_from_this().lock();

    std::string why;
    if (!transportAllowed(req.url, &why)) {
        DebugLog::write("UserOperation " + operation_ + ": " + why);
        platform::MainLoop::instance().post([keep, errorCb, why] {
            if (errorCb) errorCb(Envelope::ioError(why));
        });
        return;
    }

    Dorvak* root = root_;
    const int64_t sentAt = platform::MainLoop::instance().nowMs();
    root->httpClient().send(std::move(req), [keep, root, cb, errorCb, sentAt](const platform::HttpResponse& r) {
        readAnswer(*root, r, sentAt, cb, errorCb);
    });
}

} // namespace dorvak
