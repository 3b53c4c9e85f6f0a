// The game itself, headless on its own local server: a guest login from the title screen starts
// the store, and the SDK's journal shows the economy's start-up with its key masked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/GlobalConfig.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HeadlessLoginJournal, AGuestLoginStartsTheEconomyWithItsKeyMasked) {
    const fs::path game = fs::path(PONDARO_BINARY_DIR) / "pondaro";
    if (!fs::exists(game) || !fs::exists(fs::path(PONDARO_BINARY_DIR) / "pondaro-server"))
        GTEST_SKIP() << "pondaro or pondaro-server not built";
    const fs::path dir = fs::temp_directory_path() / ("pondaro-headless-login-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The title's "Play" (the guest login) once the title is up; the map follows.
    std::ofstream(dir / "script.txt") << "400 tap 320 820\n";
    const std::string cmd = "'" + game.string() + "' --headless --frames 900 --data-dir '" + (dir / "data").string() +
                            "' --script '" + (dir / "script.txt").string() + "' >'" + (dir / "out.txt").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(dir / "out.txt");

    const std::string journal = readAll(dir / "data" / "sdk" / "journal.log");
    EXPECT_NE(journal.find("answer connectToSN"), std::string::npos) << "the guest login ran";
    const auto start = journal.find("call economy_initializeWithDelegate");
    ASSERT_NE(start, std::string::npos) << journal;
    const std::string line = journal.substr(start, journal.find('\n', start) - start);
    EXPECT_NE(line.find(",\"[redacted]\"]"), std::string::npos) << line;
    // The built-in key is nowhere in the storage folder.
    const std::string config = pondaro::GlobalConfig::builtIn();
    const auto at = config.find("<hmac>") + 6;
    const std::string key = config.substr(at, config.find("</hmac>") - at);
    ASSERT_GT(key.size(), 16u);
    for (const auto& e : fs::recursive_directory_iterator(dir / "data")) {
        if (!e.is_regular_file() || e.path().extension() == ".db") continue;
        EXPECT_EQ(readAll(e.path()).find(key), std::string::npos) << e.path();
    }
    // The server it started for the run is stopped with it.
    EXPECT_FALSE(fs::exists(dir / "data" / "server" / "address.json"));
    fs::remove_all(dir);
}

} // namespace
