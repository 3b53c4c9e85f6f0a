// pondaro-sim: plays a level without a screen on the virtual clock and a fixed seed, one shot
// per given aim, and prints the rack, the events and the counters of every turn, then the outcome.
//
//   pondaro-sim --level N [--seed S] [--draws STREAM:COUNT,...] (--aim A1,A2,... | --aim-file FILE)
//               [--data DIR] [--art DIR] [--check]
//
// --check stops at the first turn that leaves the rack broken (a gap in the top row, placeholders
// that are not the hole count, a ball on a cell not its own or on two) or that does not come to
// rest, names it on the error output and exits with 3.
// --art names the folder of the built ball and bird pictures, by default those of this build
// (build/assets/InGame): play needs them, as a falling fruit or a hive's bees without their
// picture do not fly.
// --draws replays a level entered after others in one game: each level stream starts that many
// numbers in, as the game had them (the game prints the whole command in debug mode).
// Angles are in degrees, 90 straight up, 25 to 155.
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSim.h"

namespace {

// An aim file holds a few hundred angles at most; a longer one is not an aim file (/dev/zero).
constexpr size_t MAX_AIM_FILE_BYTES = 1 << 20;

const char* const USAGE =
    "usage: pondaro-sim --level N [--seed S] [--draws STREAM:COUNT,...] (--aim A1,A2,... | --aim-file FILE) "
    "[--data DIR] [--art DIR] [--check]\n";

int usage(const std::string& fault) {
    std::cerr << "pondaro-sim: " << fault << "\n" << USAGE;
    return 2;
}

// The aim file, up to the limit; the fault says why reading stopped.
bool readAimFile(const std::string& path, std::string& out, std::string& fault) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fault = "cannot read the aim file " + path;
        return false;
    }
    out.resize(MAX_AIM_FILE_BYTES + 1);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    if (out.size() > MAX_AIM_FILE_BYTES) {
        fault = "the aim file " + path + " is longer than " + std::to_string(MAX_AIM_FILE_BYTES) +
                " bytes: stopped reading there (an aim file holds angles, a few bytes each)";
        return false;
    }
    if (in.bad()) {
        fault = "cannot read the aim file " + path;
        return false;
    }
    return true;
}

// Whole numbers only, in range; the fault names the argument.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        out = std::stoll(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && out >= lo && out <= hi;
}

bool parseAngles(const std::string& text, std::vector<double>& out, std::string& fault) {
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.erase(item.begin());
        if (item.empty()) continue;
        size_t used = 0;
        double a = 0;
        try {
            a = std::stod(item, &used);
        } catch (...) {
            used = 0;
        }
        if (used != item.size() || !std::isfinite(a)) {
            if (item.size() > 40) item = item.substr(0, 40) + "...";
            fault = "the aim \"" + item + "\" is not a number of degrees";
            return false;
        }
        if (a < 25 || a > 155) {
            fault = "the aim " + item + " is outside 25 to 155 degrees";
            return false;
        }
        out.push_back(a);
    }
    if (out.empty()) {
        fault = "no aims given";
        return false;
    }
    return true;
}

std::string fixed1(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    long long level = -1, seed = 1;
    std::vector<double> aims;
    std::string dataDir = std::string(PONDARO_SOURCE_DIR) + "/content/data";
    std::string artDir = PONDARO_BUILT_ART;
    levelsim::Options options;
    bool haveAims = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (arg == "--level") {
            if (!value(v) || !parseInt(v, 1, 100000, level)) return usage("--level needs a level number");
        } else if (arg == "--seed") {
            if (!value(v) || !parseInt(v, 0, 4294967295LL, seed)) return usage("--seed needs a whole number from 0");
        } else if (arg == "--draws") {
            std::string fault;
            if (!value(v)) return usage("--draws needs STREAM:COUNT pairs, such as board:57,effects:3");
            if (!levelsim::parseDraws(v, options.draws, fault)) return usage(fault);
        } else if (arg == "--aim" || arg == "--aim-file") {
            if (haveAims) return usage("give the aims once, with --aim or --aim-file");
            if (!value(v)) return usage(arg + " needs a value");
            std::string text = v, fault;
            if (arg == "--aim-file" && !readAimFile(v, text, fault)) return usage(fault);
            for (char& c : text)
                if (c == '\n' || c == '\r') c = ',';
            if (!parseAngles(text, aims, fault)) return usage(fault);
            haveAims = true;
        } else if (arg == "--data") {
            if (!value(dataDir)) return usage("--data needs a folder");
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--art") {
            if (!value(artDir)) return usage("--art needs a folder");
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (level < 0) return usage("--level is missing");
    if (!haveAims) return usage("--aim or --aim-file is missing");

    std::string fault;
    auto services = levelsim::loadServices(dataDir, artDir, fault);
    if (!services) {
        std::cerr << "pondaro-sim: " << fault << "\n";
        return 1;
    }
    int status = 0;
    {
        options.out = &std::cout;
        levelsim::LevelSim sim(services, options);
        if (fault = sim.start(static_cast<int>(level), static_cast<uint64_t>(seed)); !fault.empty()) {
            std::cerr << "pondaro-sim: " << fault << "\n";
            status = 1;
        } else {
            int turn = 0;
            for (double angle : aims) {
                if (sim.decided()) break;
                if (!sim.canShoot()) {
                    std::cout << "no bubbles left for the aim " << fixed1(angle) << "\n";
                    break;
                }
                ++turn;
                if (fault = sim.shoot(angle); !fault.empty()) {
                    std::cerr << "pondaro-sim: level " << level << " turn " << turn << " aim " << fixed1(angle) << ": "
                              << fault << "\n";
                    status = 3;
                    break;
                }
            }
            if (status == 0) {
                sim.finish();
                std::cout << "\noutcome: " << sim.outcome().text() << "\n";
            }
        }
    }
    // The pictures go while the animation clock still exists (the level services outlive main).
    services->art.clear();
    return status;
}
