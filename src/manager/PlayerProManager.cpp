#include "manager/PlayerProManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>

#include "app/GameMain.h"
#include "app/GlobalEngine.h"
#include "app/GlobalValue.h"
#include "app/events/ApplicationEvents.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "game/models/FriendBubble.h"
#include "game/models/FriendInfo.h"
#include "game/models/LevelInfo.h"
#include "game/models/MobileUserData.h"
#include "game/models/PowerUp.h"
#include "game/models/Promotion.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/LeaderboardManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/ErrorManager.h"
#include "manager/GameSoundManager.h"
#include "manager/ISyncManager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/SNManager.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "pellix/debug/Debug.h"
#include "pellix/scene/SwitchSceneEvent.h"
#include "platform/ScriptValue.h"
#include "scene/CommonScene.h"
#include "ui/CashCoinMenu.h"
#include "ui/PromotionMenu.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PlayerProManager>();
    return logger;
}

const std::string REGION_TABLE_FILE = "data/region_levels.json";
// Where a friend's public picture is served when the friend object brings none.
const std::string PICTURE_HOST = "https://graph.kinloop.com";

void logError(const std::string& message) {
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(message);
    else
        log()->error(message);
}

bool mode(const char* m) { return GlobalValue::snManager && GlobalValue::snManager->curMode == m; }

ConfigManager* config() { return GlobalValue::configManager.get(); }

double settingNumber(const std::string& key, double fallback) {
    return config() ? config()->getNumber(ConfigManager::GAME_SETTING_FILE, key, fallback) : fallback;
}

int32_t clampInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A whole, finite, non-negative amount from the server or a caller; nullopt refuses it.
std::optional<int64_t> wholeAmount(double amount) {
    if (!std::isfinite(amount) || amount < 0) return std::nullopt;
    return static_cast<int64_t>(std::min(amount, 4.0e9));
}

// The level number of a level name ("LEVEL_12" -> 12); 0 when it has none.
int levelNumber(const std::string& name) {
    return platform::script::toInt32(platform::script::toNumber(CommonScene::transformLevelName(name)));
}

int jsonInt(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) return 0;
    auto it = o.find(key);
    if (it == o.end()) return 0;
    return platform::script::toInt32(platform::script::toNumber(*it));
}

// A blob value that must not be negative: logged and read as 0.
int32_t notNegative(int32_t v, const char* field) {
    if (v >= 0) return v;
    logError(std::string("Negative ") + field + " in the user blob, read as 0: " + std::to_string(v));
    return 0;
}

bool digitsOnly(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Every level the region table names, past the level limit too (the server may raise it).
size_t regionTableLevels(const nlohmann::json* table) {
    size_t n = 0;
    if (!table || !table->is_object()) return n;
    for (auto r = table->begin(); r != table->end(); ++r) {
        if (!digitsOnly(r.key()) || !r->is_object()) continue;
        for (auto it = r->begin(); it != r->end(); ++it)
            if (digitsOnly(it.key())) ++n;
    }
    return n;
}

} // namespace

PlayerProManager::PlayerProManager() : _em(std::make_unique<pellix::EventManager>()) {
    if (auto* main = GameMain::instanceOrNull()) {
        _em->addEventListener(main, pellix::SwitchSceneEvent::SCENE_SWITCH, [this](platform::Event& e) {
            auto* s = dynamic_cast<pellix::SwitchSceneEvent*>(&e);
            onSceneSwitch(s ? s->toScene : std::string());
        });
    }
    if (config()) {
        starBonusCoins_ = config()->getObject(ConfigManager::GAME_SETTING_FILE, "starBonusCoins");
        // Every profile needs region 1 with a level: without it no game can start.
        std::string problem = checkRegionTable(config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE));
        if (problem.empty()) {
            auto map = configRegionLevelData();
            if (map.empty() || map.front()->regionIndex != 1 || map.front()->levelVect.empty())
                problem = "region 1 has no level within the level limit";
        }
        if (!problem.empty()) throw std::runtime_error(REGION_TABLE_FILE + ": " + problem);
        MobileUserData::setLevelCapacity(regionTableLevels(config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE)));
    }
    if constexpr (pellix::Debug::cheatCodesEnabled()) {
        pellix::Debug::registCheatCode("add coin", [this] { addCoin(10000); });
        pellix::Debug::registCheatCode("add cash", [this] { addCash(10000); });
        pellix::Debug::registCheatCode("add energy", [this] { addEnergy(GlobalValue::MAX_ENERGY); });
        pellix::Debug::registCheatCode("unlock all", [this] { unlockAllLevels(); });
        pellix::Debug::registCheatCode("unlock next", [this] { unlockNextLevelCheat(); });
        pellix::Debug::registCheatCode("energy 0", [this] {
            if (GlobalValue::energyManager)
                GlobalValue::energyManager->spendEnergy(GlobalValue::energyManager->myEnergy());
        });
        pellix::Debug::registCheatCode("coin 0", [this] {
            if (!_playerInfo) return;
            _playerInfo->setMyCoins(0);
            _playerInfo->setMyBonusCoins(0);
            dispatchUpdate();
        });
        pellix::Debug::registCheatCode("cash 0", [this] {
            if (!_playerInfo) return;
            _playerInfo->setMyCash(0);
            _playerInfo->setMyBonusCash(0);
            dispatchUpdate();
        });
        pellix::Debug::registCheatCode("bff", [this] { setBFFFull(true); });
    }
}

PlayerProManager::~PlayerProManager() { dispose(); }

void PlayerProManager::onSceneSwitch(const std::string& toScene) {
    bool wasInPlay = inGamePlay_;
    setInGamePlay(toScene == GameMain::GAME_SCENE);
    // A level left without its end report (the quit confirmation) must not keep analytics off.
    if (wasInPlay && !inGamePlay_) StatsManager::enable();
}

void PlayerProManager::setInGamePlay(bool inPlay) {
    if (inPlay == inGamePlay_) return;
    inGamePlay_ = inPlay;
    dispatchEventWith(IN_GAME_PLAY, false, nlohmann::json{{"inPlay", inPlay}});
}

void PlayerProManager::dispatchUpdate() {
    PlayerProEvent e(PlayerProEvent::UPDATE);
    dispatchEvent(e);
}

void PlayerProManager::dispose() {
    if (_em) _em->dispose();
    if (_playerInfo) _playerInfo->dispose();
    _playerInfo.reset();
    starBonusCoins_ = nullptr;
}

// --- Building -------------------------------------------------------------------------------

