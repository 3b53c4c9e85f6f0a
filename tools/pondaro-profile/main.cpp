// pondaro-profile: runs the player services as GlobalValue::init wires them, headless on the
// virtual clock with the user blob in memory, from a file of steps, and prints after each step
// the wallet, energy, stocks, map, saved blob and analytics calls. See docs/pondaro-profile.md.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GlobalEngine.h"
#include "app/GlobalValue.h"
#include "engine/model/MemoryStorageHandler.h"
#include "engine/model/ModelManager.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/OfflineLogin.h"
#include "manager/PlayerProManager.h"
#include "manager/SlotMachineManager.h"
#include "manager/StatsManager.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/Random.h"
#include "platform/ResetList.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/Storage.h"
#include "qdk/Qdk.h"
#include "scene/CommonScene.h"

namespace fs = std::filesystem;
using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

const char* USAGE =
    "usage: pondaro-profile STEPS [--settings FILE] [--regions FILE] [--reply FILE] [--quiet]\n"
    "  defaults: content/data/game_setting.json, content/data/region_levels.json, server/runtime_data.json\n";

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readText(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BadInput("cannot read the " + what + " " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json parseJson(const std::string& text, const std::string& where) {
    Json v = Json::parse(text, nullptr, false, true);
    if (v.is_discarded()) throw BadInput(where + ": not JSON");
    return v;
}

int64_t parseInt(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        throw BadInput(where + ": \"" + s + "\" is not a whole number");
    }
}

double parseNumber(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        throw BadInput(where + ": \"" + s + "\" is not a number");
    }
}

// "600", "600s", "10m", "2h", "1d" as milliseconds.
int64_t parseDuration(const std::string& s, const std::string& where) {
    if (s.empty()) throw BadInput(where + ": a duration is missing");
    int64_t unit = 1000;
    std::string digits = s;
    switch (s.back()) {
    case 's': digits.pop_back(); break;
    case 'm': unit = 60000, digits.pop_back(); break;
    case 'h': unit = 3600000, digits.pop_back(); break;
    case 'd': unit = 86400000, digits.pop_back(); break;
    default: break;
    }
    return parseInt(digits, where) * unit;
}

class Runner {
public:
    Runner(std::string settings, std::string regions, Json reply, bool quiet)
        : settings_(std::move(settings)), regions_(std::move(regions)), reply_(std::move(reply)), quiet_(quiet) {}

    int run(const std::string& stepsPath) {
        std::string text = readText(stepsPath, "step file");
        std::vector<std::pair<int, std::string>> steps;
        std::istringstream lines(text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            size_t first = line.find_first_not_of(" \t");
            // Blank lines and lines starting with '#' are comments.
            if (first == std::string::npos || line[first] == '#') continue;
            steps.emplace_back(n, line.substr(first));
        }
        int failures = 0;
        try {
            start();
            for (const auto& [n, step] : steps) {
                const std::string where = stepsPath + ":" + std::to_string(n);
                bool ok = apply(step, where);
                loop().drain();
                if (!ok) ++failures;
                // An expectation prints only when it fails.
                bool check = step.rfind("expect", 0) == 0;
                if ((!quiet_ && !check) || !ok) print(n, step);
            }
        } catch (...) {
            stop();
            throw;
        }
        stop();
        if (failures) std::cout << failures << " expectation(s) failed\n";
        return failures ? 1 : 0;
    }

private:
    platform::MainLoop& loop() { return platform::MainLoop::instance(); }

