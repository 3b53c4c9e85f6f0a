// The local server's request handling, over HTTP as the game reaches it. An input is
//     PATH
//     Header: value        (any number)
//     <empty line>
//     body
// "@token" as a header value becomes a valid token of player 100001, "@md5" the MD5 of the body;
// with "Q-Compression: gzcompress" the body is sent zlib-compressed, as the client sends it.
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameServer.h"
#include "platform/Codec.h"

namespace {

std::unique_ptr<gameserver::GameServer> server;
std::unique_ptr<httplib::Client> client;
int served = 0;

// A fresh server now and then: its in-memory database only grows.
void freshServer() {
    client.reset();
    server.reset();
    gameserver::ServerOptions o;
    o.dbPath = ":memory:";
    o.sessionKey = "fuzz-session-key";
    o.tokenSecret = "fuzz-token-secret";
    o.threads = 2;
    o.keepAlive = false; // stop() at once
    server = std::make_unique<gameserver::GameServer>(o);
    server->start(0);
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_tcp_nodelay(true);
    client->set_read_timeout(10, 0);
    served = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    freshServer();
    // Stopped before the statics go, so that no server thread outlives what it uses.
    std::atexit([] {
        client.reset();
        server.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = fuzz::text(data, size);
    size_t eol = in.find('\n');
    std::string path = in.substr(0, eol);
    if (path.empty() || path[0] != '/' || path.find_first_of("\r\0 ", 0, 3) != std::string::npos) return 0;
    httplib::Headers headers;
    size_t pos = eol == std::string::npos ? in.size() : eol + 1;
    while (pos < in.size()) {
        size_t end = in.find('\n', pos);
        if (end == std::string::npos) end = in.size();
        std::string line = in.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) break;
        size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0) return 0;
        std::string name = line.substr(0, colon), value = line.substr(colon + 2);
        if (name.find_first_of("\r\0", 0, 2) != std::string::npos ||
            value.find_first_of("\r\0", 0, 2) != std::string::npos)
            return 0;
        headers.emplace(std::move(name), std::move(value));
    }
    std::string body = pos < in.size() ? in.substr(pos) : std::string();
    bool compress = false;
    for (auto& [name, value] : headers) {
        if (value == "@token") value = server->issueToken("100001", 3600);
        if (value == "@md5") value = platform::md5Hex(body);
        if (name == "Q-Compression" && value == "gzcompress") compress = true;
    }
    const std::string sent = compress ? platform::zlibCompress(body) : body;
    if (++served > 20000) freshServer();
    auto res = client->Post(path, headers, sent, "application/octet-stream");
    // Every request gets an answer: a lost one means the handler died or hung.
    if (!res) __builtin_trap();
    return 0;
}
