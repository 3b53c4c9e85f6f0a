// The map and meta screens as the game draws them: each tools/pondaro-screens/scripts/map-*.script
// is played by pondaro-screens and every shot it takes must look like its stored picture
// (tests/data/screens/NAME.png, half size). One test per script, so they run side by side.
// Every visible text must fit its box (--check-text).
#include <gtest/gtest.h>

#include <algorithm>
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

const fs::path kScripts = sourceDir() / "tools" / "pondaro-screens" / "scripts";

struct ScreenScript {
    std::vector<std::string> args; // from the first line "# args: ..."
    std::vector<std::string> shots;
    long lastFrame = -1;
    std::string problem;
};

ScreenScript readScript(const fs::path& file) {
    ScreenScript s;
    std::ifstream in(file);
    if (!in) {
        s.problem = "cannot read " + file.string();
        return s;
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            const std::string mark = "# args:";
            if (line.rfind(mark, 0) != 0) {
                s.problem = file.filename().string() + ": the first line is not \"# args: ...\"";
                return s;
            }
            std::istringstream words(line.substr(mark.size()));
            for (std::string w; words >> w;) s.args.push_back(w);
            continue;
        }
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        long frame = -1;
        std::string event, name;
        if (!(words >> frame >> event)) continue;
        s.lastFrame = std::max(s.lastFrame, frame);
        if (event == "shot" && words >> name) s.shots.push_back(name);
    }
    if (s.shots.empty()) s.problem = file.filename().string() + " takes no shot";
    return s;
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kScripts, ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind("map-", 0) == 0 && e.path().extension() == ".script") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class MapScreensProgramTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MapScreensProgramTest, EveryShotLooksAsStored) {
    if (!fs::exists(builtProgram("assets") / "outGameMenus.vsa"))
        GTEST_SKIP() << "the built game content is not there yet";
    const fs::path file = kScripts / (GetParam() + ".script");
    ScreenScript script = readScript(file);
    ASSERT_TRUE(script.problem.empty()) << script.problem;
    for (const auto& shot : script.shots) ASSERT_EQ(shot.rfind("map-", 0), 0u) << shot << ": map shots are named map-*";

    ScratchDir root(GetParam());
    // The tool plays the script over the sample player on a server of its own (or offline, as its
    // args say) and writes the shots into the folder given.
    const fs::path tool = builtProgram("pondaro-screens");
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-screens is not built";
    // --check-text: a text cut at its box fails the script, naming menu, instance and text.
    ProgramRun r = runProgram(tool, {"--out", root.path().string(), "--jobs", "1", "--check-text", GetParam()},
                              std::chrono::seconds(300));
    ASSERT_TRUE(r.ok()) << r.describe();
    for (const auto& shot : script.shots) {
        SCOPED_TRACE(shot);
        fs::path got = root / shot;
        ASSERT_TRUE(fs::exists(got)) << "the run wrote no " << shot;
        EXPECT_TRUE(looksLikeStored(got, testData() / "screens" / shot, Tolerance{}, Stored::HalfSize));
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, MapScreensProgramTest, ::testing::ValuesIn(scriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
