// pondaro-screens: every screen of the game as a picture. Each committed script
// (scripts/NAME.script, a pondaro --script file whose first line is "# args: ...") is played by
// `pondaro --headless` over the sample player on a fresh local server of its own (or offline when
// its args say --offline); every `shot X.png` it takes lands in the output folder, and a captioned
// contact sheet index.png shows them all. A script that fails or misses a shot fails the run.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ContactSheet.h"
#include "ScreenScript.h"
#include "backends/sdlimage/SdlImage.h"
#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"

namespace fs = std::filesystem;

namespace {

// Goes to standard output with status 0 when help is asked for, and to the error stream after the
// message, with status 2, when the command line is wrong.
const char* kUsage =
    "usage: pondaro-screens [--out DIR] [--scripts DIR] [--sample DIR] [--jobs N] [--keep] [--check-text] [NAME...]\n"
    "  plays every scripts/*.script (or only the NAMEs given) and writes its shots and index.png into\n"
    "  DIR (default: screens/ beside this program); --keep keeps each run's storage folder and logs\n"
    "  in DIR/work/NAME. Texts cut at their box are named; --check-text makes each one fail its script\n";

// An empty path means the option was not given; main fills in the default after parsing. An empty
// `only` list means all the scripts in the folder.
struct Options {
    fs::path out;
    fs::path scripts;
    fs::path sample;
    unsigned jobs = 4;
    bool keep = false;
    bool checkText = false;
    std::vector<std::string> only;
};

// The first three are programs that main expects beside this one, and source is the root of the
// source tree, from which the server and the seeding take their data files. The workers share one
// copy and only read it.
struct Tools {
    fs::path pondaro, server, profile, source;
};

// One started pondaro-server on a folder of its own, stopped when this goes.
class LocalServer {
public:
    // The folder must exist already, as the database and the log are written into it. Port 0
    // leaves the choice of a free port to the system, so servers of parallel runs do not collide;
    // the real port is then known only from the server's own output.
    bool start(const Tools& tools, const fs::path& dir, std::string* why) {
        const fs::path log = dir / "server.log";
        if (!child_.start(tools.server.string(),
                          {"--port", "0", "--db", (dir / "server.db").string(), "--runtime-data",
                           (tools.source / "server" / "runtime_data.json").string()},
                          why, log.string()))
            return false;
        while (auto line = child_.readLine(20000)) {
            const std::string mark = "listening on ";
            if (auto at = line->find(mark); at != std::string::npos) {
                url_ = "http://" + line->substr(at + mark.size()) + "/";
                return true;
            }
        }
        *why = "pondaro-server did not say where it listens; see " + log.string();
        return false;
    }
    // Empty until start has returned true.
    const std::string& url() const { return url_; }

private:
    platform::ChildProcess child_;
    std::string url_;
};

// Runs a program to its end (killed after the limit): "" when it ended with 0, else why not.
std::string runToEnd(const std::string& program, const std::vector<std::string>& args, const fs::path& log,
                     int64_t limitMs) {
    platform::ChildProcess child;
    std::string why;
    if (!child.start(program, args, &why, log.string())) return why;
    auto status = child.waitForExit(limitMs);
    if (!status) {
        // The child is stopped before the report is made, so a hung program does not go on writing
        // into a folder that the caller may read. The limit is shown in whole seconds: 120000
        // gives "120 s".
        child.terminate(2000);
        return fs::path(program).filename().string() + " still ran after " + std::to_string(limitMs / 1000) +
               " s and was stopped; see " + log.string();
    }
    if (*status != 0)
        return fs::path(program).filename().string() + " ended with status " + std::to_string(*status) + "; see " +
               log.string();
    return {};
}

// The last lines of a log, for the report.
std::string tail(const fs::path& log, size_t lines) {
    // A log that cannot be opened reads as empty, and the result is then an empty string. Blank
    // lines and lines beginning with "[Pellix]" are dropped before counting, so they do not use up
    // the wanted number of lines.
    std::ifstream in(log);
    std::vector<std::string> all;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("[Pellix]", 0) != 0 && !l.empty()) all.push_back(l);
    std::string out;
    // The comparison comes first because the sizes are unsigned: with 3 lines and a limit of 8, a
    // plain subtraction would wrap to a huge start index instead of beginning at 0.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
    return out;
}

