#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The program options of `pondaro`. Values go either as "--frames 10" or "--frames=10".
class CommandLine {
public:
    struct Options {
        bool headless = false;
        uint64_t frames = 0;    // 0: run until quit
        std::string screenshot; // PNG of the last frame
        int screenWidth = 0;    // 0: not given
        int screenHeight = 0;
        std::optional<std::string> os;
        std::string dataDir;
        std::optional<uint64_t> seed;
        std::string script;
        std::string server;             // the game server's address
        bool offline = false;           // play without a game server
        bool checkText = false;         // each script shot names the visible texts cut at their box
        int level = 0;                  // development: enter this level once started (0: none)
        std::string launchNotification; // the app is started from the local notification of this id
        bool help = false;
    };

    // argv[0] is the program. False, with a message naming the argument, on a wrong one.
    static bool parse(int argc, const char* const* argv, Options& out, std::string& error);
    // The arguments without the program name.
    static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static std::string usage(const std::string& program = "pondaro");
    // Puts the screen, OS text, storage directory and seed of the options in place.
    static void apply(const Options& options);
    // Digits only (no sign, no blanks), at most 20 of them, within 64 bits.
    static bool parseWholeNumber(const std::string& text, uint64_t& out);
};

} // namespace platform
