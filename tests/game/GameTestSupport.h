/*
 * Lets a level test run without the real services: a test fills the double's maps before the level
 * asks, and reads its vectors afterwards to see what was played, asked or reported. LevelTest
 * resets the globals first and installs the double second, so a derived fixture has to run this
 * SetUp before its own work. The free functions build level data in the shape the double hands
 * out.
 */
#pragma once
// Shared set-up of the level tests: every registry back to its start, a virtual clock, and a
// level-services double that serves the level files and records the analytics.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/components/GameUtil.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "pellix/debug/Debug.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/ResetList.h"

namespace gametest {

// The maps and bestScore are input, the vectors are the record in call order. An id that was not
// filled in gives null, empty text, the caller's default or variant 0, so a test sets just what it
// cares about.
struct FakeLevelServices : pondaro::LevelServices {
    std::map<std::string, nlohmann::json> resources;
    std::map<std::string, std::string> paths;
    std::map<std::string, double> numbers;
    std::map<std::string, int> variants;
    std::vector<std::string> experimentsAsked;
    std::vector<std::pair<std::string, nlohmann::json>> statsCalls;
    std::vector<bool> statsSwitches;
    std::vector<std::string> sounds;
    unsigned bestScore = 0;

    nlohmann::json jsonResource(const std::string& id) override {
        auto it = resources.find(id);
        return it == resources.end() ? nlohmann::json() : it->second;
    }
    std::string resourcePath(const std::string& id) override {
        auto it = paths.find(id);
        return it == paths.end() ? std::string() : it->second;
    }
    // The file name is ignored: the same key asked from two files gets the same number.
    double getNumber(const std::string& file, const std::string& key, double def) override {
        auto it = numbers.find(key);
        return it == numbers.end() ? def : it->second;
    }
    int experimentVariant(const std::string& name) override {
        experimentsAsked.push_back(name);
        auto it = variants.find(name);
        return it == variants.end() ? 0 : it->second;
    }
    void playSound(const std::string& id) override { sounds.push_back(id); }
    unsigned selectedLevelBestScore() override { return bestScore; }
    void stats(const std::string& call, const nlohmann::json& args) override { statsCalls.emplace_back(call, args); }
    void statsEnabled(bool enabled) override { statsSwitches.push_back(enabled); }

    // Searches from the back, so the latest call wins, and gives nullptr if there was none. The
    // pointer leads into statsCalls; a further stats() call may move the storage, so read it at
    // once.
    const nlohmann::json* lastCall(const std::string& call) const {
        for (auto it = statsCalls.rbegin(); it != statsCalls.rend(); ++it)
            if (it->first == call) return &it->second;
        return nullptr;
    }
};

// Every registry of the game and the layers below, the main loop on a virtual clock.
inline void resetAll() {
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    platform::MainLoop::resetForTests(std::make_shared<platform::VirtualClock>());
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        services = std::make_shared<FakeLevelServices>();
        pondaro::LevelServices::set(services);
    }
    void TearDown() override { resetAll(); }

    platform::VirtualClock& clock() {
        // The cast holds because resetAll() installs a VirtualClock. Each reset brings a new one,
        // so do not keep the reference across resets.
        return static_cast<platform::VirtualClock&>(platform::MainLoop::instance().clock());
    }

    std::shared_ptr<FakeLevelServices> services;
};

// A level record with the given rack rows (11 words each).
inline nlohmann::json levelRecord(int number, std::vector<std::vector<std::string>> rows, int shots = 19,
                                  const std::string& hopper = "") {
    nlohmann::json r = {{"name", "LEVEL_" + std::to_string(number)},
                        {"numBallsPerRound", shots},
                        {"numBirds", 0},
                        {"star_values", {23000, 28000, 33000}},
                        {"rackData", rows}};
    // Without a hopper the key is left out altogether, not stored as empty text.
    if (!hopper.empty()) r["hopperName"] = hopper;
    return r;
}

inline std::vector<std::string> row(const std::string& word) { return std::vector<std::string>(11, word); }

// Binary mode keeps line endings as they are. A file that cannot be opened reads as empty text.
inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace gametest
