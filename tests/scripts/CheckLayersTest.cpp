/*
 * Runs the layer check script on a small generated source tree and looks at its exit status and
 * printed output. SetUp writes a tree that respects the layering, and the first test shows that it
 * passes. The second test plants one bad include at a time, expects a failure that names file and
 * line, then removes the file and expects a pass again. The cases therefore share one tree, and
 * each depends on the one before having cleaned up.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A small tree of layers in a folder of its own, checked by scripts/check-layers.
class CheckLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name go into the folder name, so test processes running side by side
        // do not overwrite each other's trees.
        dir = fs::path(::testing::TempDir()) /
              ("check-layers-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed leaves its folder behind, and process ids come round again. Old
        // files in it could change the result of the check.
        fs::remove_all(dir);
        // System headers are fine in this layer, whereas the same kind of include in src/qdk is
        // one of the planted failures below.
        write("src/platform/Clock.h", "#pragma once\n#include <unistd.h>\n#include <zlib.h>\n");
        // "Beside.h" names no folder and is not in the tree, so the passing test also shows that
        // such an include is accepted.
        write("src/pellix/Root.h", "#pragma once\n#include \"platform/Clock.h\"\n#include \"Beside.h\"\n");
        write("src/dorvak/client/Auth.h", "#pragma once\n#include \"platform/Clock.h\"\n");
        write("src/qdk/Qdk.h", "#pragma once\n#include \"dorvak/client/Auth.h\"\n#include \"pellix/Root.h\"\n");
        // A layer may reach past its neighbour: this file includes both the layer next below and
        // the lowest one.
        write("src/app/Main.cpp", "#include \"qdk/Qdk.h\"\n#include \"platform/Clock.h\"\n");
        // The game's own folders, bottom up: the app events, the kit, the records, persistence,
        // the meta game and the board side by side, a menu over both, a screen over the menu.
        write("src/extension/AppEvents.h", "#pragma once\n#include \"platform/Clock.h\"\n");
        write("src/kit/Tween.h", "#pragma once\n#include \"extension/AppEvents.h\"\n");
        write("src/objects/LevelObject.h", "#pragma once\n#include \"kit/Tween.h\"\n");
        write("src/engine/model/ModelManager.cpp", "#include \"objects/LevelObject.h\"\n#include \"kit/Tween.h\"\n");
        write("src/manager/Sound.h",
              "#pragma once\n#include \"objects/LevelObject.h\"\n#include \"engine/model/ModelManager.h\"\n");
        write("src/game/ports/LevelStage.h", "#pragma once\n#include \"pellix/Root.h\"\n");
        write("src/game/objects/Ball.cpp", "#include \"game/ports/LevelStage.h\"\n#include \"kit/Tween.h\"\n");
        write("src/ui/Menu.h", "#pragma once\n#include \"manager/Sound.h\"\n#include \"game/ports/LevelStage.h\"\n");
        write("src/scene/GameScene.h", "#pragma once\n#include \"game/ports/LevelStage.h\"\n#include \"ui/Menu.h\"\n");
        // The SDL header is allowed here, while the cases below expect it to be refused in
        // src/platform and src/pellix.
        write("src/backends/sdl/Window.h", "#pragma once\n#include <SDL.h>\n#include \"platform/Clock.h\"\n");
        write("src/backends/curl/Client.cpp", "#include <curl/curl.h>\n#include \"backends/sdl/Window.h\"\n");
        // The exact file matters: the same back end include in src/app/GameMain.cpp is expected to
        // fail.
        write("src/app/CompositionRoot.cpp", "#include \"backends/sdl/Window.h\"\n#include \"qdk/Qdk.h\"\n");
        // Only Client.cpp exists in that folder, so the check has to judge an include by its path
        // without needing the header itself.
        write("src/main.cpp", "#include \"backends/curl/Client.h\"\n");
        write("server/GameServer.cpp", "#include \"dorvak/client/Auth.h\"\n#include <sys/socket.h>\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Creates missing parent folders and replaces a file that already exists. The stream is a
    // temporary, so the text is flushed and closed before the function returns and the script sees
    // it whole.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // Exit status of the check; `output` is what it printed.
    int check() {
        // The quotes keep a path with spaces in one piece, and 2>&1 sends error messages down the
        // same pipe, so `output` has both streams.
        const std::string cmd =
            "'" + std::string(PONDARO_SOURCE_DIR) + "/scripts/check-layers' '" + dir.string() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        output.clear();
        // A line longer than 511 characters arrives in several pieces, which the loop joins again
        // in `output`.
        char buf[512];
        while (p && fgets(buf, sizeof buf, p)) output += buf;
        // pclose waits for the script to end and gives its wait status, so it has to follow the
        // reading. -1 stands for a pipe that could not be opened.
        int rc = p ? pclose(p) : -1;
        // A script ended by a signal, or one that never started a pipe, gives -1, which matches
        // neither the 0 nor the 1 that the tests expect.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    fs::path dir;
    std::string output;
};

} // namespace

TEST_F(CheckLayersTest, ATreeThatKeepsToItsLayersPasses) { EXPECT_EQ(check(), 0) << output; }

TEST_F(CheckLayersTest, APlantedUpwardIncludeFailsNamingItsPlace) {
    struct Case {
        const char* file;
        const char* text;
        const char* reported;
    } cases[] = {
        {"src/platform/Bad.h", "#pragma once\n#include \"pellix/Root.h\"\n", "src/platform/Bad.h:2"},
        {"src/dorvak/client/Bad.cpp", "#include \"pellix/Root.h\"\n", "src/dorvak/client/Bad.cpp:1"},
        {"src/pellix/Bad.cpp", "#include \"qdk/Qdk.h\"\n", "src/pellix/Bad.cpp:1"},
        {"src/logging/Bad.cpp", "  #  include \"app/Main.h\"\n", "src/logging/Bad.cpp:1"},
        {"src/pellix/Sdl.cpp", "#include <SDL.h>\n", "src/pellix/Sdl.cpp:1"},
        {"src/qdk/Posix.cpp", "#include <sys/stat.h>\n", "src/qdk/Posix.cpp:1"},
        {"server/Bad.cpp", "#include \"qdk/Qdk.h\"\n", "server/Bad.cpp:1"},
        {"src/game/objects/Bad.cpp", "#include \"game/ports/LevelStage.h\"\n#include \"scene/GameScene.h\"\n",
         "src/game/objects/Bad.cpp:2"},
        {"src/game/world/Bad.h", "#pragma once\n#include \"scene/LevelFlowHooks.h\"\n", "src/game/world/Bad.h:2"},
        {"src/engine/Bad.cpp", "#include \"ui/Menu.h\"\n", "src/engine/Bad.cpp:1"},
        {"src/objects/Bad.h", "#include \"scene/GameScene.h\"\n", "src/objects/Bad.h:1"},
        {"src/extension/Bad.cpp", "#include \"game/ports/LevelStage.h\"\n", "src/extension/Bad.cpp:1"},
        {"src/manager/Bad.cpp", "#include \"objects/LevelObject.h\"\n#include \"ui/Menu.h\"\n",
         "src/manager/Bad.cpp:2"},
        {"src/manager/login/Bad.h", "#pragma once\n#include \"scene/GameScene.h\"\n", "src/manager/login/Bad.h:2"},
        // Each game folder against the one above it, and the board and the meta game apart.
        {"src/extension/Up.cpp", "#include \"kit/Tween.h\"\n", "src/extension/Up.cpp:1"},
        {"src/kit/Up.cpp", "#include \"kit/Tween.h\"\n#include \"manager/Sound.h\"\n", "src/kit/Up.cpp:2"},
        {"src/objects/Up.cpp", "#include \"engine/model/ModelManager.h\"\n", "src/objects/Up.cpp:1"},
        {"src/engine/Up.cpp", "#include \"manager/Sound.h\"\n", "src/engine/Up.cpp:1"},
        {"src/manager/Up.cpp", "#include \"game/ports/LevelStage.h\"\n", "src/manager/Up.cpp:1"},
        {"src/game/Up.cpp", "#include \"manager/Sound.h\"\n", "src/game/Up.cpp:1"},
        {"src/game/gamemode/Up.cpp", "#include \"ui/Menu.h\"\n", "src/game/gamemode/Up.cpp:1"},
        {"src/ui/Up.cpp", "#include \"scene/GameScene.h\"\n", "src/ui/Up.cpp:1"},
        {"src/ui/Shell.cpp", "#include \"app/Main.h\"\n", "src/ui/Shell.cpp:1"},
        {"src/scene/Up.cpp", "#include \"ui/Menu.h\"\n#include \"app/Main.h\"\n", "src/scene/Up.cpp:2"},
        // A back end is named by the composition roots alone, and its libraries by the back end.
        {"src/platform/display/Kit.cpp", "#include \"backends/sdl/Window.h\"\n", "src/platform/display/Kit.cpp:1"},
        {"src/pellix/Bad.cpp", "#include \"platform/Clock.h\"\n#include \"backends/sdl/Window.h\"\n",
         "src/pellix/Bad.cpp:2"},
        {"src/dorvak/client/Net.cpp", "#include \"backends/curl/Client.h\"\n", "src/dorvak/client/Net.cpp:1"},
        {"src/app/GameMain.cpp", "#include \"backends/sdl/Window.h\"\n", "src/app/GameMain.cpp:1"},
        {"src/platform/Sound.cpp", "#include <SDL_mixer.h>\n", "src/platform/Sound.cpp:1"},
        {"src/platform/display/Painter.cpp", "#include <SDL.h>\n", "src/platform/display/Painter.cpp:1"},
        {"src/platform/Http.cpp", "#include <curl/curl.h>\n", "src/platform/Http.cpp:1"},
        {"src/backends/sdl/Bad.cpp", "#include \"pellix/Root.h\"\n", "src/backends/sdl/Bad.cpp:1"},
    };
    for (const auto& c : cases) {
        // A new case needs a path that the base tree does not use: otherwise this replaces the
        // base file and the removal below deletes it for all later cases.
        write(c.file, c.text);
        // Exactly 1 is required, so a shell that cannot find the script, which exits with 127,
        // does not count as a detected violation.
        EXPECT_EQ(check(), 1) << c.file << "\n" << output;
        EXPECT_NE(output.find(c.reported), std::string::npos) << output;
        fs::remove(dir / c.file);
        // Passing again proves that the planted file alone caused the failure, and that the next
        // case starts from a good tree.
        EXPECT_EQ(check(), 0) << output;
    }
}
