#pragma once
// Helpers for the server tests: a server on a free loopback port and a raw HTTP client that
// builds requests the way the game-server client does (or deliberately does not).
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "GameServer.h"
#include "platform/Codec.h"
#include "platform/Http.h"

namespace servertest {

inline const std::string kSessionKey = "test-session-key";

inline gameserver::ServerOptions testOptions() {
    gameserver::ServerOptions o;
    o.sessionKey = kSessionKey;
    o.tokenSecret = "test-token-secret";
    o.testFaults = true;
    o.keepAlive = false; // stop() at once
    o.maxHoldMs = 10000;
    return o;
}

// A directory of its own under /tmp, removed at the end.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/pondaro-server-test-XXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
        if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

struct RawReply {
    int status = 0; // 0: no answer
    std::string body;
    nlohmann::json json; // null when the body is not JSON
    int error() const { return json.is_object() && json.contains("error") ? json["error"].get<int>() : -1; }
};

class RawClient {
public:
    explicit RawClient(int port, int readTimeoutMs = 5000) : client_("127.0.0.1", port) {
        client_.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
        client_.set_keep_alive(false);
        client_.set_tcp_nodelay(true);
    }

    RawReply post(const std::string& path, const std::string& body, const httplib::Headers& headers = {},
                  const std::string& contentType = "application/octet-stream") {
        RawReply r;
        auto res = client_.Post(path.c_str(), headers, body, contentType.c_str());
        if (!res) return r;
        r.status = res->status;
        r.body = res->body;
        r.json = nlohmann::json::parse(r.body, nullptr, false);
        if (r.json.is_discarded()) r.json = nullptr;
        return r;
    }

    // A game-server operation as the client sends it: token, operation, MD5 of the plain body,
    // zlib body. `headers` come last and may override any of them.
    RawReply op(const std::string& path, const std::string& operation, const std::string& token,
                const std::string& body = "filler", const httplib::Headers& headers = {}, bool compress = true) {
        httplib::Headers h{
            {"Q-Authorization", token}, {"X-Operation", operation}, {"X-Signature", platform::md5Hex(body)}};
        if (compress) h.emplace("Q-Compression", "gzcompress");
        for (const auto& [k, v] : headers) {
            h.erase(k);
            h.emplace(k, v);
        }
        return post(path, compress ? platform::zlibCompress(body) : body, h);
    }

    RawReply form(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string body;
        for (const auto& [k, v] : fields) {
            if (!body.empty()) body += "&";
            body += platform::urlEncode(k) + "=" + platform::urlEncode(v);
        }
        return post(path, body, {}, "application/x-www-form-urlencoded");
    }

    RawReply control(const nlohmann::json& command) {
        return post("/__test/faults", command.dump(), {}, "application/json");
    }

private:
    httplib::Client client_;
};

} // namespace servertest
