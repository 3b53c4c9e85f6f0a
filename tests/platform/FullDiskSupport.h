#pragma once
// A full disk without privileges: a child process whose files may not grow beyond a limit
// (RLIMIT_FSIZE), with SIGXFSZ ignored so that writes fail with EFBIG instead of killing it.
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fulldisk {

inline void limitFiles(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &r);
}

inline int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Runs `body` in a child under the limit; answers its exit code (128 + signal when killed).
inline int run(rlim_t bytes, const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        limitFiles(bytes);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return exitCodeOf(status);
}

struct Outcome {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs a program under the limit, keeping what it writes to stderr.
inline Outcome runProgram(rlim_t bytes, const std::vector<std::string>& args) {
    int pipeFds[2];
    Outcome out;
    if (::pipe(pipeFds) != 0) return out;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], 2);
        int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, 1);
        limitFiles(bytes);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.errorOutput.append(buf, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) out.exitCode = exitCodeOf(status);
    return out;
}

} // namespace fulldisk