std::string PlayerProManager::checkRegionTable(const nlohmann::json* table) {
    if (!table || !table->is_object()) return "the region table is missing or not an object";
    // Regions and their levels by number, each with an optional "nameKey" text: anything else
    // (a number in place of a record, a key that is no number) is a damaged table, named here.
    auto nameKeyFault = [](const nlohmann::json& record, const std::string& where) -> std::string {
        auto n = record.find("nameKey");
        if (n != record.end() && !n->is_string()) return where + ": \"nameKey\" is not a text";
        return "";
    };
    for (auto r = table->begin(); r != table->end(); ++r) {
        const std::string region = "region \"" + r.key() + "\"";
        if (!digitsOnly(r.key()) || r.key().size() >= 10) return region + " is not a region number";
        if (!r->is_object()) return region + " is not an object";
        if (auto f = nameKeyFault(*r, region); !f.empty()) return f;
        for (auto l = r->begin(); l != r->end(); ++l) {
            if (l.key() == "nameKey") continue;
            const std::string level = region + ", level \"" + l.key() + "\"";
            if (!digitsOnly(l.key()) || l.key().size() >= 10) return level + " is not a level number";
            if (!l->is_object()) return level + " is not an object";
            if (auto f = nameKeyFault(*l, level); !f.empty()) return f;
        }
    }
    auto r = table->find("1");
    if (r == table->end() || !r->is_object()) return "the region table has no region 1";
    for (auto it = r->begin(); it != r->end(); ++it)
        if (it.key() != "nameKey" && digitsOnly(it.key()) && it->is_object()) return "";
    return "region 1 has no level";
}

std::vector<std::shared_ptr<RegionObject>> PlayerProManager::configRegionLevelData() {
    std::vector<std::shared_ptr<RegionObject>> map;
    unlockRegionIndex_ = 1;
    int64_t limit = config() ? config()->getInt(ConfigManager::GAME_SETTING_FILE, "levelTotalNum", 89) : 89;
    if (RuntimeManager::isInitialized()) {
        auto raised = RuntimeManager::instance().getRawValueAsString("MOBILE_MAX_UNLOCKED_LEVEL");
        if (raised && !raised->empty()) {
            double v = platform::script::toNumber(*raised);
            if (std::isfinite(v) && v > double(limit)) limit = static_cast<int64_t>(std::min(v, 1.0e9));
        }
    }
    const nlohmann::json* table = config() ? config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE) : nullptr;
    if (!table || !table->is_object()) return map;
    std::map<int64_t, const nlohmann::json*> regions;
    for (auto it = table->begin(); it != table->end(); ++it)
        if (digitsOnly(it.key()) && it.key().size() < 10 && it->is_object()) regions[std::stoll(it.key())] = &*it;
    for (const auto& [number, entry] : regions) {
        auto region = std::make_shared<RegionObject>();
        region->regionIndex = static_cast<int>(number);
        std::map<int64_t, std::shared_ptr<LevelObject>> levels;
        bool beyond = false;
        for (auto it = entry->begin(); it != entry->end(); ++it) {
            if (it.key() == "nameKey") {
                if (it->is_string()) region->regionName = it->get<std::string>();
                continue;
            }
            if (!digitsOnly(it.key()) || it.key().size() >= 10) continue;
            int64_t n = std::stoll(it.key());
            if (n > limit) {
                beyond = true;
                break;
            }
            auto level = std::make_shared<LevelObject>();
            if (it->is_object() && it->contains("nameKey") && (*it)["nameKey"].is_string())
                level->name = (*it)["nameKey"].get<std::string>();
            levels[n] = level;
        }
        // A level past the limit ends the map at its region.
        if (beyond) break;
        for (auto& [n, level] : levels) {
            level->levelIndex = static_cast<int>(region->levelVect.size()) + 1;
            region->levelVect.push_back(level);
        }
        region->regionTotalStarNum = 3 * static_cast<int>(region->levelVect.size());
        if (region->regionIndex == 1) {
            region->regionLocked = false;
            if (!region->levelVect.empty()) region->levelVect.front()->locked = false;
        }
        map.push_back(region);
    }
    return map;
}

void PlayerProManager::syncPlayerInfo() {
    std::shared_ptr<MobileUserData> blob =
        GlobalValue::syncManager ? GlobalValue::syncManager->load() : std::shared_ptr<MobileUserData>();
    if (blob) {
        GlobalValue::hasUpdateData = blob->hasUpdateData();
        GlobalValue::hasLoggedSN = blob->hasLoggedSN();
        GlobalValue::consumingMoney = notNegative(blob->consumeMoney(), "consumeMoney");
        if (GlobalValue::consumingMoney > GlobalValue::thresholdForHidingAd && GlobalValue::connectToQuarnServer &&
            AdManager::isInit && GlobalValue::adManager)
            GlobalValue::adManager->hideAd();
    }
    if (!GlobalValue::hasUpdateData || !blob)
        initPlayerInfoData();
    else
        fetchPlayerInfoData(blob);
}

void PlayerProManager::initPlayerInfoData() {
    // The record it replaces is not disposed: a login may keep it for a merge.
    initialized_ = false;
    _playerInfo = std::make_shared<PlayerInfo>();
    _playerInfo->myRegionData = configRegionLevelData();
    nlohmann::json start = config() ? config()->getObject(ConfigManager::GAME_SETTING_FILE, "initPlayerInfo") : nullptr;
    _playerInfo->setMyEnergy(std::clamp(jsonInt(start, "initEnergy"), 0, GlobalValue::MAX_ENERGY));
    auto batch = batchSaves();
    grantCash(jsonInt(start, "initCash"), "install");
    grantCoins(jsonInt(start, "initCoins"), "install");
    grantCash(jsonInt(start, "initBonusCash"), "install", "bonus");
    grantCoins(jsonInt(start, "initBonusCoins"), "install", "bonus");
    _playerInfo->setMyDollar(100);
    _playerInfo->setMyPowerupAddFriends(0);
    _playerInfo->setMyPowerupExtendedGuide(0);
    _playerInfo->setMyPowerupExtraBubbles(0);
    _playerInfo->setMyPowerupScrollPeak(0);
    _playerInfo->refillEnergyStartTime = 0;
    GlobalValue::lastTimeRecorded = double(EnergyManager::nowSeconds());
    initialized_ = true;
    // The start values are the base of the profile, not changes to another copy.
    _playerInfo->ledger().startRecording();
    checkFirstLoginReward(false);
    logInstallAndStart();
    _playerInfo->endInit();
    ensureSaveListener();
}

