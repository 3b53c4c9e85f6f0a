// The pondaro program itself: headless start-up to the title menu, and the two start-up faults
// a player can meet (a damaged settings file, a missing data file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PONDARO_BINARY_DIR;
const fs::path kReference = fs::path(PONDARO_TEST_DATA) / "app" / "title_menu.png";

// Everything the common scene loads, as the content step writes it.
const char* const kContent[] = {"assets/BasicImageResource.xml",
                                "assets/sharedMenus.vsa",
                                "assets/shared256.vsa",
                                "assets/logoMonkey256.vsa",
                                "assets/soundConfig.xml",
                                "data/levels_1_to_100.json",
                                "assets/RegionMap/regionMap.xml",
                                "assets/SlotMachineItems/slotMachineItems.xml",
                                "assets/slotMachineRewardAnimation256.vsa",
                                "assets/outGameMenus.vsa",
                                "assets/InGame/BirdAnimation256.ani",
                                "assets/InGame/BallAnimation.ani",
                                "assets/inGame256.vsa",
                                "assets/InGame/BallAnimation2.ani",
                                "data/game_hopper.json",
                                "assets/FTUE.xml",
                                "assets/ComboFont1.xml",
                                "assets/ComboFont2.xml",
                                "assets/TikiFont.xml",
                                "assets/CounterFont.xml",
                                "data/loc_language.xml"};

// Gives the absent files as a comma-separated list; an empty string means the content is complete,
// which is how the tests decide whether to skip or go on.
std::string missingContent() {
    std::string missing;
    for (const char* f : kContent)
        if (!fs::exists(kBuild / f)) missing += std::string(missing.empty() ? "" : ", ") + f;
    return missing;
}

// A file that cannot be opened reads as an empty string, so its absence shows up in the caller's
// check and not here.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GameRun {
    int status = -1;
    std::string err;
};

