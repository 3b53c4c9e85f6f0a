#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// Validation of level and hopper records as they are read: a bad record is refused with a
// text naming the level and the fault, never half-built.
class LevelCheck {
public:
    static constexpr size_t BALLS_IN_ROW = 11;
    static constexpr size_t MIN_RACK_ROWS = 1;
    static constexpr size_t MAX_RACK_ROWS = 60;
    // A level needs a bubble to start with: set-up cannot build a launcher from none.
    static constexpr unsigned MIN_SHOTS = 1;
    static constexpr unsigned MAX_SHOTS = 999;
    static constexpr unsigned MAX_BIRDS = 3;

    // A word the rack knows.
    static bool isKnownCell(const std::string& word);
    // A bubble type a hopper entry may name.
    static bool isKnownHopperType(const std::string& type);

    // How cell words are judged: the level generator refuses an unknown word; a game loading a
    // level lets the rack read it as a random level colour with a warning, so one typo never
    // makes a level unplayable.
    enum class Words { strict, lenient };

    // The fault of one level record, "" when it is fine (the hopper is not looked at).
    static std::string checkRecord(const nlohmann::json& record, Words words = Words::strict);
    // The fault of one hopper record, "" when it is fine.
    static std::string checkHopper(const nlohmann::json& record);
    // Which of the two files a fault of checkLevel lies in.
    enum class Source { levelFile, hopperFile };
    // "level <key>: <fault>", or "" when the level and the hopper it names are fine. The
    // files are the whole documents ({"game_level": {...}} and {"game_hopper": {...}}); `source`,
    // when given, is told which one holds the fault.
    static std::string checkLevel(const std::string& key, const nlohmann::json& levelFile,
                                  const nlohmann::json& hopperFile, Words words = Words::strict,
                                  Source* source = nullptr);
    // Every fault of the two files, levels in number order.
    static std::vector<std::string> checkFiles(const nlohmann::json& levelFile, const nlohmann::json& hopperFile);
    // The same, each with the file it lies in, cell words judged as `words` says.
    struct Fault {
        Source source;
        std::string text;
    };
    static std::vector<Fault> fileFaults(const nlohmann::json& levelFile, const nlohmann::json& hopperFile,
                                         Words words);
};

} // namespace pondaro