void PlayerProManager::fetchPlayerInfoData(const std::shared_ptr<MobileUserData>& blob) {
    if (!blob) return;
    auto info = std::make_shared<PlayerInfo>();
    if (_playerInfo) {
        info->firstName = _playerInfo->firstName;
        info->lastName = _playerInfo->lastName;
        info->qid = _playerInfo->qid;
        info->photoUrl = _playerInfo->photoUrl;
        info->inGameFriends = _playerInfo->inGameFriends;
    }
    initialized_ = false;
    _playerInfo = info;
    info->setMyCash(notNegative(blob->cash(), "cash"));
    info->setMyCoins(notNegative(blob->coins(), "coins"));
    if (blob->energy() < 0) {
        logError("Negative energy detected, corrected to MAX_ENERGY: " + std::to_string(blob->energy()));
        blob->setEnergy(GlobalValue::MAX_ENERGY);
    } else if (blob->energy() > GlobalValue::MAX_ENERGY) {
        logError("Energy above MAX_ENERGY in the user blob, capped: " + std::to_string(blob->energy()));
    }
    info->setMyEnergy(std::min(blob->energy(), GlobalValue::MAX_ENERGY));
    info->setMyBonusCash(notNegative(blob->bonusCash(), "bonusCash"));
    info->setMyBonusCoins(notNegative(blob->bonusCoin(), "bonusCoin"));
    info->lastSlotTime = blob->lastSlotTime();
    if (blob->refillEnergyStartTime() < 0) {
        logError("Negative refill time detected, corrected to 0: " + std::to_string(blob->refillEnergyStartTime()));
        blob->setRefillEnergyStartTime(0);
    }
    info->lastBragTime = blob->lastBragTime();
    info->refillEnergyStartTime = blob->refillEnergyStartTime();
    GlobalValue::lastTimeRecorded = double(blob->lastTimeRecorded());
    for (const auto& p : blob->powerUps()) {
        if (!p) continue;
        auto value = static_cast<uint32_t>(notNegative(p->value(), "power-up stock"));
        if (p->name() == "AddFriends")
            info->setMyPowerupAddFriends(value);
        else if (p->name() == "ExtendedGuide")
            info->setMyPowerupExtendedGuide(value);
        else if (p->name() == "ExtraBubbles")
            info->setMyPowerupExtraBubbles(value);
        else if (p->name() == "ScrollPeak")
            info->setMyPowerupScrollPeak(value);
    }
    // A copy the server holds (clean) confirms what it has seen of this device's changes; one kept
    // on the device only (dirty: made offline, or not yet answered) does not.
    info->ledger().read(blob->ledger(), !blob->isDirty(), [](const std::string& problem) { logError(problem); });
    info->setDeliveryIds(blob->deliveryIds());

    info->myRegionData = configRegionLevelData();
    auto& map = info->myRegionData;
    const auto& entries = blob->levelsInfo();
    size_t next = 0;
    int lastReached = -1;
    for (size_t r = 0; r < map.size() && next < entries.size(); ++r) {
        auto& region = *map[r];
        region.regionLocked = false;
        lastReached = static_cast<int>(r);
        unlockRegionIndex_ = static_cast<int>(r) + 1;
        for (auto& level : region.levelVect) {
            if (next >= entries.size()) break;
            const auto& e = entries[next++];
            if (!e) continue;
            level->locked = e->isLocked();
            level->score = notNegative(e->highScore(), "high score");
            int stars = notNegative(e->stars(), "stars");
            if (stars > 3) {
                logError("Stars above 3 in the user blob, capped: " + std::to_string(stars));
                stars = 3;
            }
            level->starNum = stars;
            region.regionStarNum += stars;
        }
    }
    if (lastReached >= 0 && size_t(lastReached) + 1 < map.size()) {
        auto& region = *map[size_t(lastReached)];
        if (!region.levelVect.empty() && !region.levelVect.back()->locked && region.levelVect.back()->starNum >= 1) {
            auto& further = *map[size_t(lastReached) + 1];
            further.regionLocked = false;
            if (!further.levelVect.empty()) further.levelVect.front()->locked = false;
            ++unlockRegionIndex_;
        }
    }
    // From here on every change is booked (the copy's values are the base).
    info->ledger().startRecording();
    checkFirstLoginReward(true);
    initialized_ = true;
    info->endInit();
    ensureSaveListener();
    settleWaiters();
}

void PlayerProManager::checkFirstLoginReward(bool logStartOnPay) {
    if (!_playerInfo || !mode(SNManager::MODE_SN) || GlobalValue::hasLoggedSN) return;
    GlobalValue::hasLoggedSN = true;
    if (GlobalValue::pushNotificationManager) {
        std::vector<std::string> friends;
        for (auto it = _playerInfo->inGameFriends.begin(); it != _playerInfo->inGameFriends.end(); ++it)
            friends.push_back(it.key());
        GlobalValue::pushNotificationManager->sendPushToFriends(friends, " just started playing Pondaro");
    }
    // Grants take whole amounts: the alert shows what is granted.
    double cash = std::trunc(settingNumber("firstLoginSNRewardCash", 100.5));
    double coins = std::trunc(settingNumber("firstLoginSNRewardCoin", 200.5));
    ArtDialogManager::showAlert(GlobalValue::locString("$Info"), GlobalValue::locString("$firstReward", cash, coins),
                                GlobalValue::locString("$cool"));
    {
        // Paid once per player: on another device's copy again only when that copy never had it.
        auto batch = batchSaves();
        auto op = _playerInfo->ledger().begin();
        op.firstLogin();
        grantCash(cash, "social_login");
        grantCoins(coins, "social_login");
    }
    dispatchUpdate();
    if (logStartOnPay) logInstallAndStart();
}

void PlayerProManager::logInstallAndStart() {
    if (!_playerInfo) return;
    StatsTrackingManager::onInstall(GlobalValue::snManager ? GlobalValue::snManager->curMode : SNManager::MODE_NONE,
                                    GlobalValue::qAppLiveId, StatsTrackingManager::MOBILE_CLIENT_ID, GlobalEngine::qid);
    StatsTrackingManager::logStartSession(_playerInfo->myCash(), _playerInfo->myCoins(), _playerInfo->myEnergy(),
                                          _playerInfo->myDollar());
}

