// The two heavy moves of the player profile: the copy of a whole profile into the user blob on
// every "updateproperty", and building a profile from a user blob that holds every level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/GlobalEngine.h"
#include "engine/model/MemoryStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "objects/RegionObject.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/Storage.h"
#include "qdk/Qdk.h"

namespace fs = std::filesystem;
using namespace pondaro;

namespace {

// Takes a path relative to the source root and throws if it cannot be opened, so the set-up stops
// there instead of going on with an empty text.
std::string slurp(const std::string& path) {
    std::ifstream f(std::string(PONDARO_SOURCE_DIR) + "/" + path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The services over the shipped data, logged in with a blob that reaches every level.
class Services {
public:
    // The order matters: globals are reset first, then the loop gets its virtual clock, the files
    // are in place before the configuration loads, and the blob and the reply are in place before
    // the login that uses them.
    Services() {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        platform::MainLoop::resetForTests(std::make_shared<platform::VirtualClock>());
        // A random suffix keeps runs at the same time out of each other's folder.
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("bench-profile-" + std::to_string(rd()));
        fs::create_directories(dir_ / "app" / "data");
        platform::Storage::setStorageDir((dir_ / "storage").string());
        platform::Storage::setApplicationDir((dir_ / "app").string());
        write("data/game_setting.json", slurp("content/data/game_setting.json"));
        write("data/region_levels.json", slurp("content/data/region_levels.json"));
        write("data/registerInfo", "{}");
        write("data/loc_language.xml", "<localization/>");
        auto native = std::make_shared<platform::ScriptedNativeExtension>();
        // The factory holds the shared pointer by value, so the extension outlives this
        // constructor and each call returns the same one.
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [native] { return native; });
        auto config = std::make_shared<ConfigManager>();
        GlobalValue::configManager = config;
        config->load();
        // The wait ends on success or on a load error; the check after it tells the two apart.
        platform::MainLoop::instance().runUntil([&] { return config->completed() || !config->loadError().empty(); });
        if (!config->completed()) throw std::runtime_error(config->loadError());
        GlobalValue::init(nullptr);
        store_ = MemoryStorageHandler::install();
        // A hundred unlocked levels with scores 30000 to 30099 and stars cycling 1, 2, 3: i = 4
        // gives 1 + 4 % 3 = 2.
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (int i = 0; i < 100; ++i)
            levels.push_back({{"isLocked", false}, {"highScore", 30000 + i}, {"stars", 1 + i % 3}});
        // Stored under "100", the same id the login below passes.
        store_->storeCopy(
            "100", "mobileuser",
            {{"hasUpdateData", true},
             {"energy", 9},
             {"cash", 40},
             {"bonusCash", 15},
             {"coins", 3000},
             {"bonusCoin", 1500},
             {"refillEnergyStartTime", 1767225600},
             {"levelsInfo", levels},
             {"powerUps", {{{"name", "AddFriends"}, {"value", 2}}, {{"name", "ScrollPeak"}, {"value", 1}}}},
             {"deliveryIds", {"T1#0", "T2#0", "T3#1"}}});
        OfflineLogin::applyReply(nlohmann::json::parse(slurp("server/runtime_data.json")));
        // The callback sets this local by reference, so the loop is run here, while it is still in
        // scope, until the login reports back.
        bool done = false;
        OfflineLogin::login("1", "100", [&] { done = true; });
        platform::MainLoop::instance().runUntil([&] { return done; });
        if (!done || !GlobalValue::playerProManager->initialized()) throw std::runtime_error("no profile");
    }
    // Resets the globals before deleting the folder they were pointed at. The error_code overload
    // keeps a failed delete from throwing out of the destructor.
    ~Services() {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::shared_ptr<MobileUserData> blob() const { return ModelManager::loggedInUserBlob(); }

private:
    // Creates no folders: the target must lie in one the constructor has made. The temporary
    // stream closes at the end of the statement, so the content is written out before the
    // configuration is loaded.
    void write(const std::string& relative, const std::string& content) {
        std::ofstream(dir_ / "app" / relative, std::ios::binary) << content;
    }
    fs::path dir_;
    std::shared_ptr<MemoryStorageHandler> store_;
};

// The fixture is built before the loop and stays out of the timing. It must stay alive throughout,
// since its destructor resets the globals the manager is reached through.
void BM_ProfileIntoBlobOnUpdate(benchmark::State& state) {
    Services services;
    auto& ppm = *GlobalValue::playerProManager;
    for (auto _ : state) {
        ppm.dispatchUpdate();
        // The blob is looked up again on each pass, so that small lookup is part of the measured
        // time.
        benchmark::DoNotOptimize(services.blob()->levelsInfo().size());
    }
}
BENCHMARK(BM_ProfileIntoBlobOnUpdate)->Unit(benchmark::kMicrosecond);

void BM_ProfileFromFullBlob(benchmark::State& state) {
    Services services;
    auto& ppm = *GlobalValue::playerProManager;
    // Fetched once, so each pass rebuilds the same manager from the same blob and the lookup is
    // not timed.
    auto blob = services.blob();
    for (auto _ : state) {
        ppm.fetchPlayerInfoData(blob);
        benchmark::DoNotOptimize(ppm.myRegionData().size());
    }
}
BENCHMARK(BM_ProfileFromFullBlob)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
