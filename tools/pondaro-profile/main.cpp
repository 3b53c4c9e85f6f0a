// pondaro-profile: runs the player services, persistence, login and store as GlobalValue::init
// wires them, headless on the virtual clock, from a file of steps, and prints after each step the
// wallet, energy, stocks, map and saved blob (and, on a server, the blob's version and the login
// trace). The blob lives in memory, or on pondaro-server. See docs/pondaro-profile.md.
#include <iostream>
#include <string>
#include <vector>

#include "Runner.h"

using namespace profiletool;

namespace {

const char* USAGE =
    "usage: pondaro-profile STEPS [--settings FILE] [--regions FILE] [--reply FILE] [--quiet]\n"
    "                       [--server URL|local | --offline] [--data-dir DIR] [--kill-at-write N]\n"
    "  defaults: content/data/game_setting.json, content/data/region_levels.json, server/runtime_data.json;\n"
    "  without --server or --offline the user blob is kept in memory\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string steps, reply = "server/runtime_data.json";
    std::string settings = "content/data/game_setting.json", regions = "content/data/region_levels.json";
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        const std::string& a = args[i];
        bool bad = false;
        if (a == "--settings")
            bad = !value(settings);
        else if (a == "--regions")
            bad = !value(regions);
        else if (a == "--reply")
            bad = !value(reply);
        else if (a == "--server")
            bad = !value(options.server) || options.server.empty();
        else if (a == "--data-dir")
            bad = !value(options.dataDir) || options.dataDir.empty();
        else if (a == "--offline")
            options.offline = true;
        else if (a == "--kill-at-write") {
            std::string n;
            bad = !value(n);
            if (!bad) {
                try {
                    options.killAtWrite = std::stoi(n);
                } catch (const std::exception&) {
                    bad = true;
                }
                bad = bad || options.killAtWrite < 1;
            }
        } else if (a == "--quiet")
            options.quiet = true;
        else if (a == "--help") {
            std::cout << USAGE;
            return 0;
        } else if (!steps.empty() || a.rfind("--", 0) == 0)
            bad = true;
        else
            steps = a;
        if (bad) {
            std::cerr << USAGE;
            return 2;
        }
    }
    if (steps.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    if (options.offline && !options.server.empty()) {
        std::cerr << "pondaro-profile: --server and --offline exclude each other\n";
        return 2;
    }
    if (!options.dataDir.empty() && options.server.empty() && !options.offline) {
        std::cerr << "pondaro-profile: --data-dir needs --server or --offline (in memory nothing is kept)\n";
        return 2;
    }
    try {
        options.reply = parseJson(readText(reply, "login reply"), reply);
        options.settings = readText(settings, "game settings");
        options.regions = readText(regions, "region table");
        Runner runner(std::move(options));
        return runner.run(steps);
    } catch (const BadInput& e) {
        std::cerr << "pondaro-profile: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        // The run was stopped (and its server with it) on the way out.
        std::cerr << "pondaro-profile: the run failed: " << e.what() << "\n";
        return 3;
    }
}