    void start() {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        clock_ = std::make_shared<platform::VirtualClock>();
        origin_ = 1767225600000LL;
        platform::MainLoop::resetForTests(clock_);
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("pondaro-profile-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_ / "app" / "data");
        platform::Storage::setStorageDir((dir_ / "storage").string());
        platform::Storage::setApplicationDir((dir_ / "app").string());
        write("data/game_setting.json", settings_);
        write("data/region_levels.json", regions_);
        write("data/registerInfo", "{}");
        write("data/loc_language.xml", "<localization/>");
        native_ = std::make_shared<platform::ScriptedNativeExtension>();
        auto n = native_;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
        config_ = std::make_shared<ConfigManager>();
        GlobalValue::configManager = config_;
        config_->load();
        loop().runUntil([&] { return config_->completed() || !config_->loadError().empty(); });
        if (!config_->completed()) throw BadInput("the data files: " + config_->loadError());
        GlobalValue::slotCD = 86400;
        GlobalValue::askEnergyCD = 64800;
        GlobalValue::energyPerSend = 3;
        GlobalValue::qAppLiveId = "pondaro";
        try {
            GlobalValue::init(nullptr);
        } catch (const std::exception& e) {
            throw BadInput(e.what());
        }
        store_ = MemoryStorageHandler::install();
    }

    void stop() {
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void write(const std::string& relative, const std::string& content) {
        std::ofstream(dir_ / "app" / relative, std::ios::binary) << content;
    }

    static std::vector<std::string> words(const std::string& step) {
        std::vector<std::string> out;
        std::istringstream in(step);
        std::string w;
        while (in >> w) out.push_back(w);
        return out;
    }
    // The rest of the line after the first n words (a JSON argument).
    static std::string after(const std::string& step, size_t n) {
        size_t pos = 0;
        for (size_t i = 0; i < n; ++i) {
            pos = step.find_first_not_of(" \t", pos);
            pos = step.find_first_of(" \t", pos);
            if (pos == std::string::npos) return "";
        }
        size_t first = step.find_first_not_of(" \t", pos);
        return first == std::string::npos ? "" : step.substr(first);
    }

    PlayerProManager& ppm() { return *GlobalValue::playerProManager; }
    bool built() { return ppm().initialized() && ppm().playerInfo(); }
    void needProfile(const std::string& where) {
        if (!built()) throw BadInput(where + ": no profile yet (log in first)");
    }
    static void argc(const std::vector<std::string>& w, size_t n, const std::string& where) {
        if (w.size() != n) throw BadInput(where + ": \"" + w[0] + "\" takes " + std::to_string(n - 1) + " argument(s)");
    }
    static bool isCash(const std::string& s, const std::string& where) {
        if (s == "cash") return true;
        if (s == "coins") return false;
        throw BadInput(where + ": \"" + s + "\" is neither cash nor coins");
    }

    // One step; false when it was an expectation that failed.
    bool apply(const std::string& step, const std::string& where) {
        auto w = words(step);
        const std::string& op = w[0];
        if (op != "expect") note_.clear();
        if (op == "login") {
            argc(w, 3, where);
            if (w[1] != "1" && w[1] != "24")
                throw BadInput(where + ": the mode is 1 (social network) or 24 (anonymous)");
            if (std::string e = OfflineLogin::applyReply(reply_); !e.empty()) throw BadInput(where + ": " + e);
            bool done = false;
            OfflineLogin::login(w[1], w[2], [&] { done = true; });
            loop().runUntil([&] { return done; });
            if (!done) throw BadInput(where + ": the login did not complete");
        } else if (op == "server") {
            std::string qid = w.size() > 1 ? w[1] : "";
            Json blob = parseJson(after(step, 2), where);
            if (qid.empty() || !blob.is_object()) throw BadInput(where + ": server QID {blob}");
            store_->storeCopy(qid, "mobileuser", blob);
        } else if (op == "grant" || op == "spend") {
            argc(w, 4, where);
            needProfile(where);
            bool cash = isCash(w[1], where);
            double n = parseNumber(w[2], where);
            bool ok = op == "grant" ? (cash ? ppm().grantCash(n, w[3]) : ppm().grantCoins(n, w[3]))
                                    : (cash ? ppm().spendCashIfPossible(n, w[3]) : ppm().spendCoinIfPossible(n, w[3]));
            note_ = ok ? "done" : "refused";
        } else if (op == "buy") {
            argc(w, 5, where);
            needProfile(where);
            bool cash = isCash(w[1], where);
            DeliveryId id{w[3], int(parseInt(w[4], where))};
            bool ok = cash ? ppm().buyCash(parseNumber(w[2], where), id) : ppm().buyCoins(parseNumber(w[2], where), id);
            note_ = ok ? "delivered" : "refused";
        } else if (op == "win") {
            argc(w, 5, where);
            needProfile(where);
            int r = int(parseInt(w[1], where)), l = int(parseInt(w[2], where));
            const auto& map = ppm().myRegionData();
            if (r < 1 || size_t(r) > map.size() || l < 1 || size_t(l) > map[size_t(r) - 1]->levelVect.size())
                throw BadInput(where + ": the map has no level " + w[1] + "/" + w[2]);
            CommonScene::selectRegionObj = map[size_t(r) - 1];
            CommonScene::selectLevelObj = map[size_t(r) - 1]->levelVect[size_t(l) - 1];
            ppm().onWinGame(int(parseInt(w[3], where)), int(parseInt(w[4], where)));
        } else if (op == "play") {
            argc(w, 1, where);
            needProfile(where);
            note_ = GlobalValue::energyManager->startLevel() ? "started" : "out of energy";
        } else if (op == "energy") {
            if (w.size() < 2) throw BadInput(where + ": energy spend N | buy N | friend | won");
            needProfile(where);
            auto& em = *GlobalValue::energyManager;
            if (w[1] == "spend" && w.size() == 3)
                note_ = em.spendEnergy(int(parseInt(w[2], where))) ? "done" : "refused";
            else if (w[1] == "buy" && w.size() == 3)
                em.energyPurchased(int(parseInt(w[2], where)));
            else if (w[1] == "friend" && w.size() == 2)
                em.receiveFriendEnergy();
            else if (w[1] == "won" && w.size() == 2)
                em.levelWon();
            else
                throw BadInput(where + ": energy spend N | buy N | friend | won");
        } else if (op == "spin") {
            if (w.size() < 2 || w.size() > 3) throw BadInput(where + ": spin KIND [R]");
            needProfile(where);
            spin(w, where);
        } else if (op == "friends") {
            needProfile(where);
            Json friends = parseJson(after(step, 1), where);
            if (!friends.is_object()) throw BadInput(where + ": friends {qid: friend}");
            ppm().setPlayerSNFriend(friends);
        } else if (op == "activate") {
            platform::AppEvents::instance().activate();
        } else if (op == "deactivate") {
            platform::AppEvents::instance().deactivate();
        } else if (op == "advance") {
            argc(w, 2, where);
            int64_t ms = parseDuration(w[1], where);
            if (ms < 0) throw BadInput(where + ": time only moves forward; use \"clock\" to set the wall clock back");
            loop().advance(ms);
        } else if (op == "clock") {
            argc(w, 2, where);
            origin_ += parseDuration(w[1], where);
            clock_->setWallOrigin(origin_);
        } else if (op == "conflict") {
            Json changes = w.size() > 1 ? parseJson(after(step, 1), where) : Json::object();
            if (!changes.is_object()) throw BadInput(where + ": conflict [{changes}]");
            store_->answerNextSaveWith409([changes](Json& stored, const Json&) {
                for (auto it = changes.begin(); it != changes.end(); ++it) stored[it.key()] = it.value();
            });
        } else if (op == "lost") {
            store_->answerNextSaveWith409([](Json& stored, const Json& sent) { stored = sent; });
        } else if (op == "offline") {
            store_->answerNextSaveWithCode1();
        } else if (op == "save") {
            ModelManager::instance().saveBlobsNow();
        } else if (op == "seed") {
            argc(w, 2, where);
            platform::Random::seed(uint64_t(parseInt(w[1], where)));
        } else if (op == "expect") {
            if (w.size() < 3) throw BadInput(where + ": expect KEY VALUE");
            return expect(w[1], after(step, 2), where);
        } else {
            throw BadInput(where + ": unknown step \"" + op + "\"");
        }
        return true;
    }

    void spin(const std::vector<std::string>& w, const std::string& where) {
        auto& slot = *GlobalValue::slotMachineManager;
        const std::string& kind = w[1];
        if (kind != SlotMachineManager::NORMAL_SPIN_FREE && kind != SlotMachineManager::NORMAL_SPIN_PAY &&
            kind != SlotMachineManager::MEGA_SPIN_PAY)
            throw BadInput(where + ": the spin kinds are NormalSpinFreeSpin, NormalSpinPaySpin, MegaSpinPaySpin");
        if (kind == SlotMachineManager::NORMAL_SPIN_FREE) {
            if (!slot.freeSpinAvailable()) {
                note_ = "no free spin";
                return;
            }
            ppm().setLastSlotTime(EnergyManager::nowSeconds());
        } else {
            double cost = kind == SlotMachineManager::MEGA_SPIN_PAY ? slot.getMegaSpinCost() : slot.getNormalSpinCost();
            if (!ppm().spendCashIfPossible(cost, "slots")) {
                note_ = "not enough cash";
                return;
            }
        }
        nlohmann::json row = w.size() == 3 ? slot.spinWith(kind, parseNumber(w[2], where)) : slot.spin(kind);
        if (row.is_null()) {
            note_ = "no win";
            return;
        }
        int times = kind == SlotMachineManager::MEGA_SPIN_PAY ? SlotMachineManager::MEGA_SPIN_REWARD_MULTIPLE : 1;
        auto amount = [&](const char* key) {
            return row.contains(key) && row[key].is_number() ? row[key].get<double>() * times : 0.0;
        };
        double coins = amount("Coin");
        int energy = int(amount("Energy"));
        int room = GlobalValue::MAX_ENERGY - GlobalValue::energyManager->myEnergy();
        if (energy > room) {
            coins += double(energy - room) * SlotMachineManager::ENERGY_TO_COINS;
            energy = room;
        }
        ppm().spinReward(amount("Cash"), coins, energy);
        note_ = "won row " + row["Id"].dump();
    }

    Json value(const std::string& key, const std::string& where) {
        if (key.rfind("stored.", 0) == 0) {
            Json s = store_->stored(GlobalEngine::qid, "mobileuser");
            std::string field = key.substr(7);
            return s.is_object() && s.contains(field) ? s[field] : Json();
        }
        if (key == "note") return note_;
        if (key == "queue") return StatsManager::queue().size();
        if (key == "sent") return trackCalls().size();
        if (key == "reminders") return native_calls("localnotifications_queueLocalNotification");
        if (key == "saves") return store_->savesStored();
        needProfile(where);
        auto& info = *ppm().playerInfo();
        if (key == "cash") return info.myCash();
        if (key == "bonusCash") return info.myBonusCash();
        if (key == "coins") return info.myCoins();
        if (key == "bonusCoins") return info.myBonusCoins();
        if (key == "totalCash") return ppm().myCash();
        if (key == "totalCoins") return ppm().myCoins();
        if (key == "energy") return info.myEnergy();
        if (key == "unlockRegion") return ppm().unlockRegionIndex();
        if (key == "maxLevel") return ppm().maxUnlockedLevelName();
        if (key == "freeSpin") return GlobalValue::slotMachineManager->freeSpinAvailable();
        if (key == "refillStart") return ppm().refillEnergyStartTime();
        if (key == "lastSlotTime") return ppm().lastSlotTime();
        if (key == "hasLoggedSN") return GlobalValue::hasLoggedSN;
        throw BadInput(where + ": unknown value \"" + key + "\"");
    }

    bool expect(const std::string& key, const std::string& wanted, const std::string& where) {
        Json want = Json::parse(wanted, nullptr, false);
        if (want.is_discarded()) want = wanted;
        Json got = value(key, where);
        bool same = got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>());
        if (!same) std::cout << where << ": expected " << key << " " << want.dump() << ", got " << got.dump() << "\n";
        return same;
    }

    size_t native_calls(const std::string& name) const {
        size_t n = 0;
        for (const auto& c : native_->calls) n += c.name == name;
        return n;
    }

    std::vector<std::string> trackCalls() const {
        std::vector<std::string> out;
        for (const auto& c : native_->calls) {
            if (c.name != qdk::Qdk::NATIVE || c.args.empty() || !c.args[0].is_string()) continue;
            std::string line = c.args[0].get<std::string>();
            for (size_t i = 1; i < c.args.size(); ++i)
                line += " " + (c.args[i].is_string() ? c.args[i].get<std::string>() : c.args[i].dump());
            out.push_back(line);
        }
        return out;
    }

    void print(int n, const std::string& step) {
        std::cout << "== " << n << ": " << step << (note_.empty() ? "" : "  (" + note_ + ")") << "\n";
        if (built()) {
            auto& info = *ppm().playerInfo();
            std::cout << "wallet: cash " << info.myCash() << "+" << info.myBonusCash() << " coins " << info.myCoins()
                      << "+" << info.myBonusCoins() << "\n";
            auto& em = *GlobalValue::energyManager;
            std::cout << "energy: " << em.myEnergy() << " (refill start " << ppm().refillEnergyStartTime() << ", timer "
                      << (em.timerRunning() ? "on" : "off") << ", cost " << em.energyRefillAmount() << ", period "
                      << em.energyRefillPeriod() << " s)\n";
            std::cout << "stocks: AddFriends " << ppm().myPowerupAddFriends() << " ExtendedGuide "
                      << ppm().myPowerupExtendedGuide() << " ExtraBubbles " << ppm().myPowerupExtraBubbles()
                      << " ScrollPeak " << ppm().myPowerupScrollPeak() << "\n";
            int open = 0, stars = 0;
            for (const auto& r : ppm().myRegionData())
                for (const auto& l : r->levelVect) {
                    open += !l->locked;
                    stars += l->starNum;
                }
            std::cout << "map: " << ppm().myRegionData().size() << " regions, highest unlocked region "
                      << ppm().unlockRegionIndex() << ", highest level " << ppm().maxUnlockedLevelName() << ", " << open
                      << " levels open, " << stars << " stars\n";
        } else {
            std::cout << "profile: none\n";
        }
        Json saved = store_->stored(GlobalEngine::qid, "mobileuser");
        std::cout << "saved: " << (saved.is_null() ? std::string("none") : saved.dump()) << "\n";
        auto calls = trackCalls();
        for (size_t i = printedCalls_; i < calls.size(); ++i) std::cout << "analytics: " << calls[i] << "\n";
        printedCalls_ = calls.size();
        size_t reminders = native_calls("localnotifications_queueLocalNotification");
        if (reminders != printedReminders_)
            std::cout << "reminders scheduled: " << reminders - printedReminders_ << "\n";
        printedReminders_ = reminders;
    }

    std::string settings_, regions_;
    Json reply_;
    bool quiet_;
    fs::path dir_;
    std::shared_ptr<platform::VirtualClock> clock_;
    int64_t origin_ = 0;
    std::shared_ptr<platform::ScriptedNativeExtension> native_;
    std::shared_ptr<ConfigManager> config_;
    std::shared_ptr<MemoryStorageHandler> store_;
    std::string note_;
    size_t printedCalls_ = 0;
    size_t printedReminders_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string steps, settings = "content/data/game_setting.json", regions = "content/data/region_levels.json",
                       reply = "server/runtime_data.json";
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (args[i] == "--settings"                         ? !value(settings)
            : args[i] == "--regions"                        ? !value(regions)
            : args[i] == "--reply"                          ? !value(reply)
            : args[i] == "--quiet"                          ? (quiet = true, false)
            : args[i] == "--help"                           ? (std::cout << USAGE, std::exit(0), false)
            : !steps.empty() || args[i].rfind("--", 0) == 0 ? true
                                                            : (steps = args[i], false)) {
            std::cerr << USAGE;
            return 2;
        }
    }
    if (steps.empty()) {
        std::cerr << USAGE;
        return 2;
    }
    try {
        Json replyJson = parseJson(readText(reply, "login reply"), reply);
        Runner runner(readText(settings, "game settings"), readText(regions, "region table"), replyJson, quiet);
        return runner.run(steps);
    } catch (const BadInput& e) {
        std::cerr << "pondaro-profile: " << e.what() << "\n";
        return 2;
    }
}