void PlayerProManager::setPlayerSNInfo(const nlohmann::ordered_json& info) {
    if (!info.is_object() || info.empty() || !_playerInfo) return;
    auto last = std::prev(info.end());
    nlohmann::ordered_json profile = last->is_object() ? *last : nlohmann::ordered_json::object();
    profile["qid"] = last.key();
    auto text = [&](const char* key) {
        auto it = profile.find(key);
        return it != profile.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    _playerInfo->qid = last.key();
    _playerInfo->firstName = text("firstName");
    _playerInfo->lastName = text("lastName");
    _playerInfo->photoUrl = text("picSquare");
}

void PlayerProManager::setPlayerSNFriend(const nlohmann::ordered_json& friends) {
    if (!friends.is_object() || !_playerInfo) return;
    for (auto it = friends.begin(); it != friends.end(); ++it) {
        nlohmann::ordered_json f = it->is_object() ? *it : nlohmann::ordered_json::object();
        if (!f.contains("firstName") && f.contains("name") && f["name"].is_string()) {
            std::string name = f["name"].get<std::string>();
            size_t blank = name.find(' ');
            f["firstName"] = blank == std::string::npos || blank == 0 ? name : name.substr(0, blank);
        }
        if (!f.contains("picSquare")) {
            std::string snid;
            if (f.contains("snid") && f["snid"].is_string())
                snid = f["snid"].get<std::string>();
            else if (f.contains("snid") && f["snid"].is_number_unsigned())
                snid = std::to_string(f["snid"].get<uint64_t>());
            else if (f.contains("snid") && f["snid"].is_number_integer() && f["snid"].get<int64_t>() >= 0)
                snid = std::to_string(f["snid"].get<int64_t>());
            // The id becomes part of an address: nothing but digits goes in.
            if (digitsOnly(snid))
                f["picSquare"] = PICTURE_HOST + "/" + snid + "/picture?type=square";
            else
                log()->warn("Friend " + it.key() + " has no usable snid; no picture address is made");
        }
        _playerInfo->inGameFriends[it.key()] = std::move(f);
    }
    // A first social login builds the profile before the mode is "1"; the reward is due now.
    if (initialized_) checkFirstLoginReward(true);
}

void PlayerProManager::saveData() {
    if (!_playerInfo || !std::dynamic_pointer_cast<OnlineSyncManager>(GlobalValue::syncManager)) return;
    GlobalValue::syncManager->save(ModelManager::loggedInUserBlob());
}

std::string PlayerProManager::myFirstName() const { return _playerInfo ? _playerInfo->firstName : std::string(); }
std::string PlayerProManager::myLastName() const { return _playerInfo ? _playerInfo->lastName : std::string(); }
std::string PlayerProManager::myPhoto() const { return _playerInfo ? _playerInfo->photoUrl : std::string(); }

const nlohmann::ordered_json& PlayerProManager::inGameFriends() const {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    return _playerInfo ? _playerInfo->inGameFriends : empty;
}

std::shared_ptr<FriendBubble> PlayerProManager::getFriendBubble(const std::string& qid, bool createIfNeeded) {
    if (qid == GlobalValue::FAKE_BFF_QID_1 || qid == GlobalValue::FAKE_BFF_QID_2) {
        auto b = std::make_shared<FriendBubble>();
        b->unserialize(nullptr);
        b->setQid(qid);
        b->setType("0");
        b->setActive(true);
        b->setScore(0);
        return b;
    }
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob) return nullptr;
    if (auto b = blob->getFriendBubbleHash(qid)) return b;
    if (!createIfNeeded) return nullptr;
    auto b = std::make_shared<FriendBubble>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
    // Filled with its defaults, which loads it: its later changes are reported for the blob.
    b->unserialize(nullptr);
    b->setQid(qid);
    blob->setFriendBubbleHash(qid, b);
    return b;
}

std::shared_ptr<Promotion> PlayerProManager::getPromotion(const std::string& key, bool createIfNeeded) {
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob) return nullptr;
    if (auto p = blob->getPromotionHash(key)) return p;
    if (!createIfNeeded) return nullptr;
    auto p = std::make_shared<Promotion>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
    // Filled with its defaults, which loads it: its later changes are reported for the blob.
    p->unserialize(nullptr);
    p->setKey(key);
    blob->setPromotionHash(key, p);
    return p;
}

std::shared_ptr<FriendInfo> PlayerProManager::getFriendInfo(const std::string& qid, bool createIfNeeded) {
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob) return nullptr;
    if (auto f = blob->getFriendInfoHash(qid)) return f;
    if (!createIfNeeded) return nullptr;
    auto f = std::make_shared<FriendInfo>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
    // Filled with its defaults, which loads it: its later changes are reported for the blob.
    f->unserialize(nullptr);
    f->setQid(qid);
    blob->setFriendInfoHash(qid, f);
    return f;
}

int64_t PlayerProManager::lastBragTime() const { return _playerInfo ? _playerInfo->lastBragTime : -1; }
int64_t PlayerProManager::lastSlotTime() const { return _playerInfo ? _playerInfo->lastSlotTime : -1; }
int64_t PlayerProManager::refillEnergyStartTime() const {
    return _playerInfo ? _playerInfo->refillEnergyStartTime : 15;
}

void PlayerProManager::setLastBragTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->lastBragTime = t;
    dispatchUpdate();
}

void PlayerProManager::setLastSlotTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->lastSlotTime = t;
    dispatchUpdate();
}

void PlayerProManager::setRefillEnergyStartTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->refillEnergyStartTime = t;
    dispatchUpdate();
}

// --- Wallet ---------------------------------------------------------------------------------

int32_t PlayerProManager::myCash() const {
    return _playerInfo ? clampInt32(int64_t(_playerInfo->myCash()) + _playerInfo->myBonusCash()) : 0;
}

int32_t PlayerProManager::myCoins() const {
    return _playerInfo ? clampInt32(int64_t(_playerInfo->myCoins()) + _playerInfo->myBonusCoins()) : 0;
}

bool PlayerProManager::spendCashIfPossible(double amount, const std::string& phylum, const std::string& qclass,
                                           const std::string& family, const std::string& genus) {
    return spend(Currency::Cash, amount, phylum, qclass, family, genus);
}

bool PlayerProManager::spendCoinIfPossible(double amount, const std::string& phylum, const std::string& qclass,
                                           const std::string& family, const std::string& genus) {
    return spend(Currency::Coins, amount, phylum, qclass, family, genus);
}

bool PlayerProManager::spend(Currency c, double amount, const std::string& phylum, const std::string& qclass,
                             const std::string& family, const std::string& genus) {
    auto whole = wholeAmount(amount);
    if (!whole) {
        log()->warn("Refused a spend of " + platform::script::numberToString(amount) + " (" + phylum + ")");
        return false;
    }
    if (!_playerInfo) return false;
    auto op = _playerInfo->ledger().begin();
    bool cash = c == Currency::Cash;
    int64_t paid = cash ? _playerInfo->myCash() : _playerInfo->myCoins();
    int64_t bonus = cash ? _playerInfo->myBonusCash() : _playerInfo->myBonusCoins();
    int64_t n = *whole;
    if (paid + bonus < n) return false;
    std::string kind;
    if (n > paid) {
        int64_t rest = bonus - (n - paid);
        if (cash)
            _playerInfo->setMyBonusCash(clampInt32(rest));
        else
            _playerInfo->setMyBonusCoins(clampInt32(rest));
        if (paid > 0) {
            if (cash)
                _playerInfo->setMyCash(0);
            else
                _playerInfo->setMyCoins(0);
            kind = "mixed";
        } else {
            kind = "free";
        }
    } else {
        if (cash)
            _playerInfo->setMyCash(clampInt32(paid - n));
        else
            _playerInfo->setMyCoins(clampInt32(paid - n));
        kind = "true";
    }
    StatsManager::economy(clampInt32(-n), (cash ? "cash_" : "coins_") + kind, "spend", phylum, qclass, family, genus);
    dispatchUpdate();
    return true;
}

bool PlayerProManager::grantCash(double amount, const std::string& phylum, const std::string& qclass,
                                 const std::string& family, const std::string& genus) {
    return grant(Currency::Cash, amount, phylum, qclass, family, genus);
}

bool PlayerProManager::grantCoins(double amount, const std::string& phylum, const std::string& qclass,
                                  const std::string& family, const std::string& genus) {
    return grant(Currency::Coins, amount, phylum, qclass, family, genus);
}

