// pondaro-server: the local stand-in for the game server and the game's web endpoints.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "GameServer.h"
#include "OwnerWatch.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: pondaro-server [options]\n"
           "  --port N               port to listen on; 0 picks a free one (default 8080)\n"
           "  --bind ADDR            address to bind (default 127.0.0.1)\n"
           "  --db FILE              SQLite database (default pondaro-server.db; :memory: keeps nothing)\n"
           "  --runtime-data FILE    runtime values sent with the login (default server/runtime_data.json)\n"
           "  --session-key-file F   key shared with the SDK stand-in (else PONDARO_SESSION_KEY, else a\n"
           "                         key file created beside the database)\n"
           "  --token-ttl SECONDS    lifetime of session tokens (default 3600)\n"
           "  --owner-fd N           stop when this inherited pipe closes and no other owner is left\n"
           "                         (the game that starts the server holds its other end)\n"
           "  --owner-socket NAME    an abstract socket where a later game takes the server over; it\n"
           "                         stops when the last owner's connection closes\n"
           "  --test-faults          enable the test-only fault endpoint /__test/faults\n";
}

// Succeeds only when stoll used up the whole text: "80" passes, while "80x" stops after 2 of 3
// characters and gives false. Empty text and numbers beyond long long make stoll throw, which also
// ends as false. On false, out may already hold the parsed prefix, so callers must not use it.
bool parseInt(const std::string& s, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    options.dbPath = "pondaro-server.db";
    // Held as long long so that the range check sees the number as typed: 70000 is refused before
    // the cast to int at start().
    long long port = 8080;
    int ownerFd = -1;
    std::string ownerSocket;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference: taking the value moves i onto it, and the loop's own ++i then
        // steps past it. A missing value ends the process here with status 2, so callers need no
        // check. The value is taken as it stands, even if it begins with dashes.
        auto next = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "pondaro-server: " << name << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        if (arg == "--port") {
            if (!parseInt(next("--port"), port) || port < 0 || port > 65535) {
                std::cerr << "pondaro-server: --port needs a number from 0 to 65535\n";
                return 2;
            }
        } else if (arg == "--bind") {
            options.bind = next("--bind");
        } else if (arg == "--db") {
            options.dbPath = next("--db");
        } else if (arg == "--runtime-data") {
            options.runtimeDataPath = next("--runtime-data");
        } else if (arg == "--session-key-file") {
            options.sessionKeyFile = next("--session-key-file");
        } else if (arg == "--token-ttl") {
            if (!parseInt(next("--token-ttl"), n) || n <= 0) {
                std::cerr << "pondaro-server: --token-ttl needs a positive number of seconds\n";
                return 2;
            }
            options.tokenTtlSeconds = n;
        } else if (arg == "--owner-fd") {
            // Descriptors 0 to 2 are the standard streams, so an inherited pipe starts at 3.
            // Without this option ownerFd stays -1, which the check before owners.start reads as
            // "none given".
            if (!parseInt(next("--owner-fd"), n) || n < 3 || n > 1024) {
                std::cerr << "pondaro-server: --owner-fd needs an inherited descriptor from 3 to 1024\n";
                return 2;
            }
            ownerFd = int(n);
        } else if (arg == "--owner-socket") {
            ownerSocket = next("--owner-socket");
        } else if (arg == "--test-faults") {
            options.testFaults = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "pondaro-server: unknown option " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }

    // The server's threads inherit this mask, so only sigwait below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before server.start(). A stop signal that arrives during start-up stays pending,
    // and sigwait takes it afterwards, so the orderly stop still runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    gameserver::GameServer server(options);
    try {
        server.start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::cerr << "pondaro-server: " << e.what() << "\n";
        // The error output is often a file on the very disk that failed: whoever started the
        // server reads the reason here, where "listening on" would have come.
        std::cout << "not started: " << e.what() << std::endl;
        return 1;
    }
    std::cerr << "pondaro-server: database " << options.dbPath << ", session key from " << server.sessionKeySource()
              << ", token secret from " << server.tokenSecretSource()
              << (options.testFaults ? ", test faults enabled" : "") << "\n";
    if (options.bind != "127.0.0.1" && options.bind != "localhost" && options.bind != "::1")
        std::cerr << "pondaro-server: warning: plain HTTP on " << options.bind
                  << "; tokens and sessions cross the network unencrypted (the game only talks plain HTTP to "
                     "loopback)\n";
    // Owned by a game: when the last owner is gone, stop as a SIGTERM does.
    gameserver::OwnerWatch owners;
    // With neither option the server has no owner and runs until a signal comes from outside.
    if (ownerFd >= 0 || !ownerSocket.empty()) {
        std::string why;
        // Only sends the process a SIGTERM. As that signal is blocked, it stays pending until
        // sigwait in main takes it, so the shutdown runs on the main thread and not inside this
        // callback.
        auto gone = [] {
            std::cerr << "pondaro-server: the games that owned it are gone; stopping" << std::endl;
            ::kill(::getpid(), SIGTERM);
        };
        auto joined = [](size_t n) {
            std::cerr << "pondaro-server: taken over by another game (" << n << " owners)" << std::endl;
        };
        if (!owners.start(ownerFd, ownerSocket, gone, &why, joined)) {
            std::cerr << "pondaro-server: " << why << "\n";
            // The server is already running at this point, so it is stopped before main returns
            // the failure.
            server.stop();
            return 1;
        }
    }
    // Printed once the server and any owner watch have started, and flushed at once for a reader
    // on a pipe. The port is asked from the server because with --port 0 the option does not tell
    // which one was picked.
    std::cout << "listening on " << options.bind << ":" << server.port() << std::endl;

    int sig = 0;
    // The main thread sleeps here for the whole run. Which of the two signals came makes no
    // difference to what follows.
    sigwait(&stopSignals, &sig);
    owners.stop();
    server.stop();
    return 0;
}