// Seeds the sample player: each steps file on a device (storage folder) of its own, in name
// order, the file "player.steps" last, on the folder the game then plays on.
std::string seedSample(const Tools& tools, const fs::path& sample, const std::string& url, const fs::path& work,
                       const fs::path& device) {
    std::vector<fs::path> steps;
    // With an error code given, a folder that cannot be opened yields no entries instead of
    // throwing; the test for player.steps below then reports it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sample, ec))
        if (e.path().extension() == ".steps" && e.path().filename() != "player.steps") steps.push_back(e.path());
    // Directory order is unspecified, so the sort gives each run the same seeding order.
    // player.steps is added after it to keep the last place whatever the other names are.
    std::sort(steps.begin(), steps.end());
    if (!fs::exists(sample / "player.steps")) return "the sample player has no " + (sample / "player.steps").string();
    steps.push_back(sample / "player.steps");
    for (const auto& file : steps) {
        const std::string name = file.stem().string();
        const fs::path dir = name == "player" ? device : work / ("device-" + name);
        // Each file gets up to 120 seconds and a log of its own. The first failure ends the
        // seeding, since later steps files may build on what the earlier ones left on the server.
        std::string why = runToEnd(tools.profile.string(),
                                   {"--quiet", "--server", url, "--data-dir", dir.string(), "--settings",
                                    (tools.source / "content/data/game_setting.json").string(), "--regions",
                                    (tools.source / "content/data/region_levels.json").string(), "--reply",
                                    (tools.source / "server/runtime_data.json").string(), file.string()},
                                   work / ("seed-" + name + ".log"), 120000);
        if (!why.empty())
            return "seeding " + file.filename().string() + ": " + why + "\n" +
                   tail(work / ("seed-" + name + ".log"), 8);
    }
    return {};
}

// An empty failure means the script passed. Cut texts may be listed with failure still empty; they
// count as a failure only under --check-text.
struct Outcome {
    std::string name;
    std::vector<std::string> shots;
    std::vector<std::string> cutTexts; // "SHOT: PATH: ..." of each text cut at its box
    std::string failure;
};

// The lines pondaro's --check-text wrote: "pondaro: FILE:LINE: shot X: text does not fit: ...".
std::vector<std::string> cutTextsIn(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> out;
    const std::string mark = ": text does not fit: ";
    for (std::string l; std::getline(in, l);) {
        auto at = l.find(mark);
        auto shot = l.find(": shot ");
        // The shot must stand before the mark, or the length passed to substr below would wrap.
        // "pondaro: a.script:12: shot map.png: text does not fit: title: Hello" becomes "map.png:
        // title: Hello"; the 7 is the length of ": shot ".
        if (at == std::string::npos || shot == std::string::npos || shot > at) continue;
        out.push_back(l.substr(shot + 7, at - shot - 7) + ": " + l.substr(at + mark.size()));
    }
    return out;
}

// Runs on a worker thread and returns at the first step that fails, with the reason in failure. It
// writes into the work folder named after the script and its own shots in the output folder, which
// is what lets several scripts run side by side.
Outcome playScript(const Tools& tools, const Options& opt, const fs::path& file) {
    Outcome o;
    o.name = file.stem().string();
    std::string problem;
    auto script = pondaroscreens::ScreenScript::read(file, &problem);
    if (!script) {
        o.failure = problem;
        return o;
    }
    o.shots = script->shots;
    const fs::path work = opt.out / "work" / o.name;
    std::error_code ec;
    // A leftover database or device folder would let an earlier run's state leak into this one.
    // The error code keeps a folder that does not exist yet from being a problem.
    fs::remove_all(work, ec);
    fs::create_directories(work);
    // Pictures of an earlier run go first; otherwise the check after the game would take an old
    // file for one that was just written.
    for (const auto& shot : script->shots) fs::remove(opt.out / shot, ec);

    const fs::path device = work / "device";
    // Declared outside the branch that starts it, so that the server lives until this function
    // returns and thus outlasts the game.
    LocalServer server;
    // The fixed seed and frame count keep runs repeatable. The count is one more than the last
    // frame the script uses: for a last frame of 120 the game is given 121 frames.
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "1",
                                     "--data-dir",
                                     device.string(),
                                     "--frames",
                                     std::to_string(script->lastFrame + 1),
                                     "--script",
                                     fs::absolute(file).string()};
    if (!script->offline()) {
        std::string why;
        if (!server.start(tools, work, &why)) {
            o.failure = why;
            return o;
        }
        // Seeding has to finish before the game starts, and on the same device folder that the
        // game gets as --data-dir, or the game would not find the sample player there.
        why = seedSample(tools, opt.sample, server.url(), work, device);
        if (!why.empty()) {
            o.failure = why;
            return o;
        }
        args.push_back("--server");
        args.push_back(server.url());
    }
    args.insert(args.end(), script->args.begin(), script->args.end());
    const fs::path log = work / "pondaro.log";
    std::string why = runToEnd(tools.pondaro.string(), args, log, 300000);
    if (!why.empty()) {
        o.failure = why + "\n" + tail(log, 8);
        return o;
    }
    // A status of 0 does not prove that the pictures exist, so each one is looked for, and all the
    // missing names go into one message.
    std::string missing;
    for (const auto& shot : script->shots)
        if (!fs::exists(opt.out / shot)) missing += " " + shot;
    if (!missing.empty()) o.failure = "no picture was written for" + missing + "\n" + tail(log, 8);
    // Collected even when pictures are missing, so both problems can be reported. The check below
    // sets its own failure only if there is none yet, which keeps the earlier message.
    o.cutTexts = cutTextsIn(log);
    if (o.failure.empty() && opt.checkText && !o.cutTexts.empty())
        o.failure = std::to_string(o.cutTexts.size()) + " texts do not fit their boxes";
    // After a failure the folder stays even without --keep, because the message points to logs
    // inside it.
    if (o.failure.empty() && !opt.keep) fs::remove_all(work, ec);
    return o;
}

