#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A program started without a shell (its arguments go to it as they are), with its standard
// output readable line by line; ended by terminate() or when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `program` with a slash is run as it is, otherwise looked up on PATH. False, with why set,
    // when it could not be started.
    // Its standard error goes to `errorLog` (appended; /dev/null when empty or not writable).
    // With `ownerFd` (3 or more) the child gets the reading end of an owner pipe as that file
    // descriptor; this object holds the other end until releaseOwnership(), terminate() or its
    // end, and so does the kernel for a program that dies: the child sees the pipe close when
    // its owner is gone, however it went.
    bool start(const std::string& program, const std::vector<std::string>& args, std::string* why = nullptr,
               const std::string& errorLog = "", int ownerFd = -1);
    // The next line of its standard output (without the line feed), or nullopt when none came
    // within the time (or the program ended); with no time, what has already come.
    std::optional<std::string> readLine(int64_t timeoutMs);
    bool running();
    // Waits up to the time for it to end, reading (and dropping) its standard output meanwhile so
    // it never blocks on a full pipe: its exit code, 128 + the signal that ended it, or nullopt
    // when it still runs.
    std::optional<int> waitForExit(int64_t timeoutMs);
    int64_t pid() const { return pid_; }
    // Asks it to stop (SIGTERM), waits up to `graceMs`, then kills it. Its exit code (or 128 +
    // the signal) when it stopped within the grace time, nullopt when it had to be killed.
    std::optional<int> terminate(int64_t graceMs = 3000);
    // Closes this end of the owner pipe: the child learns that its owner let go.
    void releaseOwnership();
    // Keeps it running after this object goes (its output is no longer read, its owner pipe
    // closed).
    void detach();

    // Whether a process of that id runs whose command line holds `needle` (for finding a helper
    // that an earlier run started).
    static bool runningWith(int64_t pid, const std::string& needle);
    // Stops a process started by an earlier run (SIGTERM).
    static void stop(int64_t pid);
    // Waits up to the time until no process of that id runs with `needle` in its command line;
    // false when one still does.
    static bool waitUntilGone(int64_t pid, const std::string& needle, int64_t timeoutMs);
    // The folder of the running program.
    static std::string selfDir();

private:
    // Its exit code (or 128 + signal) once it has ended, reaping it; nullopt while it runs.
    std::optional<int> reapIfEnded();
    int64_t pid_ = -1;
    int out_ = -1;
    int owner_ = -1; // the writing end of the owner pipe
    std::string buffer_;
};

} // namespace platform
