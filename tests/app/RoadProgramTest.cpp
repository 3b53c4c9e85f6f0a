// The example script of the main road, played by the program itself: each milestone the script
// names is a frame whose picture must match the stored one (virtual clock, fixed seed, offline,
// so the run repeats exactly; a small tolerance covers rounding only).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kScript = sourceDir() / "docs" / "examples" / "title-to-level1.txt";
const fs::path kPictures = testData() / "app" / "road";

struct Milestone {
    int frame;
    std::string name;
};

std::vector<Milestone> milestones(const fs::path& script) {
    std::ifstream in(script);
    std::vector<Milestone> out;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string hash, word, name;
        int frame = -1;
        if (words >> hash >> word >> frame >> name && hash == "#" && word == "milestone" && frame >= 0)
            out.push_back({frame, name});
    }
    return out;
}

// The script with a "shot" line for each milestone, in frame order.
std::string withShots(const fs::path& script, const std::vector<Milestone>& stones, const fs::path& dir) {
    std::ifstream in(script);
    std::ostringstream out;
    std::string text;
    size_t next = 0;
    auto shotsUpTo = [&](uint64_t frame) {
        for (; next < stones.size() && uint64_t(stones[next].frame) <= frame; ++next)
            out << stones[next].frame << " shot " << (dir / (stones[next].name + ".png")).string() << "\n";
    };
    while (std::getline(in, text)) {
        std::istringstream words(text);
        uint64_t frame = 0;
        if (words >> frame) shotsUpTo(frame);
        out << text << "\n";
    }
    shotsUpTo(UINT64_MAX);
    return out.str();
}

TEST(RoadProgramTest, TheExampleRoadReachesEachMilestoneAsStored) {
    if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa"))
        GTEST_SKIP() << "the built game content is not there yet";
    auto stones = milestones(kScript);
    ASSERT_GE(stones.size(), 5u) << "no milestones in " << kScript;
    for (size_t i = 1; i < stones.size(); ++i) ASSERT_LT(stones[i - 1].frame, stones[i].frame) << stones[i].name;
    ScratchDir root("road");
    fs::path script = root / "road.txt";
    std::ofstream(script) << withShots(kScript, stones, root);
    // One run: the shots are written as the frames go by.
    ProgramRun r = runProgram(builtProgram("pondaro"),
                              {"--headless", "--offline", "--seed", "1", "--data-dir", (root / "data").string(),
                               "--frames", std::to_string(stones.back().frame + 1), "--script", script.string()});
    ASSERT_TRUE(r.ok()) << r.describe();
    for (const auto& stone : stones) {
        SCOPED_TRACE(stone.name);
        fs::path shot = root / (stone.name + ".png");
        ASSERT_TRUE(fs::exists(shot)) << "the run wrote no picture at frame " << stone.frame;
        EXPECT_TRUE(looksLikeStored(shot, kPictures / (stone.name + ".png")));
    }
}

} // namespace
