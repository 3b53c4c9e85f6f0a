// The programs on a full disk: a non-zero exit, one line saying why, the old file kept and no
// temporary file left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FullDiskSupport.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace {

std::string binary(const char* name) {
    const char* bin = std::getenv("PONDARO_BINARY_DIR");
    return std::string(bin ? bin : PONDARO_BINARY_DIR) + "/" + name;
}

std::string readFile(const std::string& p) { return platform::Storage::readFile(p).value_or("<missing>"); }

} // namespace

TEST(FullDiskPrograms, ExitNonZeroWithOneLineAndKeepTheOldFile) {
    platform::Storage::resetForTests();
    const std::string dir = platform::Storage::storageDir();
    // A picture of noise, so that the packed container cannot compress below the limit.
    platform::Bitmap noise(128, 128);
    uint32_t x = 7;
    for (auto& p : noise.pixels) p = (x = x * 1664525u + 1013904223u) | 0xFF000000u;
    platform::BitmapIO::savePNG(noise, dir + "/noise.png");
    std::ofstream(dir + "/anim.xml")
        << R"(<animations><animation name="n" frameRate="24"><frame number="1" image="noise.png"/></animation></animations>)";

    struct Case {
        const char* program;
        std::string output;
        std::vector<std::string> args;
        size_t fileLimit = 16 * 1024;
    } cases[] = {
        {"pondaro",
         dir + "/shot.png",
         // Offline: the picture is under test here, not the game server the run would start.
         {"--headless", "--offline", "--frames", "2", "--data-dir", dir + "/data", "--screenshot", dir + "/shot.png"}},
        {"pondaro-pack", dir + "/out.ani", {"pack", dir + "/anim.xml", dir + "/out.ani"}},
        // One level only (each is fitted by playing it many times), in a file smaller than it.
        {"pondaro-levelgen", dir + "/levels_1_to_100.json", {"--out", dir, "--levels", "1"}, 512},
    };
    std::string skipped;
    for (auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string tool = binary(c.program);
        if (!fs::exists(tool)) GTEST_SKIP() << c.program << " is not built";
        // The game writes its picture only once it has started, which needs the built content.
        if (std::string(c.program) == "pondaro" &&
            !(fs::exists(binary("data/loc_language.xml")) && fs::exists(binary("assets/sharedMenus.vsa")) &&
              fs::exists(binary("assets/soundConfig.xml")))) {
            skipped = "pondaro: the game content is not built yet";
            continue;
        }
        ASSERT_TRUE(platform::Storage::writeFileAtomic(c.output, "old"));
        std::vector<std::string> argv{tool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = fulldisk::runProgram(c.fileLimit, argv);
        EXPECT_NE(r.exitCode, 0) << r.errorOutput;
        EXPECT_LT(r.exitCode, 128) << "killed by a signal: " << r.errorOutput;
        EXPECT_EQ(std::count(r.errorOutput.begin(), r.errorOutput.end(), '\n'), 1) << r.errorOutput;
        EXPECT_NE(r.errorOutput.find(c.output), std::string::npos) << r.errorOutput;
        EXPECT_NE(r.errorOutput.find("File too large"), std::string::npos) << r.errorOutput;
        EXPECT_EQ(readFile(c.output), "old");
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    platform::Storage::resetForTests();
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}
