/*
 * Collects a script's milestones and merges their shots into a copy of its text; a script that
 * cannot be opened reads as empty, without an error.
 */
#include "support/ScriptMilestones.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<Milestone> scriptMilestones(const std::filesystem::path& script) {
    std::ifstream in(script);
    std::vector<Milestone> out;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string hash, word, name;
        uint64_t frame = 0;
        if (words >> hash >> word >> frame >> name && hash == "#" && word == "milestone") out.push_back({frame, name});
    }
    return out;
}

std::string scriptWithShots(const std::filesystem::path& script, const std::vector<Milestone>& stones,
                            const std::filesystem::path& dir) {
    std::ifstream in(script);
    std::ostringstream out;
    std::string text;
    size_t next = 0;
    // Stones must ascend by frame: with 30 listed before 10, the shot for 10 waits until 30 is
    // due.
    auto shotsUpTo = [&](uint64_t frame) {
        for (; next < stones.size() && stones[next].frame <= frame; ++next)
            out << stones[next].frame << " shot " << (dir / (stones[next].name + ".png")).string() << "\n";
    };
    while (std::getline(in, text)) {
        std::istringstream words(text);
        uint64_t frame = 0;
        // Lines without a leading number release nothing; an event at 12 first releases stones 10
        // and 12.
        if (words >> frame) shotsUpTo(frame);
        out << text << "\n";
    }
    // Stones later than the last event are still waiting.
    shotsUpTo(UINT64_MAX);
    return out.str();
}

} // namespace testsupport
