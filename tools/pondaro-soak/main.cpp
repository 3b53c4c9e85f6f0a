// pondaro-soak: random play. Each session runs `pondaro --headless` on a script of random taps,
// drags, back keys, leaving and coming back and clock jumps, made from the session's seed, and then
// starts the game once more on the same storage folder. A crash, a hang, a sanitizer report or a
// game that no longer starts fails the run, naming the seed and keeping the script that repeats it.
// Sessions play offline, or with --server against one game server that every session's player
// shares (a pondaro-server the soak starts, or one already running); a server that dies or
// reports a sanitizer error fails the run too.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    uint64_t sessions = 20;
    uint64_t seed = 1;
    uint64_t frames = 1500;
    uint64_t hangSeconds = 600;
    std::string program;
    std::string work;
    std::string server;        // empty: offline; "local": one the soak starts; else its address
    std::string serverProgram; // for "local"
};

const char* kUsage =
    "usage: pondaro-soak [--sessions N] [--seed S] [--frames F] [--hang-seconds T] [--program PATH] [--work DIR]\n"
    "                    [--server local|URL] [--server-program PATH]\n"
    "  plays N sessions of F frames with random input, seeds S, S+1, ...; the scripts and storage\n"
    "  folders go under DIR (default: a folder in the temporary directory, removed when all pass)\n"
    "  --server local  every session plays on one pondaro-server the soak starts (the program beside\n"
    "                  pondaro-soak, or --server-program), its database and key under DIR\n"
    "  --server URL    every session plays on that server (plain http only to loopback); the game\n"
    "                  signs its sessions with PONDARO_SESSION_KEY, which the server must share\n"
    "  without --server the sessions play offline\n";

// A script of random input for one session: what a restless player does on any screen.
std::string randomScript(uint64_t seed, uint64_t frames) {
    std::mt19937_64 rng(seed);
    auto pick = [&](int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    std::ostringstream out;
    out << "# pondaro-soak session, seed " << seed << "\n";
    // Most screens need the title's "Play" first; the rest is chance.
    out << "150 tap 320 822\n";
    uint64_t f = 200;
    bool away = false;
    while (f + 40 < frames) {
        int roll = pick(0, 99);
        if (away) {
            out << f << " activate\n";
            away = false;
        } else if (roll < 55) {
            out << f << " tap " << pick(0, 639) << " " << pick(0, 959) << "\n";
        } else if (roll < 75) {
            int x = pick(0, 639), y = pick(0, 959), dx = pick(-200, 200), dy = pick(-200, 200);
            out << f << " down " << x << " " << y << "\n";
            for (int i = 1; i <= 3; ++i)
                out << f + uint64_t(i) << " move " << x + dx * i / 3 << " " << y + dy * i / 3 << "\n";
            out << f + 4 << " up " << x + dx << " " << y + dy << "\n";
        } else if (roll < 85) {
            out << f << " key BACK\n";
        } else if (roll < 92) {
            out << f << " deactivate\n";
            away = true;
        } else if (roll < 96) {
            static const char* jumps[] = {"500ms", "30s", "10m", "2h", "1d"};
            out << f << " advance " << jumps[pick(0, 4)] << "\n";
        } else {
            // Where the common buttons of the screens are: close, back, play, the bar.
            static const int spots[][2] = {{568, 70}, {64, 904}, {455, 790}, {320, 822}, {575, 902}, {480, 900}};
            const auto& s = spots[pick(0, 5)];
            out << f << " tap " << s[0] << " " << s[1] << "\n";
        }
        f += uint64_t(pick(6, 40));
    }
    return out.str();
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What in a run's error output means it went wrong although it may have exited 0.
std::string problemIn(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "terminate called",
                             "Assertion", "Segmentation fault"}) {
        auto at = err.find(mark);
        if (at != std::string::npos) {
            auto lineEnd = err.find('\n', at);
            return err.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at);
        }
    }
    return "";
}

