#pragma once
// Scripts of the game that name milestones: lines "# milestone FRAME NAME" mark the frames whose
// pictures a program test compares with stored ones.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct Milestone {
    uint64_t frame = 0;
    std::string name;
};

// The milestones of the script, in the order written.
std::vector<Milestone> scriptMilestones(const std::filesystem::path& script);

// The script's text with a "shot DIR/NAME.png" line for each milestone, each in frame order
// among the events (a shot writes the frame drawn last, before that frame's events).
std::string scriptWithShots(const std::filesystem::path& script, const std::vector<Milestone>& stones,
                            const std::filesystem::path& dir);

} // namespace testsupport
