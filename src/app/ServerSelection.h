#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class ChildProcess;
class OwnerLink;
}

namespace pondaro {

// Which game server this run plays on: the one given with --server, none with --offline, or by
// default the local pondaro-server of this storage folder: one that another run of this folder
// still owns is taken over as a second owner; else it is started. A local server belongs to the
// runs that own it: it stops when the last of them ends, however it ends (an owner pipe or an
// owner connection that the kernel closes with the program), and one that no run owns any more
// is stopped before a new one starts. Made by main before the game.
class ServerSelection {
public:
    struct Request {
        std::string server;  // --server URL; empty: the local one
        bool offline = false; // --offline
        std::string serverProgram; // empty: pondaro-server beside this program, else on PATH
    };

    ServerSelection();
    ~ServerSelection();
    ServerSelection(const ServerSelection&) = delete;
    ServerSelection& operator=(const ServerSelection&) = delete;

    // False, with why set, for a --server address the game may not use; otherwise picks (or
    // falls back to offline, with note() saying why) and makes the choice current.
    bool choose(const Request& request, std::string* why);
    // Lets go of the local server this run started or took over: it stops, unless another run
    // owns it too, and this waits for it (a few seconds at most).
    void stop();

    // The current choice (what GlobalValue::init points the addresses at).
    static bool offline() { return s_offline; }
    static const std::string& baseUrl() { return s_baseUrl; }
    // Sets serverPath, dvUrl and mqsUrl from the current choice (nothing without one).
    static void apply();
    // What the player should be told about the choice ("playing offline: ...").
    const std::string& note() const { return note_; }
    bool startedServer() const { return child_ != nullptr; }
    static void resetForTests();

    // The address file of the storage folder's local server.
    static std::string addressFile();

private:
    bool findRunning();
    bool startLocal(const std::string& program, std::string* why);

    std::unique_ptr<platform::ChildProcess> child_;
    std::unique_ptr<platform::OwnerLink> adopted_; // a server an earlier run started
    int64_t adoptedPid_ = -1;
    std::string note_;
    static inline bool s_offline = false;
    static inline bool s_chosen = false;
    static inline std::string s_baseUrl;
};

} // namespace pondaro
