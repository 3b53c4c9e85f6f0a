/*
 * Runs another program for a test, collects its output and errors while it works, and ends it at a
 * time limit. runProgram() sets up two pipes, spawns the program in its own process group, then
 * alternates between checking for its exit and reading the pipes. A failed start is reported in
 * the result's `err` text and not thrown. The remaining helpers locate built programs, test data
 * and tools on the path, and ScratchDir gives a test a temporary folder that lasts as long as the
 * object.
 */
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Later entries win but keep the first one's position: HOME=/a in the environment and HOME=/b in
// `extra` leave a single HOME=/b. Duplicates would leave it to the program which one it sees.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::map<std::string, std::string> byName;
    std::vector<std::string> order;
    auto put = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        if (!byName.count(name)) order.push_back(name);
        byName[name] = entry;
    };
    for (char** e = environ; e && *e; ++e) put(*e);
    for (const auto& e : extra) put(e);
    std::vector<std::string> out;
    for (const auto& n : order) out.push_back(byName[n]);
    return out;
}

int exitCode(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    // Follows the shell's convention, so a program ended by SIGKILL, signal 9, reports 137.
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

} // namespace

std::string ProgramRun::describe() const {
    std::ostringstream s;
    if (timedOut) s << "killed at its time limit; ";
    s << "status " << status << "; stderr:\n" << err;
    return s.str();
}

ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& args, std::chrono::milliseconds timeout,
                      const RunOptions& options) {
    ProgramRun run;
    int outPipe[2], errPipe[2];
    // The close-on-exec flag keeps the original pipe ends out of the program. The copies that
    // adddup2 makes on 1 and 2 lose the flag and stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        run.err = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        run.err = std::string("no pipe: ") + std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input gets end of file at once instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    const std::string dir = options.workDir.string();
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // Its own process group, so the time limit ends whatever it started too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's own pid, which is why kill(-pid) reaches
    // the whole group later.
    posix_spawnattr_setpgroup(&attr, 0);

    const std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The strings must be complete before pointers to them are taken, and must live until the
    // spawn call returns.
    std::vector<std::string> envText = mergedEnvironment(options.env);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // A bare name is searched for on the PATH; a name with a slash is used as it stands.
    const bool search = path.find('/') == std::string::npos;
    int rc = search ? posix_spawnp(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data())
                    : posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent's write ends must go, or the pipes would always have a writer and reading would
    // never report the end.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        run.err = path + ": " + std::strerror(rc);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int fds[2] = {outPipe[0], errPipe[0]};
    std::string* sinks[2] = {&run.out, &run.err};
    bool exited = false;
    int raw = 0;
    std::chrono::steady_clock::time_point drainUntil{};
    for (;;) {
        // WNOHANG returns 0 while the program runs, so the loop isn't held up. Once reaped, the
        // pid must not be waited for again, which `exited` prevents.
        if (!exited && waitpid(pid, &raw, WNOHANG) == pid) {
            exited = true;
            // Something it left running may hold the pipes open: read what is there, then stop.
            drainUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        }
        if (fds[0] < 0 && fds[1] < 0 && exited) break;
        const auto now = std::chrono::steady_clock::now();
        if (exited && now >= drainUntil) break;
        if (!exited && now >= deadline) {
            run.timedOut = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait serves to collect the status and
            // leave no zombie behind.
            waitpid(pid, &raw, 0);
            exited = true;
            drainUntil = now + std::chrono::milliseconds(200);
            continue;
        }
        pollfd p[2];
        int n = 0;
        int which[2];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                p[n] = {fds[i], POLLIN, 0};
                // Remembers which stream a poll slot belongs to: with output already closed, slot
                // 0 holds the error pipe, index 1.
                which[n++] = i;
            }
        // The program closed both streams but still runs. A short sleep avoids a busy loop while
        // exit and time limit are still checked.
        if (n == 0) {
            usleep(10000);
            continue;
        }
        // The 20 ms cap brings the loop back to those checks even when the program prints nothing.
        int ready = poll(p, nfds_t(n), 20);
        if (ready < 0 && errno == EINTR) continue;
        for (int k = 0; k < n && ready > 0; ++k) {
            // A hang-up can arrive while data is still in the pipe, so it leads to a read as well.
            // The pipe is closed only when read() returns 0 or a real error.
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[8192];
            ssize_t got = read(p[k].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[which[k]]->append(chunk, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                close(p[k].fd);
                fds[which[k]] = -1;
            }
        }
    }
    // Still open only if the drain time ran out, for instance because a left-over process holds
    // the other end.
    for (int fd : fds)
        if (fd >= 0) close(fd);
    run.status = exitCode(raw);
    return run;
}

fs::path builtProgram(const std::string& name) { return fs::path(PONDARO_BINARY_DIR) / name; }

fs::path testData() { return fs::path(PONDARO_TEST_DATA); }

// Two levels above the data folder, so /src/tests/data would give /src.
fs::path sourceDir() { return testData().parent_path().parent_path(); }

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        fs::path p = fs::path(dir) / name;
        // Folders usually carry the execute bit as well, so access() alone would accept one of
        // that name.
        if (access(p.c_str(), X_OK) == 0 && !fs::is_directory(p)) return true;
    }
    return false;
}

ScratchDir::ScratchDir(const std::string& label) {
    // The process id and the test's name keep parallel runs and different tests apart. Two objects
    // alive in one test need different labels, since the second would empty the first one's
    // folder.
    std::string name = "pondaro-" + label + "-" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
        // Parameterized tests have a slash in their names, which would otherwise turn into a
        // nested folder.
        for (auto& c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) c = '_';
    }
    path_ = fs::temp_directory_path() / name;
    std::error_code ec;
    // Clears what an earlier process with the same id may have left. Errors are ignored here,
    // while a folder that cannot be created below throws.
    fs::remove_all(path_, ec);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
}

} // namespace testsupport