bool PlayerProManager::grant(Currency c, double amount, const std::string& phylum, const std::string& qclass,
                             const std::string& family, const std::string& genus) {
    auto whole = wholeAmount(amount);
    if (!whole) {
        log()->warn("Refused a grant of " + platform::script::numberToString(amount) + " (" + phylum + ")");
        return false;
    }
    if (!_playerInfo) return false;
    auto op = _playerInfo->ledger().begin();
    bool cash = c == Currency::Cash;
    if (cash)
        _playerInfo->setMyBonusCash(clampInt32(int64_t(_playerInfo->myBonusCash()) + *whole));
    else
        _playerInfo->setMyBonusCoins(clampInt32(int64_t(_playerInfo->myBonusCoins()) + *whole));
    StatsManager::economy(clampInt32(*whole), cash ? "cash_free" : "coins_free", "earn", phylum, qclass, family, genus);
    dispatchUpdate();
    saveNow();
    return true;
}

bool PlayerProManager::buyCash(double amount, const DeliveryId& delivery, double money) {
    return buy(Currency::Cash, amount, delivery, money);
}

bool PlayerProManager::buyCoins(double amount, const DeliveryId& delivery, double money) {
    return buy(Currency::Coins, amount, delivery, money);
}

bool PlayerProManager::buy(Currency c, double amount, const DeliveryId& delivery, double money) {
    bool cash = c == Currency::Cash;
    auto whole = wholeAmount(amount);
    if (!whole) {
        log()->warn("Refused a store delivery of " + platform::script::numberToString(amount) + " " +
                    (cash ? "cash" : "coins"));
        return false;
    }
    if (delivery.empty()) {
        log()->warn("Refused a store delivery without a transaction id");
        return false;
    }
    if (!_playerInfo) {
        log()->warn("Store delivery " + delivery.text() + " before any profile; not credited");
        return false;
    }
    std::string id = delivery.text();
    if (_playerInfo->hasDelivery(id)) {
        log()->warn("Store delivery " + id + " was credited already; ignored");
        return false;
    }
    auto& ledger = _playerInfo->ledger();
    auto op = ledger.begin();
    // The money of a transaction is counted with its first credit, in the same entry.
    const bool first = !_playerInfo->hasTransaction(delivery.transactionId);
    const double spent = first && std::isfinite(money) && money > 0 ? money : 0;
    op.delivery(id, spent);
    ledger.openTransaction(delivery.transactionId);
    if (spent > 0) GlobalValue::consumingMoney += spent;
    if (cash)
        _playerInfo->setMyCash(clampInt32(int64_t(_playerInfo->myCash()) + *whole));
    else
        _playerInfo->setMyCoins(clampInt32(int64_t(_playerInfo->myCoins()) + *whole));
    _playerInfo->addDeliveryId(id);
    GameSoundManager::playSound(cash ? "sfx_cashRegister" : "sfx_coin_Bonus_Pop");
    StatsManager::economy(clampInt32(*whole), cash ? "cash_true" : "coins_true", "qbill", "", "", "user_buy");
    dispatchUpdate();
    saveNow();
    return true;
}

bool PlayerProManager::deliveryOnServer(const std::string& transaction, size_t adjustments) const {
    if (!_playerInfo) return false;
    for (size_t i = 0; i < adjustments; ++i)
        if (!_playerInfo->hasDelivery(DeliveryId{transaction, int(i)}.text())) return false;
    return !_playerInfo->ledger().hasOpenDelivery(transaction);
}

void PlayerProManager::whenDeliveryOnServer(const std::string& transaction, size_t adjustments,
                                            std::function<void()> done) {
    if (deliveryOnServer(transaction, adjustments)) {
        if (done) done();
        return;
    }
    waiters_.push_back({transaction, adjustments, std::move(done)});
    // Credited before (a delivery again after a restart) and not on the server: the device's copy
    // goes out now rather than at the save timer's next beat. A save already on its way carries it.
    auto& mm = ModelManager::instance();
    if (!mm.isProcessing() && mm.isComplete()) {
        saveData();
        saveNow();
    }
}

void PlayerProManager::settleWaiters() {
    // A callback may add waiters or run a save: work on the ones there now.
    std::vector<Waiter> ready;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if (deliveryOnServer(it->transaction, it->adjustments)) {
            ready.push_back(std::move(*it));
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& w : ready)
        if (w.done) w.done();
}

bool PlayerProManager::finishTransaction(const std::string& transaction) {
    if (!_playerInfo) return false;
    const bool wasOpen = _playerInfo->ledger().closeTransaction(transaction);
    // Its ids may age out now; the next save carries that.
    _playerInfo->trimDeliveryIds();
    if (wasOpen) saveData();
    return wasOpen;
}

void PlayerProManager::ensureSaveListener() {
    auto& mm = ModelManager::instance();
    if (saveListenerOn_ == &mm) return;
    saveListenerOn_ = &mm;
    auto watch = alive_.watch();
    mm.addEventListener(ModelSaveEvent::MODEL_SAVE, [this, watch](platform::Event& e) {
        if (watch && static_cast<ModelSaveEvent&>(e).success) onSaveLanded();
    });
}

void PlayerProManager::onSaveLanded() {
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob || !_playerInfo) return;
    const auto& seen = blob->storedSeen();
    const std::string& device = _playerInfo->ledger().device();
    if (!seen.is_object() || !seen.contains(device) || !seen[device].is_number_integer()) return;
    if (_playerInfo->ledger().confirm(seen[device].get<int64_t>())) settleWaiters();
}