// Runs the program through the shell and waits for its end. The error text goes beside the data
// folder, for example root/data.stderr next to root/data, so the parent folder must exist already
// while the data folder need not. The arguments are inserted unquoted so that they can hold
// several options; a caller quotes the paths in them itself.
GameRun runGame(const fs::path& program, const fs::path& dataDir, const std::string& args) {
    fs::path errFile = dataDir.parent_path() / (dataDir.filename().string() + ".stderr");
    std::string cmd = "'" + program.string() + "' --headless --data-dir '" + dataDir.string() + "' " + args +
                      " >/dev/null 2>'" + errFile.string() + "'";
    GameRun r;
    int raw = std::system(cmd.c_str());
    // The result of system is a wait status, not an exit code. An end other than a normal exit
    // becomes -1, which matches neither 0 nor 1, the codes the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = readAll(errFile);
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("pondaro-program-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A copy of the program in a folder of its own, which becomes its application folder, with
    // the data files of the build (the content it lacks stops start-up later).
    fs::path privateCopy(const std::vector<std::string>& leaveOut) {
        // Copying throws when the target file is already there, so a test that calls this more
        // than once has to remove root/app in between.
        fs::path app = root / "app";
        fs::create_directories(app / "assets");
        fs::create_directories(app / "data");
        fs::copy_file(kBuild / "pondaro", app / "pondaro");
        for (const char* f : {"data/registerInfo", "data/region_levels.json", "data/game_setting.json"})
            if (std::find(leaveOut.begin(), leaveOut.end(), f) == leaveOut.end()) fs::copy_file(kBuild / f, app / f);
        return app / "pondaro";
    }
    fs::path root;
};

TEST_F(ProgramTest, AMissingDataFileStopsStartUpNamingIt) {
    fs::path program = privateCopy({"data/game_setting.json"});
    GameRun r = runGame(program, root / "data", "--frames 300");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("start-up stopped"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("data/game_setting.json"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ADamagedDataFileStopsStartUpNamingTheFileAndThePlace) {
    // One damaged file: the path under the application folder, the text that replaces it, and a
    // fragment of the message that must name the trouble.
    struct Case {
        const char* file;
        std::string text;
        const char* place;
    };
    const Case cases[] = {
        {"data/game_setting.json", "\"just a text\"", "holds a bare string"},
        {"data/game_setting.json", std::string(100000, '[') + std::string(100000, ']'),
         "nested deeper than 512 levels"},
        {"data/game_setting.json", "{\"levelTotalNum\":\n 1e999}", "a number too large to hold at line 2, column 2"},
        {"data/region_levels.json", "{\"1\": {\"1\": {\"nameKey\": NaN}}}", "line 1, column 25"},
        {"data/region_levels.json", "{\"1\": {\"nameKey\": 1e999}}", "a number too large to hold"},
    };
    // Both folders go before each case, so that neither the previous damage nor anything the
    // previous run stored can affect this one.
    for (const auto& c : cases) {
        fs::remove_all(root / "app");
        fs::remove_all(root / "data");
        fs::path program = privateCopy({});
        { std::ofstream(root / "app" / c.file, std::ios::trunc) << c.text; }
        GameRun r = runGame(program, root / "data", "--frames 300");
        EXPECT_EQ(r.status, 1) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find("start-up stopped"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.place), std::string::npos) << c.place << " in: " << r.err;
    }
}

// Level records and fonts that the game can read but not use: each is reported with its file and
// place (a level at load, before anyone opens it; a font when a level builds its texts), and play
// goes on; a level file the reader cannot take stops start-up like any other data file.
TEST_F(ProgramTest, ADamagedLevelFileOrFontIsReportedWithTheFileAndThePlace) {
    std::string missing = missingContent();
    if (!missing.empty()) GTEST_SKIP() << "The built game content is not there yet (" << missing << ")";
    // A JSON file of the build with one value replaced by raw text.
    auto edited = [](const char* file, const char* place, const std::string& raw) {
        // The raw text may be no JSON at all, such as NaN, so it cannot be set as a value. A
        // marker string takes its place, and after the dump the marker with its two quotes, 10
        // characters, is swapped for the raw text. A path that is not in the document throws, so a
        // case cannot run on an unedited file.
        auto doc = nlohmann::json::parse(readAll(kBuild / file));
        doc.at(nlohmann::json::json_pointer(place)) = "@@edit@@";
        std::string text = doc.dump(1);
        text.replace(text.find("\"@@edit@@\""), 10, raw);
        return text;
    };
    auto fontWith = [](const std::string& from, const std::string& to) {
        // Changes the first match only, which has to lie in the character the case expects to see
        // named, id 65. Text that is not found makes replace throw.
        std::string text = readAll(kBuild / "assets/TikiFont.xml");
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* file;
        std::string text;
        bool stops;
        const char* said;
    };
    const char* levels = "data/levels_1_to_100.json";
    // What separates the cases is whether the reader can take the value. -2147483649 is one below
    // the 32-bit range and 1e20 is beyond 64-bit integers, yet both are valid numbers, so the
    // level is reported and play goes on. A quoted NaN is just a string. A bare NaN is not JSON
    // and 1e999 fits no double, so those two stop start-up.
    const Case cases[] = {
        {levels, edited(levels, "/game_level/7/numBirds", "-2147483649"), false,
         "data/levels_1_to_100.json: level 7: \"numBirds\" is not a whole number from 0 to 3"},
        {levels, edited(levels, "/game_level/3/star_values/1", "1e20"), false,
         "data/levels_1_to_100.json: level 3: \"star_values\" holds 1e+20, not a positive whole score"},
        {levels, edited(levels, "/game_level/4/hazardSpawnerChance", "\"NaN\""), false,
         "data/levels_1_to_100.json: level 4: \"hazardSpawnerChance\" \"NaN\" is not a per cent chance"},
        {"data/game_hopper.json", edited("data/game_hopper.json", "/game_hopper/1_Hopper/ballCount", "-2147483649"),
         false, "data/game_hopper.json: level 1: hopper \"1_Hopper\": \"ballCount\" is not a whole number"},
        {levels, edited(levels, "/game_level/5/numBirds", "NaN"), true, "data/levels_1_to_100.json: "},
        {levels, edited(levels, "/game_level/5/numBirds", "1e999"), true, "a number too large to hold"},
        {"assets/TikiFont.xml", fontWith("x=\"356\"", "x=\"1e20\""), false,
         "assets/TikiFont.xml': <char id=\"65\">: attribute 'x' is not a whole number: \"1e20\""},
        {"assets/TikiFont.xml", fontWith("xadvance=\"41\"", "xadvance=\"nan\""), false,
         "assets/TikiFont.xml': <char id=\"65\">: attribute 'xadvance' is not a whole number: \"nan\""},
    };
    // Play on level 1's intro, so that the level's texts are built.
    const fs::path script = root / "play.txt";
    { std::ofstream(script) << "200 tap 455 789\n"; }
    // A case that goes on has to play a level, so the whole content is copied here and not just
    // the three files of privateCopy.
    for (const auto& c : cases) {
        fs::remove_all(root / "app");
        fs::remove_all(root / "data");
        fs::create_directories(root / "app");
        fs::copy_file(kBuild / "pondaro", root / "app" / "pondaro");
        fs::copy(kBuild / "assets", root / "app" / "assets", fs::copy_options::recursive);
        fs::copy(kBuild / "data", root / "app" / "data", fs::copy_options::recursive);
        { std::ofstream(root / "app" / c.file, std::ios::trunc) << c.text; }
        // The script taps at frame 200, which leaves 100 frames for the level's texts to be built
        // and a damaged font to be met.
        GameRun r = runGame(root / "app" / "pondaro", root / "data",
                            "--offline --seed 7 --level 1 --script '" + script.string() + "' --frames 300");
        EXPECT_EQ(r.status, c.stops ? 1 : 0) << c.file << ": " << r.err;
        // Checked in both directions: a stopping case must say so, and a case that plays on must
        // not.
        EXPECT_EQ(r.err.find("start-up stopped") != std::string::npos, c.stops) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << " in: " << r.err;
    }
}

TEST_F(ProgramTest, ADamagedSettingsFileIsReportedAndReplacedByTheDefault) {
    // Opening a file for writing does not create its folder, so the folder has to come first.
    fs::create_directories(root / "data");
    { std::ofstream(root / "data" / "registerInfo") << "{\"sound\": tru"; }
    std::string missing = missingContent();
    // With the whole content the game goes on to its title menu; without it start-up stops at the
    // first missing resource, after the settings were read.
    fs::path program = missing.empty() ? kBuild / "pondaro" : privateCopy({});
    GameRun r = runGame(program, root / "data", "--frames 200");
    EXPECT_NE(r.err.find("registerInfo"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    // Parsing without exceptions turns a file that is still damaged or absent into a discarded
    // value, which then fails the comparison with the packaged settings.
    auto settings = nlohmann::json::parse(readAll(root / "data" / "registerInfo"), nullptr, false);
    auto packaged = nlohmann::json::parse(readAll(kBuild / "data" / "registerInfo"));
    // The title screen marks the first start, and a settings change is on disk at once.
    if (missing.empty() && settings.is_object()) {
        // The title screen's one change is checked, then set back to the packaged value, so that
        // the comparison below can cover the whole object.
        EXPECT_EQ(settings.value("firstFlag", 0), 1);
        settings["firstFlag"] = packaged["firstFlag"];
    }
    EXPECT_EQ(settings, packaged);
    // With content missing, start-up stops after the settings were read, so the exit status says
    // nothing about them.
    if (missing.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

TEST_F(ProgramTest, BootsHeadlessToTheTitleMenu) {
    std::string missing = missingContent();
    if (!missing.empty()) GTEST_SKIP() << "The built game content is not there yet (" << missing << ")";
    fs::path shot = root / "title.png";
    GameRun r = runGame(kBuild / "pondaro", root / "data", "--frames 240 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(shot));
    // With this variable set the new picture becomes the reference first, and the comparison below
    // then passes by itself.
    if (std::getenv("PONDARO_UPDATE_REFERENCE")) fs::copy_file(shot, kReference, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(kReference)) << "no reference picture " << kReference;
    auto got = platform::BitmapIO::load(shot.string());
    auto want = platform::BitmapIO::load(kReference.string());
    // The loop reads both pictures at the same coordinates, so a difference in size must end the
    // test here.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // Rendering is deterministic on the virtual clock; allow a little for rounding only.
    long differing = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            uint32_t a = got.pixel(x, y), b = want.pixel(x, y);
            // Compares the four bytes of a pixel one by one. A difference of 8 is still allowed
            // and 9 is not; the break counts a pixel once, however many of its bytes differ.
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) {
                    ++differing;
                    break;
                }
        }
    // At most one pixel in 500 may differ: a picture of 640 by 960 has 614400 pixels and would
    // allow 1228.
    EXPECT_LE(differing, long(got.width) * got.height / 500) << "pixels differing from the reference";
}

} // namespace
