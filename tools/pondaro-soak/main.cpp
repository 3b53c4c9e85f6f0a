// pondaro-soak: random play. Each session runs `pondaro --headless` on a script of random taps,
// drags, back keys, leaving and coming back and clock jumps, made from the session's seed, and then
// starts the game once more on the same storage folder. A crash, a hang, a sanitizer report or a
// game that no longer starts fails the run, naming the seed and keeping the script that repeats it.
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
};

const char* kUsage =
    "usage: pondaro-soak [--sessions N] [--seed S] [--frames F] [--hang-seconds T] [--program PATH] [--work DIR]\n"
    "  plays N sessions of F frames with random input, seeds S, S+1, ...; the scripts and storage\n"
    "  folders go under DIR (default: a folder in the temporary directory, removed when all pass)\n";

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
    fs::path work = ownWork ? fs::temp_directory_path() / ("pondaro-soak-" + std::to_string(std::random_device{}())) : fs::path(o.work);
    std::error_code ec;
    fs::create_directories(work, ec);
    if (ec) {
        std::cerr << "pondaro-soak: cannot make the folder " << work << ": " << ec.message() << "\n";
        return 2;
    }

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
        const std::vector<std::string> play = {"--headless", "--offline", "--seed", std::to_string(seed), "--frames",
                                               std::to_string(o.frames), "--data-dir", data.string(), "--script",
                                               script.string()};
        std::string why = runGame(o, play, work / "play.err");
        // Whatever the session left in its storage folder, the game must start on it again.
        if (why.empty())
            why = runGame(o, {"--headless", "--offline", "--seed", std::to_string(seed), "--frames", "300", "--data-dir",
                              data.string()},
                          work / "restart.err");
        if (!why.empty()) {
            std::cerr << "pondaro-soak: session " << n + 1 << " of " << o.sessions << " (seed " << seed
                      << ") failed: " << why << "\n  script kept: " << script.string()
                      << "\n  repeat with: " << o.program << " --headless --offline --seed " << seed << " --frames "
                      << o.frames << " --data-dir <empty folder> --script " << script.string() << "\n";
            return 1;
        }
        std::cout << "session " << n + 1 << " (seed " << seed << "): ok\n" << std::flush;
        fs::remove_all(data, ec);
    }
    if (ownWork) fs::remove_all(work, ec);
    std::cout << "pondaro-soak: " << o.sessions << " sessions played, none failed\n";
    return 0;
}