void PlayerProManager::rebuildAfterConflict(const std::shared_ptr<MobileUserData>& serverCopy,
                                            const std::shared_ptr<MobileUserData>& deviceCopy) {
    if (!serverCopy) return;
    const std::shared_ptr<PlayerInfo> device = _playerInfo;
    const bool hadFirstLogin = serverCopy->hasLoggedSN();
    fetchPlayerInfoData(serverCopy);
    GlobalValue::consumingMoney = notNegative(serverCopy->consumeMoney(), "consumeMoney");
    if (!device || !_playerInfo) return;
    auto& info = *_playerInfo;
    auto& ledger = info.ledger();
    ledger.keepUnfinishedOf(device->ledger());
    std::map<int, int> starsByLevel;
    for (const auto& region : info.myRegionData)
        for (const auto& level : region->levelVect) starsByLevel[levelNumber(level->name)] = level->starNum;
    ProfileLedger::Target target;
    target.get = [&info](const std::string& c) { return info.counter(c); };
    target.set = [&info](const std::string& c, int64_t v) {
        info.setCounter(c, c == ProfileLedger::ENERGY ? std::clamp<int64_t>(v, 0, GlobalValue::MAX_ENERGY) : v);
    };
    target.addMoney = [](double money) { GlobalValue::consumingMoney += money; };
    target.hasDelivery = [&info](const std::string& id) { return info.hasDelivery(id); };
    target.addDelivery = [&info](const std::string& id) { info.addDeliveryId(id); };
    target.stars = [&starsByLevel](int level) { return starsByLevel[level]; };
    target.hadFirstLogin = [hadFirstLogin] { return hadFirstLogin; };
    target.setFirstLogin = [] { GlobalValue::hasLoggedSN = true; };
    target.report = [](const std::string& problem) { logError(problem); };
    size_t applied = 0;
    {
        // Applied as they were booked: not booked a second time.
        auto quiet = ledger.quiet();
        applied = ledger.replay(device->ledger(), target);
        mergeLevelProgress(*device);
    }
    // The free spin and the brag are stamped once a day whichever device took them.
    info.lastSlotTime = std::max(info.lastSlotTime, device->lastSlotTime);
    info.lastBragTime = std::max(info.lastBragTime, device->lastBragTime);
    if (deviceCopy && deviceCopy != serverCopy) {
        // Friend gifts applied on this device: their ids stay, or the next pull applies them again.
        for (const auto& [id, data] : deviceCopy->processedDeltaBlobIds())
            if (!serverCopy->getProcessedDeltaBlobIds(id)) serverCopy->setProcessedDeltaBlobIds(id, data);
        for (const auto& [qid, mine] : deviceCopy->friendBubbleHash()) {
            auto theirs = serverCopy->getFriendBubbleHash(qid);
            if (mine && (!theirs || (mine->active() && !theirs->active()))) serverCopy->setFriendBubbleHash(qid, mine);
        }
        for (const auto& [qid, mine] : deviceCopy->friendInfoHash()) {
            auto theirs = serverCopy->getFriendInfoHash(qid);
            if (mine && (!theirs || mine->lastEnergyAsk() > theirs->lastEnergyAsk()))
                serverCopy->setFriendInfoHash(qid, mine);
        }
        for (const auto& [key, mine] : deviceCopy->promotionHash())
            if (mine && !serverCopy->getPromotionHash(key)) serverCopy->setPromotionHash(key, mine);
        // A guest's move into this account that the copy lacks was credited again above: its
        // number goes with it, or the next login would pay it once more.
        const nlohmann::ordered_json in = deviceCopy->getPlain("mergesIn");
        if (in.is_object())
            for (auto it = in.begin(); it != in.end(); ++it)
                if (it->is_number_integer() && it->get<int32_t>() > serverCopy->mergeInFrom(it.key()))
                    serverCopy->setMergeInFrom(it.key(), it->get<int32_t>());
        // On a guest's copy, the move it gave up stays given up.
        const auto& out = deviceCopy->mergeOut(), theirs = serverCopy->mergeOut();
        auto seqOf = [](const nlohmann::ordered_json& r) {
            return r.is_object() && r.contains("seq") && r["seq"].is_number_integer() ? r["seq"].get<int32_t>() : 0;
        };
        if (seqOf(out) > seqOf(theirs)) serverCopy->setMergeOut(out);
    }
    log()->info("The server's copy won a save conflict: " + std::to_string(applied) +
                " of this device's changes applied to it again");
    dispatchUpdate();
    settleWaiters();
}

void PlayerProManager::mergeLevelProgress(const PlayerInfo& other) {
    unlockRegionIndex_ = 0;
    auto& mine = _playerInfo->myRegionData;
    const auto& theirs = other.myRegionData;
    for (size_t r = 0; r < mine.size() && r < theirs.size(); ++r) {
        auto& region = *mine[r];
        const auto& o = *theirs[r];
        if (!region.regionLocked || !o.regionLocked) {
            region.regionLocked = false;
            ++unlockRegionIndex_;
        }
        region.regionStarNum = 0;
        for (size_t l = 0; l < region.levelVect.size(); ++l) {
            auto& level = *region.levelVect[l];
            if (l < o.levelVect.size()) {
                const auto& ol = *o.levelVect[l];
                if (!ol.locked) level.locked = false;
                level.score = std::max(level.score, ol.score);
                level.starNum = std::max(level.starNum, ol.starNum);
            }
            region.regionStarNum += level.starNum;
        }
    }
}

void PlayerProManager::saveNow() {
    if (batchDepth_ > 0) {
        batchedSave_ = true;
        return;
    }
    ModelManager::instance().saveBlobsNow();
}

PlayerProManager::SaveBatch::~SaveBatch() {
    if (--owner_.batchDepth_ > 0 || !owner_.batchedSave_) return;
    owner_.batchedSave_ = false;
    owner_.saveNow();
}

void PlayerProManager::completePurchase() {
    ++purchaseCompletions_;
    auto* main = GameMain::instanceOrNull();
    if (purchaseType_ == CASHCOINS_PURCHASE) {
        CashCoinMenu::showTween = false;
        if (main) main->changeMenu("cashAndCoinMenu/CashCoins");
    } else if (purchaseType_ == PROMOTION_PURCHASE) {
        PromotionMenu::showTween = false;
        if (main) main->changeMenu("newBuyerPromotion/about_02");
    }
}

bool PlayerProManager::useCashBuyEnergy(int energy, double cash, const std::string& phylum) {
    auto& em = GlobalValue::energyManager;
    if (!_playerInfo || !em || energy < 0) return false;
    if (em->myEnergy() + energy > GlobalValue::MAX_ENERGY) return false;
    if (!spendCashIfPossible(cash, phylum)) return false;
    em->energyPurchased(energy);
    StatsTrackingManager::onAddEnergyBarClicked();
    return true;
}

void PlayerProManager::spinReward(double cash, double coins, int energy) {
    auto batch = batchSaves();
    if (cash > 0 && grantCash(cash, "slots")) GameSoundManager::playSound("sfx_cashRegister");
    if (coins > 0 && grantCoins(coins, "slots")) GameSoundManager::playSound("sfx_coin_Bonus_Pop");
    auto& em = GlobalValue::energyManager;
    if (energy > 0 && em && em->myEnergy() + energy <= GlobalValue::MAX_ENERGY) em->energyPurchased(energy);
    dispatchUpdate();
}

void PlayerProManager::addCoin(double value, bool update, bool track, const std::string& phylum,
                               const std::string& qclass, const std::string& family, const std::string& genus) {
    if (track) {
        grantCoins(value, phylum, qclass, family, genus);
        return;
    }
    auto whole = wholeAmount(value);
    if (!whole || !_playerInfo) return;
    _playerInfo->setMyCoins(clampInt32(int64_t(_playerInfo->myCoins()) + *whole));
    if (update) dispatchUpdate();
}

void PlayerProManager::addCash(double value) {
    auto whole = wholeAmount(value);
    if (!whole || !_playerInfo) return;
    _playerInfo->setMyCash(clampInt32(int64_t(_playerInfo->myCash()) + *whole));
    dispatchUpdate();
}

void PlayerProManager::addEnergy(int value) {
    if (!_playerInfo) return;
    _playerInfo->setMyEnergy(std::clamp(value, 0, GlobalValue::MAX_ENERGY));
    dispatchUpdate();
}

