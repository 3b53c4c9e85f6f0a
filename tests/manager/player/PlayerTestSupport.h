#pragma once
// The player services as GlobalValue::init wires them, on a virtual clock, with the in-memory
// blob store and a scripted SDK extension, over a small copy of the shipped data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameTestSupport.h"
#include "engine/model/MemoryStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/MobileUserData.h"
#include "logging/LogLines.h"
#include "manager/ArtDialogManager.h"
#include "manager/EnergyManager.h"
#include "manager/ExperimentManager.h"
#include "manager/ISyncManager.h"
#include "manager/LocalNotificationManager.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/RunningLevel.h"
#include "manager/SNManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StatsManager.h"
#include "objects/PlayerInfo.h"
#include "platform/ScriptedNativeExtension.h"
#include "qdk/Qdk.h"
#include "support/BlobFixtures.h"

namespace playertest {

using namespace pondaro;

// Region 1 holds levels 1 to 5; region 2 levels 6 to 17 (keys "10".."17" first, as shipped);
// region 3 levels 18 to 29.
inline std::string regionTable() {
    std::string t = R"({"1":{"nameKey":"$region_01_name")";
    for (int n = 1; n <= 5; ++n)
        t += ",\"" + std::to_string(n) + "\":{\"nameKey\":\"LEVEL_" + std::to_string(n) + "\"}";
    t += R"(},"2":{"nameKey":"$region_02_name")";
    for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 6, 7, 8, 9})
        t += ",\"" + std::to_string(n) + "\":{\"nameKey\":\"LEVEL_" + std::to_string(n) + "\"}";
    t += R"(},"3":{"nameKey":"$region_03_name")";
    for (int n = 18; n <= 29; ++n)
        t += ",\"" + std::to_string(n) + "\":{\"nameKey\":\"LEVEL_" + std::to_string(n) + "\"}";
    return t + "}}";
}

inline const char* shippedSettings() {
    return R"({"initPlayerInfo": {"initEnergy": 15, "initCash": 0, "initCoins": 0, "initBonusCoins": 1500, "initBonusCash": 15},
 "starBonusCoins": {"star_bonus_1": 50, "star_bonus_2": 100, "star_bonus_3": 150},
 "levelTotalNum": 317, "firstLoginSNRewardCash": 12, "firstLoginSNRewardCoin": 2000})";
}

// A level as the meta game reads it, without a board: running while it has a name.
struct FakeRunningLevel : RunningLevel {
    std::string name;
    int holes = 0;
    int shots = 0;
    bool running() const override { return !name.empty(); }
    std::string levelName() const override { return name; }
    int rackHoles() const override { return holes; }
    int bubbleCounter() const override { return shots; }
};

inline void runLevel(const std::string& name, int holes = 0, int shots = 0) {
    auto level = std::make_shared<FakeRunningLevel>();
    level->name = name;
    level->holes = holes;
    level->shots = shots;
    RunningLevel::set(level);
}

class PlayerTest : public testlog::WithLogLines<> {
public:
    void SetUp() override {
        gametest::resetAll();
        native = std::make_shared<platform::ScriptedNativeExtension>();
        auto n = native;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
        WithLogLines::SetUp();
    }
    void TearDown() override {
        WithLogLines::TearDown();
        gametest::resetAll();
    }

    // The data files, the configuration and the managers of GlobalValue::init.
    void start(const std::string& settings = shippedSettings(), const std::string& regions = regionTable(),
               const std::string& texts =
                   R"(<localization><item id="$firstReward" English="%1 cash and %2 coins"/></localization>)") {
        gametest::writeAppFile("data/region_levels.json", regions);
        gametest::writeAppFile("data/game_setting.json", settings);
        gametest::writeAppFile("data/loc_language.xml", texts);
        gametest::writeAppFile("data/registerInfo", "{}");
        config = std::make_shared<ConfigManager>();
        GlobalValue::configManager = config;
        config->load();
        loop().runUntil([&] { return config->completed() || !config->loadError().empty(); });
        ASSERT_TRUE(config->completed()) << config->loadError();
        GlobalValue::slotCD = 86400;
        GlobalValue::energyPerSend = 3;
        GlobalValue::init(nullptr);
        store = MemoryStorageHandler::install();
    }
    // A login with that stored blob (none: a new player) and the sample reply's experiments.
    void login(const std::string& mode, const std::string& qid, const nlohmann::ordered_json& blob = nullptr,
               const nlohmann::json& reply = nlohmann::json::object()) {
        if (!blob.is_null()) store->storeCopy(qid, "mobileuser", blob);
        ASSERT_EQ(OfflineLogin::applyReply(reply), "");
        bool done = false;
        OfflineLogin::login(mode, qid, [&] { done = true; });
        loop().runUntil([&] { return done; });
        ASSERT_TRUE(done);
    }
    // Every answer of the store and every posted step, without moving time.
    void settle() { loop().drain(); }

    platform::MainLoop& loop() { return platform::MainLoop::instance(); }
    PlayerProManager& ppm() { return *GlobalValue::playerProManager; }
    PlayerInfo& info() { return *GlobalValue::playerProManager->playerInfo(); }
    EnergyManager& energy() { return *GlobalValue::energyManager; }
    std::shared_ptr<MobileUserData> blob() { return ModelManager::loggedInUserBlob(); }
    nlohmann::ordered_json stored() { return store->stored(GlobalEngine::qid, "mobileuser"); }
    // Native calls to the SDK whose call name (the first argument of the generic entry) is name.
    std::vector<platform::ScriptedNativeExtension::Call> calls(const std::string& name) const {
        std::vector<platform::ScriptedNativeExtension::Call> out;
        for (const auto& c : native->calls) {
            std::string n = c.name;
            if (n == qdk::Qdk::NATIVE && !c.args.empty() && c.args[0].is_string()) n = c.args[0].get<std::string>();
            if (n == name) out.push_back(c);
        }
        return out;
    }
    int64_t nowSeconds() const { return EnergyManager::nowSeconds(); }

    std::shared_ptr<platform::ScriptedNativeExtension> native;
    // The log as the player tests name it.
    std::shared_ptr<testlog::LogLines>& capture = logs;
    std::shared_ptr<ConfigManager> config;
    std::shared_ptr<MemoryStorageHandler> store;
};

using testsupport::blobWith;

// n reached levels, each {isLocked false, highScore, stars}.
inline nlohmann::ordered_json levels(std::vector<int> stars, int score = 1000) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (int s : stars) a.push_back({{"isLocked", false}, {"highScore", score}, {"stars", s}});
    return a;
}

} // namespace playertest
