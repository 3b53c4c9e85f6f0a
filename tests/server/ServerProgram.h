#pragma once
// The pondaro-server program as a child process of a test, on a free loopback port. Spawned, never
// forked: the test's own threads (HTTP clients, devices) run meanwhile, and a fork would copy the
// whole process under them.
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace servertest {

class ServerProgram {
public:
    struct Options {
        std::vector<std::string> args;       // after the program's name
        std::vector<std::string> setEnv;     // "NAME=value", over the test's own environment
        std::vector<std::string> dropPrefix; // entries of the test's environment starting so are left out
        std::string errorLog;                // its standard error, appended; empty: the test's own
    };

    static std::string binary() { return std::string(PONDARO_BINARY_DIR) + "/pondaro-server"; }
    static bool built() { return access(binary().c_str(), X_OK) == 0; }

    ServerProgram() = default;
    ~ServerProgram() { stop(SIGTERM); }
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    // Started and listening: its "listening on 127.0.0.1:PORT" line came within 20 s.
    bool start(const Options& options) {
        std::vector<std::string> env = options.setEnv;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool drop = false;
            for (const auto& prefix : options.dropPrefix) drop = drop || entry.compare(0, prefix.size(), prefix) == 0;
            if (!drop) env.push_back(entry);
        }
        std::vector<std::string> args{binary()};
        args.insert(args.end(), options.args.begin(), options.args.end());
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (!options.errorLog.empty())
            posix_spawn_file_actions_addopen(&actions, 2, options.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                             0600);
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, pointers(args).data(), pointers(env).data()) == 0)
            pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (pid_ > 0) port_ = readPort(out[0]);
        close(out[0]);
        return port_ > 0;
    }
    // Ends it with that signal and waits for it.
    void stop(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (auto& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    }
    static int readPort(int fd) {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(fd, &c, 1) != 1) return 0;
            if (c == '\n') break;
            line += c;
        }
        std::smatch m;
        return std::regex_match(line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")) ? std::stoi(m[1]) : 0;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace servertest