uint32_t PlayerProManager::myPowerupAddFriends() const { return _playerInfo ? _playerInfo->myPowerupAddFriends() : 0; }
uint32_t PlayerProManager::myPowerupExtendedGuide() const {
    return _playerInfo ? _playerInfo->myPowerupExtendedGuide() : 0;
}
uint32_t PlayerProManager::myPowerupExtraBubbles() const {
    return _playerInfo ? _playerInfo->myPowerupExtraBubbles() : 0;
}
uint32_t PlayerProManager::myPowerupScrollPeak() const { return _playerInfo ? _playerInfo->myPowerupScrollPeak() : 0; }

void PlayerProManager::updateStock(uint32_t (PlayerInfo::*get)() const, void (PlayerInfo::*set)(uint32_t), int change) {
    if (!_playerInfo) return;
    auto op = _playerInfo->ledger().begin();
    int64_t v = int64_t((*_playerInfo.*get)()) + change;
    if (v < 0) log()->warn("A power-up stock would go below 0; kept at 0");
    (*_playerInfo.*set)(static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)));
    dispatchUpdate();
}

void PlayerProManager::updatePowerupAddFriends(int change) {
    updateStock(&PlayerInfo::myPowerupAddFriends, &PlayerInfo::setMyPowerupAddFriends, change);
}
void PlayerProManager::updatePowerupExtendedGuide(int change) {
    updateStock(&PlayerInfo::myPowerupExtendedGuide, &PlayerInfo::setMyPowerupExtendedGuide, change);
}
void PlayerProManager::updatePowerupExtraBubbles(int change) {
    updateStock(&PlayerInfo::myPowerupExtraBubbles, &PlayerInfo::setMyPowerupExtraBubbles, change);
}
void PlayerProManager::updatePowerupScrollPeak(int change) {
    updateStock(&PlayerInfo::myPowerupScrollPeak, &PlayerInfo::setMyPowerupScrollPeak, change);
}

void PlayerProManager::initDesperateBuyNeedCash() {
    int base = 0;
    if (RuntimeManager::isInitialized())
        base = platform::script::toInt32(
            platform::script::toNumber(RuntimeManager::instance().getRawValue("MOBILE_DESPERATE_BUY_BASE_PRICE")));
    desperateBuyNeedCash_ = std::max(base, 0);
    desperateBuyCount_ = 0;
}

bool PlayerProManager::onDesperateBuy() {
    std::string kind = "postgame";
    if (GameGlobal::ballRack && GameGlobal::ballRack->numHoles() >= 8)
        kind = "points";
    else if (GameGlobal::world && GameGlobal::world->bubbleCounter() > 0)
        kind = "poacher";
    std::string level = GameGlobal::world ? GameGlobal::world->levelName() : std::string();
    StatsTrackingManager::logDesperateBuy("bubble", kind, level, static_cast<int>(desperateBuyCount_));
    if (!spendCashIfPossible(desperateBuyNeedCash_, "bubble", kind, level)) return false;
    ++desperateBuyCount_;
    int base = 0;
    if (RuntimeManager::isInitialized())
        base = platform::script::toInt32(
            platform::script::toNumber(RuntimeManager::instance().getRawValue("MOBILE_DESPERATE_BUY_BASE_PRICE")));
    desperateBuyNeedCash_ = std::max(base, 0) + static_cast<int>(desperateBuyCount_);
    return true;
}

// --- Progress -------------------------------------------------------------------------------

const std::vector<std::shared_ptr<RegionObject>>& PlayerProManager::myRegionData() const {
    static const std::vector<std::shared_ptr<RegionObject>> empty;
    return _playerInfo ? _playerInfo->myRegionData : empty;
}

void PlayerProManager::onWinGame(int score, int stars) {
    if (!_playerInfo) return;
    auto& map = _playerInfo->myRegionData;
    int r = CommonScene::selectRegionObj ? CommonScene::selectRegionObj->regionIndex : 0;
    int l = CommonScene::selectLevelObj ? CommonScene::selectLevelObj->levelIndex : 0;
    unlockNextLevel(r, l, false, true);
    if (r < 1 || size_t(r) > map.size() || l < 1 || size_t(l) > map[size_t(r) - 1]->levelVect.size()) return;
    auto& region = *map[size_t(r) - 1];
    auto& level = *region.levelVect[size_t(l) - 1];
    score = std::max(score, 0);
    stars = std::clamp(stars, 0, 3);
    if (level.score >= score) {
        newHighScore_ = false;
    } else {
        level.score = score;
        newHighScore_ = true;
    }
    // The refund first: the star bonus's save then carries the whole win.
    if (GlobalValue::energyManager) GlobalValue::energyManager->levelWon();
    if (level.starNum >= stars) {
        starBonusCoinsNumber_ = 0;
    } else {
        region.regionStarNum += stars - level.starNum;
        level.starNum = stars;
        starBonusCoinsNumber_ = jsonInt(starBonusCoins_, ("star_bonus_" + std::to_string(stars)).c_str());
        // Paid for better stars of this level: on another device's copy again only where that
        // copy has fewer stars.
        auto op = _playerInfo->ledger().begin();
        op.starBonus(levelNumber(level.name), stars);
        grantCoins(starBonusCoinsNumber_, "gameplay", "", GameGlobal::world ? GameGlobal::world->levelName() : "");
    }
    if (mode(SNManager::MODE_SN) && CommonScene::selectLevelObj)
        LeaderboardManager::setScore(CommonScene::transformLevelName(CommonScene::selectLevelObj->name), uint32_t(score));
}

void PlayerProManager::unlockNextLevel(int r, int l, bool cheat, bool fromWin) {
    wonRegion_ = r;
    wonLevel_ = l;
    if (!_playerInfo) return;
    auto& map = _playerInfo->myRegionData;
    if (map.empty() || r < 1 || size_t(r) > map.size()) return;
    auto& region = *map[size_t(r) - 1];
    if (l < 1 || size_t(l) > region.levelVect.size()) return;
    bool anonymous = mode(SNManager::MODE_ANONYMOUS);
    if (size_t(l) == region.levelVect.size()) {
        if (size_t(r) == map.size()) {
            outOfContent_ = region.levelVect.back()->starNum == 0;
            return;
        }
        auto& nextRegion = *map[size_t(r)];
        nextRegion.regionLocked = false;
        if (!nextRegion.levelVect.empty()) nextRegion.levelVect.front()->locked = false;
        unlockNewRegion_ = false;
        if (nextRegion.regionIndex > unlockRegionIndex_) {
            unlockNewRegion_ = true;
            unlockRegionIndex_ = nextRegion.regionIndex;
            if (!fromWin) dispatchUpdate();
            if (anonymous && config()) {
                config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxRegionUnlocked", r);
                config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", 0);
            }
        }
        if (cheat) CommonScene::unlockNewRegion = true;
    } else {
        auto& next = *region.levelVect[size_t(l)];
        bool wasLocked = next.locked;
        next.locked = false;
        dispatchUpdate();
        if (anonymous && wasLocked && config()) {
            config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", l);
            config()->saveRegisterFile();
        }
    }
    if (cheat) refreshMapScreens();
}

