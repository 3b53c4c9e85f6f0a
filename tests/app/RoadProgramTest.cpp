// The example script of the main road, played by the program itself: each milestone the script
// names is a frame whose picture must match the stored one (virtual clock, fixed seed, offline,
// so the run repeats exactly; a small tolerance covers rounding only).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = PONDARO_BINARY_DIR;
const fs::path kSource = fs::path(PONDARO_TEST_DATA).parent_path().parent_path();
const fs::path kScript = kSource / "docs" / "examples" / "title-to-level1.txt";
const fs::path kPictures = fs::path(PONDARO_TEST_DATA) / "app" / "road";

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

// Pixels whose channels differ by more than 8 from the stored picture.
long differingPixels(const platform::Bitmap& got, const platform::Bitmap& want) {
    long differing = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            uint32_t a = got.pixel(x, y), b = want.pixel(x, y);
            for (int s = 0; s < 32; s += 8)
                if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 8) {
                    ++differing;
                    break;
                }
        }
    return differing;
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
    if (!fs::exists(kBuild / "assets" / "outGameMenus.vsa")) GTEST_SKIP() << "the built game content is not there yet";
    auto stones = milestones(kScript);
    ASSERT_GE(stones.size(), 5u) << "no milestones in " << kScript;
    for (size_t i = 1; i < stones.size(); ++i) ASSERT_LT(stones[i - 1].frame, stones[i].frame) << stones[i].name;
    fs::path root = fs::temp_directory_path() / ("pondaro-road-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path script = root / "road.txt", err = root / "road.err";
    std::ofstream(script) << withShots(kScript, stones, root);
    // One run: the shots are written as the frames go by.
    std::string cmd = "'" + (kBuild / "pondaro").string() + "' --headless --offline --seed 1 --data-dir '" +
                      (root / "data").string() + "' --frames " + std::to_string(stones.back().frame + 1) + " --script '" +
                      script.string() + "' >/dev/null 2>'" + err.string() + "'";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    const bool update = std::getenv("PONDARO_UPDATE_REFERENCE") != nullptr;
    for (const auto& stone : stones) {
        SCOPED_TRACE(stone.name);
        fs::path shot = root / (stone.name + ".png");
        ASSERT_TRUE(fs::exists(shot)) << "the run wrote no picture at frame " << stone.frame;
        fs::path want = kPictures / (stone.name + ".png");
        if (update) {
            fs::create_directories(kPictures);
            fs::copy_file(shot, want, fs::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(fs::exists(want)) << "no stored picture " << want;
        auto got = platform::BitmapIO::load(shot.string());
        auto stored = platform::BitmapIO::load(want.string());
        ASSERT_EQ(got.width, stored.width);
        ASSERT_EQ(got.height, stored.height);
        EXPECT_LE(differingPixels(got, stored), long(got.width) * got.height / 500)
            << "pixels differing from " << want
            << " (a screen whose look changed on purpose: run with PONDARO_UPDATE_REFERENCE=1 and look at the pictures)";
    }
    fs::remove_all(root);
}

} // namespace
