#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class ChildProcess;
class OwnerLink;
} // namespace platform

namespace pondaro {

// Which game server this run plays on: the one given with --server, none with --offline, or by
// default the local pondaro-server of this storage folder: one that another run of this folder
// still owns is taken over as a second owner; else it is started. A local server belongs to the
// runs that own it: it stops when the last of them ends, however it ends (an owner pipe or an
// owner connection that the kernel closes with the program), and one that no run owns any more
// is stopped before a new one starts. Made by main before the game.
//
// A server it starts is spawned at once and its address read later, so the game loads while the
// server makes its database: between frames once the server has said where it listens (poll), or
// at the latest when something first asks for the choice (settle, and every accessor below).
class ServerSelection {
public:
    struct Request {
        std::string server;        // --server URL; empty: the local one
        bool offline = false;      // --offline
        std::string serverProgram; // empty: pondaro-server beside this program, else on PATH
    };

    ServerSelection();
    ~ServerSelection();
    ServerSelection(const ServerSelection&) = delete;
    ServerSelection& operator=(const ServerSelection&) = delete;

    // False, with why set, for a --server address the game may not use; otherwise picks (or
    // falls back to offline, with note() saying why) and makes the choice current.
    bool choose(const Request& request, std::string* why);
    // Told why, when it comes to that, a local server could not be had and the run plays offline.
    void setFallbackReport(std::function<void(const std::string& note)> report) { onFallback_ = std::move(report); }
    // Lets go of the local server this run started or took over: it stops, unless another run
    // owns it too, and this waits for it (a few seconds at most).
    void stop();

    // The current choice (what the start-up points the addresses at); a local server still
    // starting is waited for first.
    static bool offline();
    static const std::string& baseUrl();
    // Sets serverPath, dvUrl and mqsUrl from the current choice (nothing without one); while a
    // local server is starting, when its address is known.
    static void apply();
    // Waits for a local server still starting to say where it listens (or why not) and settles
    // the choice; nothing when there is none. Anything that builds a server address calls it.
    static void settle();
    // Settles the choice when the starting server has answered by now; never waits.
    static void poll();
    // What the player should be told about the choice ("playing offline: ...").
    const std::string& note();
    bool startedServer();
    static void resetForTests();

    // The address file of the storage folder's local server.
    static std::string addressFile();

private:
    bool findRunning();
    bool spawnLocal(const std::string& program, std::string* why);
    // Reads what the starting server said, waiting up to the time; true once it is settled.
    bool readStart(int64_t timeoutMs);
    void finishStart(bool listening, const std::string& reason);
    static void applyNow();

    std::unique_ptr<platform::ChildProcess> child_;
    std::unique_ptr<platform::OwnerLink> adopted_; // a server an earlier run started
    int64_t adoptedPid_ = -1;
    std::string note_;
    // A spawned server that has not said where it listens yet.
    std::string startProgram_, startOwner_, startLog_;
    std::string startPort_, startRefusal_;
    std::function<void(const std::string&)> onFallback_;
    static inline ServerSelection* s_starting = nullptr;
    static inline bool s_applyWanted = false;
    static inline bool s_offline = false;
    static inline bool s_chosen = false;
    static inline std::string s_baseUrl;
};

} // namespace pondaro