// False with an empty error means help was asked for; false with a text means a wrong command
// line. When an option is repeated the last value holds, while plain names add up in `only`.
bool parseOptions(int argc, char** argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, which works because i is
        // captured by reference; without that the folder would be read again as a script name.
        auto value = [&](fs::path& into) {
            if (i + 1 >= argc) {
                error = a + " needs a folder";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--out") {
            if (!value(opt.out)) return false;
        } else if (a == "--scripts") {
            if (!value(opt.scripts)) return false;
        } else if (a == "--sample") {
            if (!value(opt.sample)) return false;
        } else if (a == "--jobs") {
            uint64_t n = 0;
            if (i + 1 >= argc || !platform::CommandLine::parseWholeNumber(argv[i + 1], n) || n < 1 || n > 64) {
                error = "--jobs needs a number from 1 to 64";
                return false;
            }
            opt.jobs = unsigned(n);
            ++i;
        } else if (a == "--keep") {
            opt.keep = true;
        } else if (a == "--check-text") {
            opt.checkText = true;
        } else if (a == "--help" || a == "-h") {
            error.clear();
            return false;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            opt.only.push_back(a);
        }
    }
    return true;
}

} // namespace

// Returns 0 when all is well or help was asked for, 2 when the command line or the setup stops the
// run before any script is played, and 1 when a script failed or the contact sheet could not be
// written.
int main(int argc, char** argv) {
    platform::installSdlImage();
    Options opt;
    std::string error = "help";
    if (!parseOptions(argc, argv, opt, error)) {
        if (error.empty() || error == "help") {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "pondaro-screens: " << error << "\n" << kUsage;
        return 2;
    }
    Tools tools;
    const fs::path self = platform::ChildProcess::selfDir();
    tools.pondaro = self / "pondaro";
    tools.server = self / "pondaro-server";
    tools.profile = self / "pondaro-profile";
    tools.source = PONDARO_SOURCE_DIR;
    if (opt.out.empty()) opt.out = self / "screens";
    if (opt.scripts.empty()) opt.scripts = tools.source / "tools/pondaro-screens/scripts";
    if (opt.sample.empty()) opt.sample = tools.source / "tools/pondaro-screens/sample-player";
    // Tested once up front, so a missing program gives one clear message instead of a failure in
    // each script.
    for (const auto& p : {tools.pondaro, tools.server, tools.profile})
        if (!fs::exists(p)) {
            std::cerr << "pondaro-screens: " << p.string() << " is not built\n";
            return 2;
        }

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(opt.scripts, ec))
        if (e.path().extension() == ".script") files.push_back(e.path());
    // A folder that cannot be opened makes the loop above run zero times, so the error has to be
    // told apart here from a folder that merely holds no script.
    if (ec) {
        std::cerr << "pondaro-screens: cannot list " << opt.scripts.string() << ": " << ec.message() << "\n";
        return 2;
    }
    std::sort(files.begin(), files.end());
    // Named scripts are played and shown in the order given on the command line, not in sorted
    // order. One unknown name stops the run before anything is played.
    if (!opt.only.empty()) {
        std::vector<fs::path> chosen;
        for (const auto& name : opt.only) {
            auto it = std::find_if(files.begin(), files.end(), [&](const fs::path& f) { return f.stem() == name; });
            if (it == files.end()) {
                std::cerr << "pondaro-screens: no script " << name << " in " << opt.scripts.string() << "\n";
                return 2;
            }
            chosen.push_back(*it);
        }
        files = chosen;
    }
    if (files.empty()) {
        std::cerr << "pondaro-screens: no script in " << opt.scripts.string() << "\n";
        return 2;
    }
    // Has to come before the change of directory below: a relative path made absolute afterwards
    // would be resolved against the output folder itself.
    opt.out = fs::absolute(opt.out);
    fs::create_directories(opt.out);

    // What every run shares: shots named relative to the output folder, cheat mode for the
    // scripts' cheats, and one session key for the servers, the seeding and the game.
    if (::chdir(opt.out.c_str()) != 0) {
        std::cerr << "pondaro-screens: cannot enter " << opt.out.string() << "\n";
        return 2;
    }
    ::setenv("PONDARO_CHEAT_MODE", "true", 1);
    // The environment is completed before the threads start, since setenv may not run while other
    // threads read the environment. The key is four random numbers written in hex one after
    // another.
    std::random_device seed;
    std::ostringstream key;
    for (int i = 0; i < 4; ++i) key << std::hex << seed();
    ::setenv("PONDARO_SESSION_KEY", key.str().c_str(), 1);

    // Sized once for all scripts, so each worker can write its own slot without a lock and the
    // vector never moves its elements. main reads the slots only after joining the threads.
    std::vector<Outcome> outcomes(files.size());
    std::atomic<size_t> next{0};
    std::mutex print;
    auto worker = [&] {
        // The atomic increment hands each index to one worker only. With 3 files and 2 workers the
        // indexes 0, 1 and 2 are played, and each worker stops when it draws 3 or 4.
        for (size_t i; (i = next++) < files.size();) {
            outcomes[i] = playScript(tools, opt, files[i]);
            // Held just for the message, so that lines of different workers do not mix; the
            // playing itself runs outside the lock.
            std::lock_guard<std::mutex> lock(print);
            std::cerr << "pondaro-screens: " << outcomes[i].name << ": "
                      << (outcomes[i].failure.empty() ? std::to_string(outcomes[i].shots.size()) + " shots" : "FAILED")
                      << "\n";
        }
    };
    std::vector<std::thread> pool;
    // No more threads than scripts: 8 jobs for 3 files start 3. The type is spelled out because
    // the two operands differ in theirs.
    for (unsigned j = 0; j < std::min<size_t>(opt.jobs, files.size()); ++j) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::vector<pondaroscreens::SheetEntry> entries;
    int failed = 0;
    // Goes by script order, not by the order in which the runs ended, so the report and the sheet
    // come out alike whatever the timing.
    for (const auto& o : outcomes) {
        for (const auto& cut : o.cutTexts)
            std::cerr << "pondaro-screens: " << o.name << ".script: " << (opt.checkText ? "" : "warning: ")
                      << "text does not fit: " << cut << "\n";
        if (!o.failure.empty()) {
            ++failed;
            std::cerr << "pondaro-screens: " << o.name << ".script failed: " << o.failure << "\n";
        }
        // A script that failed may still have taken some of its pictures; those that exist go on
        // the sheet as well.
        for (const auto& shot : o.shots)
            if (fs::exists(opt.out / shot)) entries.push_back({fs::path(shot).stem().string(), opt.out / shot});
    }
    std::string why;
    if (!pondaroscreens::writeContactSheet(entries, opt.out / "index.png", &why)) {
        std::cerr << "pondaro-screens: " << why << "\n";
        return 1;
    }
    std::cerr << "pondaro-screens: " << entries.size() << " pictures in " << (opt.out / "index.png").string() << "\n";
    // Checked after the sheet is written, so a run with failures still leaves a sheet of what was
    // taken.
    if (failed) {
        std::cerr << "pondaro-screens: " << failed << " of " << outcomes.size() << " scripts failed\n";
        return 1;
    }
    return 0;
}