// One run of the game: "" when it went well, otherwise why not.
std::string runGame(const Options& o, const std::vector<std::string>& args, const fs::path& errLog) {
    std::error_code ec;
    fs::remove(errLog, ec);
    platform::ChildProcess child;
    std::string why;
    if (!child.start(o.program, args, &why, errLog.string())) return "could not start " + o.program + ": " + why;
    auto status = child.waitForExit(int64_t(o.hangSeconds) * 1000);
    if (!status) {
        child.terminate(2000);
        return "hung: still running after " + std::to_string(o.hangSeconds) + " s";
    }
    std::string err = readFile(errLog);
    std::string problem = problemIn(err);
    if (*status != 0)
        return "exit status " + std::to_string(*status) + (problem.empty() ? "" : ": " + problem) +
               (err.empty() ? "" : "\n--- error output ---\n" + err.substr(0, 4000));
    if (!problem.empty()) return problem;
    return "";
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](uint64_t& out) {
            std::string v;
            if (!value(v)) return false;
            if (!platform::CommandLine::parseWholeNumber(v, out) || out == 0) {
                error = a + " takes a whole number above 0, not \"" + v + "\"";
                return false;
            }
            return true;
        };
        if (a == "--sessions") {
            if (!number(o.sessions)) return false;
        } else if (a == "--seed") {
            if (!number(o.seed)) return false;
        } else if (a == "--frames") {
            if (!number(o.frames)) return false;
        } else if (a == "--hang-seconds") {
            if (!number(o.hangSeconds)) return false;
        } else if (a == "--program") {
            if (!value(o.program)) return false;
        } else if (a == "--work") {
            if (!value(o.work)) return false;
        } else if (a == "--server") {
            if (!value(o.server)) return false;
            if (o.server != "local" && o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0) {
                error = "--server takes \"local\" or an http or https address, not \"" + o.server + "\"";
                return false;
            }
        } else if (a == "--server-program") {
            if (!value(o.serverProgram)) return false;
        } else if (a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

// The game server the sessions share, when there is one.
class SharedServer {
public:
    // "" when it is up (or when no server is wanted), else why not.
    std::string start(const Options& o, const fs::path& work) {
        if (o.server.empty()) return "";
        if (o.server != "local") {
            url_ = o.server;
            return "";
        }
        program_ = o.serverProgram.empty() ? (fs::path(platform::ChildProcess::selfDir()) / "pondaro-server").string()
                                           : o.serverProgram;
        if (!fs::exists(program_)) return "no pondaro-server at " + program_ + " (see --server-program)";
        keyFile_ = work / "session.key";
        {
            // The key the game's SDK stand-in signs sessions with: a copy goes into each storage folder.
            std::random_device rd;
            std::ostringstream key;
            for (int i = 0; i < 8; ++i) key << std::hex << rd();
            std::ofstream out(keyFile_);
            out << key.str() << "\n";
            if (!out) return "cannot write " + keyFile_.string();
        }
        log_ = work / "server.err";
        std::string why;
        if (!child_.start(
                program_,
                {"--port", "0", "--db", (work / "server.db").string(), "--session-key-file", keyFile_.string()}, &why,
                log_.string()))
            return "could not start " + program_ + ": " + why;
        // Under the sanitizers it takes a while to come up.
        while (auto line = child_.readLine(60000)) {
            auto at = line->find("listening on ");
            if (at == std::string::npos) continue;
            url_ = "http://" + line->substr(at + 13);
            return "";
        }
        child_.terminate(2000);
        return program_ + " did not say where it listens" + errorOutput();
    }

    bool wanted() const { return !url_.empty(); }
    const std::string& url() const { return url_; }

    // Gives a session's storage folder what it needs to play on the server.
    std::string prepare(const fs::path& data) const {
        if (keyFile_.empty()) return "";
        std::error_code ec;
        fs::create_directories(data, ec);
        fs::copy_file(keyFile_, data / "session.key", fs::copy_options::overwrite_existing, ec);
        return ec ? "cannot copy the session key into " + data.string() + ": " + ec.message() : "";
    }

    // "" while the server the soak started is well.
    std::string check() {
        if (program_.empty()) return "";
        if (!child_.running()) return "the game server ended" + errorOutput();
        std::string problem = problemIn(readFile(log_));
        return problem.empty() ? "" : "the game server reported: " + problem;
    }

    // Stops it; "" when it ended well.
    std::string stop() {
        if (program_.empty() || stopped_) return "";
        stopped_ = true;
        if (!child_.running()) return "the game server ended" + errorOutput();
        auto status = child_.terminate(60000);
        if (!status) return "the game server did not stop within 60 s of SIGTERM";
        std::string problem = problemIn(readFile(log_));
        if (*status != 0) return "the game server stopped with status " + std::to_string(*status) + errorOutput();
        return problem.empty() ? "" : "the game server reported: " + problem;
    }

private:
    std::string errorOutput() const {
        std::string err = readFile(log_);
        return err.empty() ? "" : "\n--- its error output ---\n" + err.substr(0, 4000);
    }

    platform::ChildProcess child_;
    std::string program_;
    std::string url_;
    fs::path keyFile_;
    fs::path log_;
    bool stopped_ = false;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "pondaro-soak: " << error << "\n" << kUsage;
        return 2;
    }
    if (o.program.empty()) o.program = (fs::path(platform::ChildProcess::selfDir()) / "pondaro").string();
    if (!fs::exists(o.program)) {
        std::cerr << "pondaro-soak: no game program at " << o.program << " (see --program)\n";
        return 2;
    }
    const bool ownWork = o.work.empty();
    fs::path work = ownWork ? fs::temp_directory_path() / ("pondaro-soak-" + std::to_string(std::random_device{}()))
                            : fs::path(o.work);
    std::error_code ec;
    fs::create_directories(work, ec);
    if (ec) {
        std::cerr << "pondaro-soak: cannot make the folder " << work << ": " << ec.message() << "\n";
        return 2;
    }
    SharedServer server;
    if (std::string why = server.start(o, work); !why.empty()) {
        std::cerr << "pondaro-soak: " << why << "\n";
        return 2;
    }
    // Where the sessions play: the same for the session and the start after it.
    const std::vector<std::string> where =
        server.wanted() ? std::vector<std::string>{"--server", server.url()} : std::vector<std::string>{"--offline"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin() + 1, where.begin(), where.end());
        return args;
    };
    std::string whereText;
    for (const auto& w : where) whereText += " " + w;

    for (uint64_t n = 0; n < o.sessions; ++n) {
        const uint64_t seed = o.seed + n;
        const fs::path script = work / ("seed-" + std::to_string(seed) + ".txt");
        const fs::path data = work / ("data-" + std::to_string(seed));
        {
            std::ofstream out(script);
            out << randomScript(seed, o.frames);
            if (!out) {
                std::cerr << "pondaro-soak: cannot write " << script << "\n";
                return 2;
            }
        }
        std::string why = server.prepare(data);
        if (!why.empty()) {
            std::cerr << "pondaro-soak: " << why << "\n";
            return 2;
        }
        const std::vector<std::string> play =
            with({"--headless", "--seed", std::to_string(seed), "--frames", std::to_string(o.frames), "--data-dir",
                  data.string(), "--script", script.string()});
        why = runGame(o, play, work / "play.err");
        // Whatever the session left in its storage folder, the game must start on it again.
        if (why.empty())
            why = runGame(
                o, with({"--headless", "--seed", std::to_string(seed), "--frames", "300", "--data-dir", data.string()}),
                work / "restart.err");
        if (why.empty()) why = server.check();
        if (!why.empty()) {
            server.stop();
            std::cerr << "pondaro-soak: session " << n + 1 << " of " << o.sessions << " (seed " << seed
                      << ") failed: " << why << "\n  script kept: " << script.string()
                      << "\n  repeat with: " << o.program << " --headless" << whereText << " --seed " << seed
                      << " --frames " << o.frames << " --data-dir <empty folder> --script " << script.string() << "\n";
            return 1;
        }
        std::cout << "session " << n + 1 << " (seed " << seed << "): ok\n" << std::flush;
        fs::remove_all(data, ec);
    }
    if (std::string why = server.stop(); !why.empty()) {
        std::cerr << "pondaro-soak: after " << o.sessions << " sessions: " << why << "\n";
        return 1;
    }
    if (ownWork) fs::remove_all(work, ec);
    std::cout << "pondaro-soak: " << o.sessions << " sessions played" << (server.wanted() ? " on " + server.url() : "")
              << ", none failed\n";
    return 0;
}
