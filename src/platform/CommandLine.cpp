/*
 * Turns the argument list into an Options value in one left-to-right pass and stops at the first
 * wrong argument with a message for the user. The pass fills a local copy, so a failed parse
 * leaves the caller's Options as they were. Parsing touches no global state; that is left to
 * apply, which hands the screen, OS text, storage directory, seed and launch notification to the
 * parts of the platform that hold them. The other options, such as the frame count or the script,
 * stay in the struct for the caller to act on.
 */
#include "platform/CommandLine.h"

#include <charconv>

#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"

namespace platform {

namespace {
// Bounds both sides of the screen and is quoted in the error text of --screen.
constexpr int kMaxScreenSide = 16384;

// Splits at the first x or X, so "640x960" gives 640 and 960. In "640x960x2" the second part is
// "960x2", which the digit check refuses. An empty side, as in "640x", fails the same way.
bool parseScreen(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!CommandLine::parseWholeNumber(text.substr(0, x), a) || !CommandLine::parseWholeNumber(text.substr(x + 1), b))
        return false;
    // The range is checked on the 64-bit values, before the casts below, so a huge number cannot
    // wrap into a plausible int. w and h are written once both sides have passed.
    if (a < 1 || b < 1 || a > kMaxScreenSide || b > kMaxScreenSide) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
} // namespace

// The longest 64-bit value has 20 digits, but not all 20-digit numbers fit: 18446744073709551615
// passes, 18446744073709551616 makes from_chars report out of range. Leading zeros count towards
// the 20. On failure out keeps its earlier value.
bool CommandLine::parseWholeNumber(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool CommandLine::parse(int argc, const char* const* argv, Options& out, std::string& error) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name. A null entry becomes an empty string, which the other
    // overload reports as an unexpected argument or a missing value.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args, out, error);
}

bool CommandLine::parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=', so "--os=a=b" is option "--os" with value "a=b". Single-dash
        // forms are not split, which makes "-h=1" an unknown option.
        if (opt.rfind("--", 0) == 0) {
            if (size_t eq = opt.find('='); eq != std::string::npos) {
                inlineValue = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
            }
        }
        auto flag = [&]() {
            // Tests whether an '=' was given, not whether text follows it: "--headless=" is
            // refused like "--headless=1".
            if (inlineValue) {
                error = opt + " takes no value";
                return false;
            }
            return true;
        };
        // An inline value wins; otherwise the next argument is consumed by advancing i, so the
        // main loop does not read it again as an option. "--os=" counts as an empty inline value
        // and fails instead of falling through to the next argument.
        auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                v = args[++i];
            } else {
                error = opt + " needs a value";
                return false;
            }
            if (v.empty()) {
                error = opt + " needs a value";
                return false;
            }
            return true;
        };
        std::string v;
        if (opt == "--headless") {
            if (!flag()) return false;
            o.headless = true;
        } else if (opt == "--help" || opt == "-h") {
            if (!flag()) return false;
            o.help = true;
        } else if (opt == "--frames") {
            if (!value(v)) return false;
            // Zero is refused because a frame count of 0 in Options already means "run until
            // quit".
            if (!parseWholeNumber(v, o.frames) || o.frames == 0) {
                error = "--frames: \"" + v + "\" is not a whole number of frames (1 or more)";
                return false;
            }
        } else if (opt == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (opt == "--screen") {
            if (!value(v)) return false;
            if (!parseScreen(v, o.screenWidth, o.screenHeight)) {
                error = "--screen: \"" + v + "\" is not a size WxH such as 640x960 (each side 1 to " +
                        std::to_string(kMaxScreenSide) + ")";
                return false;
            }
        } else if (opt == "--os") {
            if (!value(v)) return false;
            o.os = v;
        } else if (opt == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (opt == "--seed") {
            if (!value(v)) return false;
            uint64_t n = 0;
            if (!parseWholeNumber(v, n)) {
                error = "--seed: \"" + v + "\" is not a whole number from 0 to 18446744073709551615";
                return false;
            }
            // Stored as an optional, so a seed of 0 differs from no seed at all.
            o.seed = n;
        } else if (opt == "--script") {
            if (!value(o.script)) return false;
        } else if (opt == "--level") {
            if (!value(v)) return false;
            uint64_t n = 0;
            // The upper limit also keeps the cast to int below from losing digits.
            if (!parseWholeNumber(v, n) || n == 0 || n > 100000) {
                error = "--level: \"" + v + "\" is not a level number (1 to 100000)";
                return false;
            }
            o.level = static_cast<int>(n);
        } else if (opt == "--launch-notification") {
            if (!value(v)) return false;
            uint64_t n = 0;
            if (!parseWholeNumber(v, n) || n == 0 || n > 2147483647) {
                error = "--launch-notification: \"" + v + "\" is not a notification id (1 to 2147483647)";
                return false;
            }
            // The number is checked, but the text is what gets stored, so "007" stays "007".
            o.launchNotification = v;
        } else if (opt == "--server") {
            if (!value(o.server)) return false;
        } else if (opt == "--offline") {
            if (!flag()) return false;
            o.offline = true;
        } else if (opt == "--check-text") {
            if (!flag()) return false;
            o.checkText = true;
        } else if (opt.rfind("-", 0) == 0) {
            error = "unknown option " + opt + " (see --help)";
            return false;
        } else {
            error = "unexpected argument \"" + opt + "\" (see --help)";
            return false;
        }
    }
    // The one place where out is written, reached after the whole list has been accepted.
    out = o;
    return true;
}

// This text is written by hand: an option added to parse has to be added here too, and the 640x960
// default repeats the constants in Device.cpp.
std::string CommandLine::usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless         no window: software rendering, silent sound\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as PNG\n"
           "  --screen WxH       the device's screen size (default 640x960)\n"
           "  --os TEXT          the device's OS description\n"
           "  --data-dir DIR     where saves and settings go (default under the XDG data home)\n"
           "  --seed N           fixes every random choice of the run\n"
           "  --script FILE      touch, key and activation events at given frames\n"
           "  --server URL       the game server's address (plain http only to loopback); default: the\n"
           "                     pondaro-server started for the storage folder\n"
           "  --offline          play without a game server (saves are synced at the next online run)\n"
           "  --check-text       at each script shot, name every visible text cut at its box\n"
           "  --level N          development: once started, play level N of the map\n"
           "  --launch-notification ID  the app is started from the local notification ID\n"
           "  --help             this text\n";
}

// Values that were not given are skipped, which leaves the defaults of the receiving classes in
// force. The screen size is passed on as a pair.
void CommandLine::apply(const Options& options) {
    if (options.screenWidth > 0 && options.screenHeight > 0)
        Device::setScreenSize(options.screenWidth, options.screenHeight);
    if (options.os) Device::setOsDescription(*options.os);
    if (!options.dataDir.empty()) Storage::setStorageDir(options.dataDir);
    if (options.seed) Random::seed(*options.seed);
    if (!options.launchNotification.empty())
        SdkLocalNotificationsHandler::setLaunchNotification(options.launchNotification);
}

} // namespace platform