int PlayerProManager::maxUnlockedLevelIndex() const {
    const auto& map = myRegionData();
    if (map.empty()) return 1;
    if (unlockRegionIndex_ < 1 || size_t(unlockRegionIndex_) > map.size()) return 0;
    int n = 0;
    for (const auto& level : map[size_t(unlockRegionIndex_) - 1]->levelVect) {
        if (level->locked) break;
        ++n;
    }
    return n;
}

int PlayerProManager::maxUnlockedLevelName() const {
    const auto& map = myRegionData();
    int index = maxUnlockedLevelIndex();
    if (map.empty() || index < 1 || unlockRegionIndex_ < 1 || size_t(unlockRegionIndex_) > map.size()) return 0;
    return levelNumber(map[size_t(unlockRegionIndex_) - 1]->levelVect[size_t(index) - 1]->name);
}

std::string PlayerProManager::curLevelName() const {
    const auto& map = myRegionData();
    if (wonRegion_ < 1 || size_t(wonRegion_) > map.size()) return "";
    const auto& levels = map[size_t(wonRegion_) - 1]->levelVect;
    if (wonLevel_ < 1 || size_t(wonLevel_) > levels.size()) return "";
    return CommonScene::transformLevelName(levels[size_t(wonLevel_) - 1]->name);
}

void PlayerProManager::unlockAllLevels() {
    if (!_playerInfo || _playerInfo->myRegionData.empty()) return;
    auto& map = _playerInfo->myRegionData;
    for (size_t r = size_t(std::max(unlockRegionIndex_, 1)) - 1; r < map.size(); ++r) {
        map[r]->regionLocked = false;
        for (auto& level : map[r]->levelVect) level->locked = false;
    }
    unlockRegionIndex_ = static_cast<int>(map.size());
    refreshMapScreens();
    GlobalValue::hasPassSpecialLevel = true;
}

void PlayerProManager::unlockNextLevelCheat() {
    unlockNextLevel(unlockRegionIndex_, maxUnlockedLevelIndex(), true, false);
}

void PlayerProManager::refreshMapScreens() {
    auto* main = GameMain::instanceOrNull();
    if (!main || main->currentSceneName() != GameMain::GAME_MENU_SCENE) return;
    const std::string menu = main->currentMenuID();
    if (menu == "regionNavigation/regionMenu" || menu == "levelNavigation/LevelNavigation") main->changeMenu(menu);
}

// --- Merges ---------------------------------------------------------------------------------

void PlayerProManager::mergeTwoPlayerInfo(const std::shared_ptr<PlayerInfo>& other) {
    if (!other || !_playerInfo || other == _playerInfo) return;
    if (other->myCash() > 0) _playerInfo->setMyCash(clampInt32(int64_t(_playerInfo->myCash()) + other->myCash()));
    if (other->myCoins() > 0) _playerInfo->setMyCoins(clampInt32(int64_t(_playerInfo->myCoins()) + other->myCoins()));
    // Moved, not copied: the anonymous account keeps none of it.
    other->clearPaidQuietly();
    mergeLevelProgress(*other);
    _playerInfo->setMyPowerupAddFriends(std::max(_playerInfo->myPowerupAddFriends(), other->myPowerupAddFriends()));
    _playerInfo->setMyPowerupExtendedGuide(
        std::max(_playerInfo->myPowerupExtendedGuide(), other->myPowerupExtendedGuide()));
    _playerInfo->setMyPowerupExtraBubbles(
        std::max(_playerInfo->myPowerupExtraBubbles(), other->myPowerupExtraBubbles()));
    _playerInfo->setMyPowerupScrollPeak(std::max(_playerInfo->myPowerupScrollPeak(), other->myPowerupScrollPeak()));
    refreshMapScreens();
}

void PlayerProManager::shallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    if (!summary.is_object() || !_playerInfo) return;
    int cash = jsonInt(summary, "cash"), coins = jsonInt(summary, "coins");
    if (cash > 0) _playerInfo->setMyCash(clampInt32(int64_t(_playerInfo->myCash()) + cash));
    if (coins > 0) _playerInfo->setMyCoins(clampInt32(int64_t(_playerInfo->myCoins()) + coins));
    shallowMerge(jsonInt(summary, "maxRegionUnlocked"), jsonInt(summary, "maxLevelInRegionUnlocked"), false);
}

void PlayerProManager::reverseShallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    if (!summary.is_object() || !_playerInfo) return;
    shallowMerge(jsonInt(summary, "maxRegionUnlocked"), jsonInt(summary, "maxLevelUnlocked"), true);
}

void PlayerProManager::shallowMerge(int maxRegion, int maxLevel, bool reverse) {
    auto& map = _playerInfo->myRegionData;
    int count = 0;
    for (int r = 0; r <= maxRegion && size_t(r) < map.size(); ++r) {
        auto& region = *map[size_t(r)];
        if (region.regionLocked) {
            region.regionLocked = false;
            region.regionStarNum = 0;
        }
        ++count;
        bool lastRegion = r == maxRegion;
        for (int l = 0; size_t(l) < region.levelVect.size() && (!lastRegion || l <= maxLevel); ++l) {
            auto& level = *region.levelVect[size_t(l)];
            bool firstRule = r == 0 && l == 0 && level.score == 0 && (maxRegion > 0 || maxLevel != 0);
            if (!(level.locked || firstRule || (reverse && level.score == 0))) continue;
            level.locked = false;
            // The summary holds no stars or scores: passed levels get 2 stars, the last none.
            if (lastRegion && l == maxLevel) continue;
            level.starNum = 2;
            level.score = 80000;
            region.regionStarNum += 2;
        }
    }
    if (count > unlockRegionIndex_) unlockRegionIndex_ = count;
    refreshMapScreens();
}

void PlayerProManager::resetCashAndCoins() {
    if (!_playerInfo) return;
    _playerInfo->setMyCash(0);
    _playerInfo->setMyCoins(0);
}

void PlayerProManager::syncLocalPlayerInfoData() {
    if (!_playerInfo || !config()) return;
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousCash", _playerInfo->myCash());
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousCoins", _playerInfo->myCoins());
    const auto& map = _playerInfo->myRegionData;
    if (map.empty()) return;
    size_t highest = 0;
    for (size_t r = 0; r < map.size() && !map[r]->regionLocked; ++r) highest = r;
    int levelPos = 0;
    for (const auto& level : map[highest]->levelVect) {
        if (level->locked) break;
        ++levelPos;
    }
    levelPos = std::max(levelPos - 1, 0);
    const auto& levels = map[highest]->levelVect;
    if (!levels.empty() && highest + 1 < map.size() && !levels.back()->locked && levels.back()->starNum >= 1) {
        ++highest;
        levelPos = 0;
    }
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxRegionUnlocked", static_cast<int32_t>(highest));
    config()->setInt(ConfigManager::REGISTER_FILE, "anonymousMaxLevelInRegionUnlocked", levelPos);
}

} // namespace pondaro
