// The roads of a new player, played by the program itself: each milestone a script names is a
// frame whose picture must match the stored one (virtual clock, fixed seed, offline, so the run
// repeats exactly; a small tolerance covers rounding only). Pictures are stored at half size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ImageCompare.h"
#include "support/ProgramRun.h"
#include "support/ScriptMilestones.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kScript = sourceDir() / "docs" / "examples" / "title-to-level1.txt";
const fs::path kPictures = testData() / "screens";

// Plays the script (its "# milestone" lines name the frames to compare) and compares each milestone
// with tests/data/screens/road-NAME.png.
void playRoad(const std::string& label, const std::string& scriptText) {
    if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa"))
        GTEST_SKIP() << "the built game content is not there yet";
    ScratchDir root(label);
    fs::path plain = root / "plain.txt";
    std::ofstream(plain) << scriptText;
    auto stones = scriptMilestones(plain);
    ASSERT_GE(stones.size(), 2u) << "no milestones in the " << label << " script";
    for (size_t i = 1; i < stones.size(); ++i) ASSERT_LT(stones[i - 1].frame, stones[i].frame) << stones[i].name;
    fs::path script = root / "road.txt";
    std::ofstream(script) << scriptWithShots(plain, stones, root);
    // One run: the shots are written as the frames go by.
    ProgramRun r = runProgram(builtProgram("pondaro"),
                              {"--headless", "--offline", "--seed", "1", "--data-dir", (root / "data").string(),
                               "--frames", std::to_string(stones.back().frame + 1), "--script", script.string()});
    ASSERT_TRUE(r.ok()) << r.describe();
    for (const auto& stone : stones) {
        SCOPED_TRACE(stone.name);
        fs::path shot = root / (stone.name + ".png");
        ASSERT_TRUE(fs::exists(shot)) << "the run wrote no picture at frame " << stone.frame;
        EXPECT_TRUE(looksLikeStored(shot, kPictures / ("road-" + stone.name + ".png"), Tolerance{}, Stored::HalfSize));
    }
}

// Title -> guest -> map -> level page -> intro -> back to the title -> level 1 -> pause -> quit ->
// level page -> map -> title.
TEST(RoadProgramTest, TheExampleRoadReachesEachMilestoneAsStored) {
    std::ifstream in(kScript);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << "cannot read " << kScript;
    playRoad("road", text.str());
}

// Without a server the social login fails with the connection dialog; its cancel leaves the
// title as it was (every control back), and the guest road still leads to the map.
TEST(RoadProgramTest, OfflineSocialLoginEndsOnTheTitleAndTheGuestRoadStillWorks) {
    playRoad("road-offline", R"(
150 tap 320 665          # "Play with Friends"
# milestone 210 offlineSocialError
220 tap 450 610          # "Cancel"
# milestone 280 offlineSocialTitle
290 tap 320 822          # "Play": the guest login
# milestone 520 offlineGuestMap
)");
}

} // namespace
