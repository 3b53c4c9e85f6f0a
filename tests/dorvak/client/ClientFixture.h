#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/InMemoryLocalStore.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/FakeHttpClient.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"

namespace dorvak::test {

using Json = nlohmann::ordered_json;

// A session token of the server's form for that player, expiring that many seconds after the
// virtual wall clock's origin.
inline std::string makeToken(const std::string& qid, int64_t expiresInSec = 3600, uint32_t flags = 0,
                             int64_t wallOriginMs = 1767225600000LL) {
    std::string f;
    for (int k = 3; k >= 0; --k) f.push_back(char((flags >> (8 * k)) & 0xFF));
    return "dv:" + qid + "." + std::to_string(wallOriginMs / 1000 + expiresInSec) + "." + platform::base64Encode(f) +
           "|c2lnbmF0dXJl";
}

// A client root on a virtual clock, talking to a fake HTTP client, with an in-memory cache.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::resetForTests(clock);
        http = std::make_shared<platform::FakeHttpClient>();
        DebugLog::setSink([this](const std::string& line) { debug.push_back(line); });
        root = Dorvak::create();
        root->setHttpClient(http);
        ASSERT_TRUE(
            root->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}, {"mqs_url", "https://mqs.example/"}}));
        cache = std::make_shared<InMemoryLocalStore>();
        root->setLocalstore(cache);
        root->authService().setAuthorization(makeToken("1001"));
    }
    void TearDown() override {
        http->clear(); // unanswered requests hold their root
        root.reset();
        DebugLog::resetForTests();
        platform::MainLoop::resetForTests();
    }

    platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    // Lets posted answers run without moving the virtual clock.
    void pump(int turns = 3) {
        for (int i = 0; i < turns; ++i) loop().turn();
    }

    const platform::HttpRequest& last() {
        EXPECT_FALSE(http->requests().empty());
        return http->requests().back().request;
    }
    platform::HttpRequestId lastId() { return http->requests().back().id; }
    static std::optional<std::string> header(const platform::HttpRequest& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return std::nullopt;
    }
    static std::vector<std::string> headerNames(const platform::HttpRequest& r) {
        std::vector<std::string> names;
        for (const auto& h : r.headers) names.push_back(h.first);
        return names;
    }
    // The body as the caller gave it (uncompressed when the request was compressed).
    static std::string plainBody(const platform::HttpRequest& r) {
        if (header(r, "Q-Compression")) {
            auto b = platform::zlibUncompress(r.body);
            EXPECT_TRUE(b.has_value());
            return b.value_or("");
        }
        return r.body;
    }
    static Json jsonBody(const platform::HttpRequest& r) {
        auto j = platform::parseJsonStrict(plainBody(r));
        EXPECT_TRUE(j.has_value());
        return j.value_or(Json());
    }
    // Answers the newest request with that envelope and lets it be delivered.
    void answer(const Json& envelope, int status = 200) { answerId(lastId(), envelope, status); }
    void answerId(platform::HttpRequestId id, const Json& envelope, int status = 200) {
        ASSERT_TRUE(http->respond(id, status, platform::writeJson(envelope)));
        pump();
    }
    bool sawDebug(const std::string& line) const {
        for (const auto& d : debug)
            if (d == line) return true;
        return false;
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::FakeHttpClient> http;
    std::shared_ptr<Dorvak> root;
    std::shared_ptr<InMemoryLocalStore> cache;
    std::vector<std::string> debug;
};

} // namespace dorvak::test
