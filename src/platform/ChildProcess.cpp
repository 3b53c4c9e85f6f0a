/*
 * Starts a program with its output on a pipe, and follows it until it has been reaped or let go.
 * start() fills the process id and the pipe ends; a negative value marks each as absent, and the
 * other methods test for that before using them. An exit status can be collected from the kernel
 * just once, so whichever method reaps the child also clears pid_. The static functions work on
 * bare process ids instead and pair them with a piece of the command line, because ids are reused.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

ChildProcess::~ChildProcess() { terminate(); }

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args, std::string* why,
                         const std::string& errorLog, int ownerFd) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (why) *why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // Both ends close on exec, so no other program this one starts keeps the child owned.
    int ownerFds[2] = {-1, -1};
    if (ownerFd > 2 && pipe2(ownerFds, O_CLOEXEC) != 0) {
        if (why) *why = std::string("no owner pipe: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    // The child carries these out in the order they are added. The originals close on exec, while
    // the copies made by dup2 stay open in the new program. The owner pipe is copied last, when
    // its number may overwrite a descriptor that has already been duplicated.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    int errFd = errorLog.empty() ? -1 : open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (errFd < 0) errFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // dup2 clears close-on-exec on the copy (also when the numbers are equal).
    if (ownerFds[0] >= 0) posix_spawn_file_actions_adddup2(&actions, ownerFds[0], ownerFd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool search = program.find('/') == std::string::npos;
    // The spawn calls return the error number instead of setting errno, hence strerror(rc) below.
    int rc = search ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                    : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy of the writing end. Were this one left open, reading would never
    // reach the end of the output.
    close(pipeFds[1]);
    if (errFd >= 0) close(errFd);
    if (ownerFds[0] >= 0) close(ownerFds[0]);
    if (rc != 0) {
        close(pipeFds[0]);
        if (ownerFds[1] >= 0) close(ownerFds[1]);
        if (why) *why = program + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    out_ = pipeFds[0];
    owner_ = ownerFds[1];
    return true;
}

void ChildProcess::releaseOwnership() {
    if (owner_ >= 0) close(owner_);
    owner_ = -1;
}

// Text after the last line feed waits in buffer_ for a later call, so a line may arrive in several
// reads and one read may bring several lines.
std::optional<std::string> ChildProcess::readLine(int64_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        // Past the time one look is still taken, so a zero wait reads what is already there.
        if (left < 0) left = 0;
        pollfd p{out_, POLLIN, 0};
        int n = poll(&p, 1, int(left));
        // A signal cut the wait short; the next turn works out the time left anew.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        char chunk[512];
        ssize_t got = read(out_, chunk, sizeof chunk);
        // The end of the output also wakes poll, and read then gives 0. With out_ closed, the next
        // turn returns nullopt.
        if (got <= 0) {
            close(out_);
            out_ = -1;
            continue;
        }
        buffer_.append(chunk, size_t(got));
    }
}

// Reaps an ended child and drops its exit code, so a waitForExit() after a false answer has no
// code left to give.
bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_t(pid_), &status, WNOHANG);
    if (r == pid_t(pid_)) {
        pid_ = -1;
        return false;
    }
    return r == 0;
}

// Callers check pid_ > 0 first: waitpid(-1) would reap any child of this program. A child ended by
// SIGTERM (15) gives 143.
std::optional<int> ChildProcess::reapIfEnded() {
    int status = 0;
    if (waitpid(pid_t(pid_), &status, WNOHANG) != pid_t(pid_)) return std::nullopt;
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::optional<int> ChildProcess::waitForExit(int64_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (pid_ <= 0) return std::nullopt;
        // Looked at before the deadline, so even a zero timeout notices a child that has already
        // ended.
        if (auto code = reapIfEnded()) return code;
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        if (out_ >= 0) {
            pollfd p{out_, POLLIN, 0};
            // Waits in slices of 20 ms, because the pipe can stay open after the child's end when
            // a process it started has inherited it.
            if (poll(&p, 1, 20) > 0) {
                char chunk[4096];
                ssize_t got = read(out_, chunk, sizeof chunk);
                if (got <= 0) {
                    close(out_);
                    out_ = -1;
                }
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Both pipes close before the signal, so a child that watches its owner pipe learns of the end
// that way too. Without a running child nothing is signalled, which lets the destructor call this
// after an earlier terminate(). A grace time of 0 goes from SIGTERM straight to SIGKILL.
std::optional<int> ChildProcess::terminate(int64_t graceMs) {
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    releaseOwnership();
    if (pid_ <= 0) return std::nullopt;
    kill(pid_t(pid_), SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (std::chrono::steady_clock::now() < end) {
        if (auto code = reapIfEnded()) return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_t(pid_), SIGKILL);
    int status = 0;
    // Blocks until the killed child is reaped, so that no zombie stays behind.
    waitpid(pid_t(pid_), &status, 0);
    pid_ = -1;
    return std::nullopt;
}

void ChildProcess::detach() {
    if (out_ >= 0) close(out_);
    out_ = -1;
    releaseOwnership();
    // Forgetting the id keeps the destructor's terminate() from signalling the child.
    pid_ = -1;
}

bool ChildProcess::runningWith(int64_t pid, const std::string& needle) {
    // Signal 0 only tests whether the process can be signalled. Ids of 0 and below are refused
    // because kill takes them as process groups.
    if (pid <= 0 || kill(pid_t(pid), 0) != 0) return false;
    // Read with plain calls: the process may end while its line is read, and a stream's read of
    // a vanished /proc entry throws instead of failing.
    std::string cmd;
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            cmd.clear();
            break;
        }
        cmd.append(buf, size_t(n));
    }
    ::close(fd);
    // The kernel parts the arguments with null bytes; as blanks, they let a needle such as "helper
    // --port" span two arguments.
    for (auto& c : cmd)
        if (c == '\0') c = ' ';
    return cmd.find(needle) != std::string::npos;
}

void ChildProcess::stop(int64_t pid) {
    if (pid > 0) kill(pid_t(pid), SIGTERM);
}

bool ChildProcess::waitUntilGone(int64_t pid, const std::string& needle, int64_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (runningWith(pid, needle)) {
        // A zombie child of this program still shows its command line: reap it.
        int status = 0;
        // For a process that is not a child of this program waitpid fails, and the loop goes on
        // polling.
        if (pid > 0 && waitpid(pid_t(pid), &status, WNOHANG) == pid_t(pid)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string ChildProcess::selfDir() {
    char buf[4096];
    // readlink writes no terminating null, so the length comes from its result: "/opt/game/run"
    // gives "/opt/game".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, size_t(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace platform
