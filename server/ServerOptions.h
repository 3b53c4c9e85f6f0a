#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#ifndef PONDARO_SOURCE_DIR
#define PONDARO_SOURCE_DIR "."
#endif

namespace gameserver {

// Settings of one GameServer. Secrets left empty are resolved at start (see ServerSecrets).
struct ServerOptions {
    std::string bind = "127.0.0.1";
    std::string dbPath = ":memory:";
    std::string runtimeDataPath = PONDARO_SOURCE_DIR "/server/runtime_data.json";
    std::string sessionKey; // empty: PONDARO_SESSION_KEY, sessionKeyFile, or a file beside the database
    std::string sessionKeyFile;
    std::string tokenSecret; // empty: PONDARO_TOKEN_SECRET or a file beside the database

    int64_t tokenTtlSeconds = 3600;
    int64_t deltaTtlSeconds = 14 * 24 * 3600;

    size_t maxCompressedBody = size_t(2) << 20; // as received
    size_t maxInflatedBody = size_t(8) << 20;   // after zlib, and the largest blob
    size_t maxDeltaSize = size_t(64) << 10;

    bool testFaults = false; // the /__test/faults endpoint answers only when set
    int maxHoldMs = 120000;  // a dropped reply is held at most this long
    int threads = 0;         // HTTP threads; 0: sized from the machine (see GameServer::httpThreads)
    bool keepAlive = true;   // off makes stop() immediate (tests)
    int keepAliveSeconds = 2;
    // Slow clients: a request's header must arrive within this from its first byte (a new
    // connection's from its accept), its body within as much again plus a second per 64 KiB;
    // otherwise 408. Connections beyond the caps are answered 503 and closed.
    int requestTimeoutMs = 10000;
    int maxConnectionsPerPeer = 128;
    int maxConnections = 2048;
};

} // namespace gameserver
