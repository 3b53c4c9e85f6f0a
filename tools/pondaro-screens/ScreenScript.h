#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pondaroscreens {

// A committed screen script: a pondaro --script file whose first line is "# args: ..." (the
// extra pondaro arguments), and the pictures its `shot` events take.
struct ScreenScript {
    std::vector<std::string> args;
    std::vector<std::string> shots; // plain file names, in the order taken
    uint64_t lastFrame = 0;

    bool offline() const;
    // Nullopt, with why set ("FILE:LINE: ..."), for a script pondaro would refuse, a first line
    // that is not "# args:", a shot that is not a plain .png file name, a name shot twice, or no
    // shot at all.
    static std::optional<ScreenScript> read(const std::filesystem::path& file, std::string* why);
    static std::optional<ScreenScript> parse(const std::string& text, const std::string& fileName, std::string* why);
};

} // namespace pondaroscreens
