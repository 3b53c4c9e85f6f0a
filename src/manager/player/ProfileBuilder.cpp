/*
 * Builds the player's profile, from the configured start values or from the saved blob, and lays
 * the level progress over a map made from the region table. syncPlayerInfo loads the blob and
 * picks the path. Both paths hand the new record to the owner, fill in base values, start the
 * ledger's recording and only then look at the first login reward, so the reward is booked as a
 * change and not as part of the base. initialized_ is false while the values are filled in, which
 * keeps setPlayerSNFriend from paying that reward too early. The friend and promotion getters work
 * on the logged-in blob instead of the profile.
 */
#include "manager/player/ProfileBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/ModelManager.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/MobileUserData.h"
#include "engine/models/PowerUp.h"
#include "engine/models/Promotion.h"
#include "logging/Logger.h"
#include "manager/AdManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/PlayerProManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/SNManager.h"
#include "manager/StatsTrackingManager.h"
#include "manager/player/LevelProgress.h"
#include "manager/player/PlayerInfoEffects.h"
#include "manager/player/PlayerProSupport.h"
#include "manager/player/PlayerWallet.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "platform/ScriptValue.h"

namespace pondaro {

using namespace playerpro;

namespace {

// Only names the table in the error text. The table itself is read through
// ConfigManager::REGION_LEVEL_FILE.
const std::string REGION_TABLE_FILE = "data/region_levels.json";
// Where a friend's public picture is served when the friend object brings none.
const std::string PICTURE_HOST = "https://graph.kinloop.com";

// Every level the region table names, past the level limit too (the server may raise it).
size_t regionTableLevels(const nlohmann::json* table) {
    size_t n = 0;
    if (!table || !table->is_object()) return n;
    for (auto r = table->begin(); r != table->end(); ++r) {
        if (!digitsOnly(r.key()) || !r->is_object()) continue;
        // A region's "nameKey" entry sits beside its levels and is left out of the count, since it
        // is not made of digits.
        for (auto it = r->begin(); it != r->end(); ++it)
            if (digitsOnly(it.key())) ++n;
    }
    return n;
}

// The logged-in blob's record under `key`, made and stored when asked for; null without a blob.
template <class Record, class Get, class Set, class SetKey>
std::shared_ptr<Record> blobRecord(const std::string& key, bool createIfNeeded, Get get, Set set, SetKey setKey) {
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob) return nullptr;
    if (auto r = get(*blob, key)) return r;
    // A missing record and a missing blob both give null, so the caller cannot tell them apart.
    if (!createIfNeeded) return nullptr;
    auto r = std::make_shared<Record>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
    // Filled with its defaults, which loads it: its later changes are reported for the blob.
    r->unserialize(nullptr);
    // Set after the defaults are loaded, so they cannot replace the key, and before storing, so
    // the record is never found in the blob without it.
    setKey(*r, key);
    set(*blob, key, r);
    return r;
}

} // namespace

// Asked from the owner on each call, so after setPlayerInfo it gives the new record.
const std::shared_ptr<PlayerInfo>& ProfileBuilder::profile() const { return owner_.playerInfo(); }

void ProfileBuilder::checkRegionSetup() {
    if (!config()) return;
    // Every profile needs region 1 with a level: without it no game can start.
    std::string problem = checkRegionTable(config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE));
    if (problem.empty()) {
        // A well-formed table can still leave nothing to play once the level limit is applied, so
        // the map is built here as a trial. Building it also sets the unlock region index back to
        // 1, so this check belongs before a profile is built.
        auto map = configRegionLevelData();
        if (map.empty() || map.front()->regionIndex != 1 || map.front()->levelVect.empty())
            problem = "region 1 has no level within the level limit";
    }
    if (!problem.empty()) throw std::runtime_error(REGION_TABLE_FILE + ": " + problem);
    MobileUserData::setLevelCapacity(regionTableLevels(config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE)));
}

// Returns an empty text for a usable table, otherwise the first fault found. Every region and
// level is walked, so damage far beyond region 1 is reported as well.
std::string ProfileBuilder::checkRegionTable(const nlohmann::json* table) {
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
        // At most 9 digits means at most 999999999, which fits an int. configRegionLevelData
        // relies on the same bound when it converts these keys.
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
    // The loop above accepts a region that holds nothing but its name. Region 1 needs at least one
    // real level.
    for (auto it = r->begin(); it != r->end(); ++it)
        if (it.key() != "nameKey" && digitsOnly(it.key()) && it->is_object()) return "";
    return "region 1 has no level";
}

// Makes a fresh map with regions in rising number order, every level locked but the first of
// region 1, and no progress in it. It also resets the unlock region index to 1, so a caller that
// restores progress must set the index afterwards. Without a table the map is empty.
std::vector<std::shared_ptr<RegionObject>> ProfileBuilder::configRegionLevelData() {
    std::vector<std::shared_ptr<RegionObject>> map;
    progress_.setUnlockRegionIndex(1);
    int64_t limit = config() ? config()->getInt(ConfigManager::GAME_SETTING_FILE, "levelTotalNum", 89) : 89;
    if (RuntimeManager::isInitialized()) {
        auto raised = RuntimeManager::instance().getRawValueAsString("MOBILE_MAX_UNLOCKED_LEVEL");
        if (raised && !raised->empty()) {
            double v = platform::script::toNumber(*raised);
            // The server can raise the limit but not lower it: against 89, a value of 120 gives
            // 120 and a value of 50 leaves 89. The cap keeps the cast in range and still lies
            // above any 9-digit level key.
            if (std::isfinite(v) && v > double(limit)) limit = static_cast<int64_t>(std::min(v, 1.0e9));
        }
    }
    const nlohmann::json* table = config() ? config()->getConfigFile(ConfigManager::REGION_LEVEL_FILE) : nullptr;
    if (!table || !table->is_object()) return map;
    // The JSON object sorts its keys as text, which puts "10" before "2". Collecting them under
    // numeric keys brings back the number order, for the regions here and for the levels below.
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
                // One level past the limit drops the whole region, so the search can stop at the
                // first one found, whatever order the keys come in. With a limit of 89, a region
                // of levels 80 to 95 is left out entirely, levels 80 to 89 included.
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
            // The index is the place within the region, not the table's number: levels 16 and 17
            // of a region that starts at 16 get 1 and 2.
            level->levelIndex = static_cast<int>(region->levelVect.size()) + 1;
            region->levelVect.push_back(level);
        }
        // A level gives at most 3 stars, so 15 levels make 45. fetchPlayerInfoData caps the saved
        // stars at the same 3.
        region->regionTotalStarNum = 3 * static_cast<int>(region->levelVect.size());
        if (region->regionIndex == 1) {
            region->regionLocked = false;
            if (!region->levelVect.empty()) region->levelVect.front()->locked = false;
        }
        map.push_back(region);
    }
    return map;
}

void ProfileBuilder::syncPlayerInfo() {
    std::shared_ptr<MobileUserData> blob =
        GlobalValue::syncManager ? GlobalValue::syncManager->load() : std::shared_ptr<MobileUserData>();
    if (blob) {
        // These globals are set before a path is chosen: hasUpdateData picks the path, and
        // hasLoggedSN decides about the first login reward. Without a blob they keep the values
        // they had.
        GlobalValue::hasUpdateData = blob->hasUpdateData();
        GlobalValue::hasLoggedSN = blob->hasLoggedSN();
        GlobalValue::consumingMoney = notNegative(blob->consumeMoney(), "consumeMoney");
        if (GlobalValue::consumingMoney > GlobalValue::thresholdForHidingAd && GlobalValue::connectToQuarnServer &&
            AdManager::isInit && GlobalValue::adManager)
            GlobalValue::adManager->hideAd();
    }
    // A blob without update data is treated like no blob: the player gets the start values.
    if (!GlobalValue::hasUpdateData || !blob)
        initPlayerInfoData();
    else
        fetchPlayerInfoData(blob);
}

void ProfileBuilder::initPlayerInfoData() {
    // The record it replaces is not disposed: a login may keep it for a merge.
    initialized_ = false;
    // Handed to the owner before any value is set, because the grants and the profile() calls
    // below work on the owner's current record.
    owner_.setPlayerInfo(std::make_shared<PlayerInfo>(std::make_shared<PlayerInfoEffects>()));
    profile()->myRegionData = configRegionLevelData();
    nlohmann::json start = config() ? config()->getObject(ConfigManager::GAME_SETTING_FILE, "initPlayerInfo") : nullptr;
    // A missing or non-numeric start value is read as 0, so without a config the player starts
    // with no energy.
    profile()->setMyEnergy(std::clamp(jsonInt(start, "initEnergy"), 0, GlobalValue::MAX_ENERGY));
    // Lives to the end of the function, so the four grants and a possible login reward share one
    // save, made after the save listener has been set up.
    auto batch = owner_.batchSaves();
    owner_.grantCash(jsonInt(start, "initCash"), "install");
    owner_.grantCoins(jsonInt(start, "initCoins"), "install");
    owner_.grantCash(jsonInt(start, "initBonusCash"), "install", "bonus");
    owner_.grantCoins(jsonInt(start, "initBonusCoins"), "install", "bonus");
    profile()->setMyDollar(100);
    profile()->setMyPowerupAddFriends(0);
    profile()->setMyPowerupExtendedGuide(0);
    profile()->setMyPowerupExtraBubbles(0);
    profile()->setMyPowerupScrollPeak(0);
    profile()->refillEnergyStartTime = 0;
    GlobalValue::lastTimeRecorded = double(EnergyManager::nowSeconds());
    initialized_ = true;
    // The start values are the base of the profile, not changes to another copy.
    profile()->ledger().startRecording();
    // False because the install and start events are logged on the next line in any case. True
    // would log them twice when the reward is due.
    checkFirstLoginReward(false);
    logInstallAndStart();
    profile()->endInit();
    wallet_.ensureSaveListener();
}

void ProfileBuilder::fetchPlayerInfoData(const std::shared_ptr<MobileUserData>& blob) {
    if (!blob) return;
    auto info = std::make_shared<PlayerInfo>(std::make_shared<PlayerInfoEffects>());
    // Names, qid, photo and friends are not read from the blob below, so they are carried over
    // from the profile being replaced. Otherwise a rebuild would lose them until the social data
    // is set again.
    if (profile()) {
        info->firstName = profile()->firstName;
        info->lastName = profile()->lastName;
        info->qid = profile()->qid;
        info->photoUrl = profile()->photoUrl;
        info->inGameFriends = profile()->inGameFriends;
    }
    initialized_ = false;
    owner_.setPlayerInfo(info);
    info->setMyCash(notNegative(blob->cash(), "cash"));
    info->setMyCoins(notNegative(blob->coins(), "coins"));
    // Negative energy is corrected in the blob itself, and the read below picks up the corrected
    // value. Energy above the maximum is capped in the profile only, and the blob keeps its
    // number.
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
    // Corrected in the blob first, because the profile's start time is read from there a few lines
    // below.
    if (blob->refillEnergyStartTime() < 0) {
        logError("Negative refill time detected, corrected to 0: " + std::to_string(blob->refillEnergyStartTime()));
        blob->setRefillEnergyStartTime(0);
    }
    info->lastBragTime = blob->lastBragTime();
    info->refillEnergyStartTime = blob->refillEnergyStartTime();
    GlobalValue::lastTimeRecorded = double(blob->lastTimeRecorded());
    // A name that matches none of the four stocks is ignored, and a stock the blob does not list
    // keeps the new record's own value.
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
    // The wallet's duplicate test reads these ids, so a delivery credited before this rebuild is
    // still recognised.
    info->setDeliveryIds(blob->deliveryIds());

    info->myRegionData = configRegionLevelData();
    auto& map = info->myRegionData;
    // The saved levels are one flat list without region numbers, dealt out in map order. With
    // regions of 15 and 20 levels, 18 entries fill region 1 and the first 3 levels of region 2,
    // and region 2 counts as the last reached. A change to a region's size in the table would
    // therefore move the saved results of all later levels.
    const auto& entries = blob->levelsInfo();
    size_t next = 0;
    int lastReached = -1;
    for (size_t r = 0; r < map.size() && next < entries.size(); ++r) {
        auto& region = *map[r];
        region.regionLocked = false;
        lastReached = static_cast<int>(r);
        progress_.setUnlockRegionIndex(static_cast<int>(r) + 1);
        for (auto& level : region.levelVect) {
            if (next >= entries.size()) break;
            const auto& e = entries[next++];
            // A null entry still uses up its place in the list, so the entries after it stay with
            // their own levels.
            if (!e) continue;
            level->locked = e->isLocked();
            level->score = notNegative(e->highScore(), "high score");
            int stars = notNegative(e->stars(), "stars");
            if (stars > 3) {
                logError("Stars above 3 in the user blob, capped: " + std::to_string(stars));
                stars = 3;
            }
            level->starNum = stars;
            // Adds the capped number, so a region's stars cannot pass its total of 3 for each
            // level.
            region.regionStarNum += stars;
        }
    }
    // The list may end exactly at a region's last level, and the loop above opens only regions
    // that have entries. If 15 entries fill a region 1 of 15 levels and the last is unlocked with
    // 2 stars, region 2 and its first level are opened here and the unlock index goes from 1 to 2.
    // After the final region there is nothing to open.
    if (lastReached >= 0 && size_t(lastReached) + 1 < map.size()) {
        auto& region = *map[size_t(lastReached)];
        if (!region.levelVect.empty() && !region.levelVect.back()->locked && region.levelVect.back()->starNum >= 1) {
            auto& further = *map[size_t(lastReached) + 1];
            further.regionLocked = false;
            if (!further.levelVect.empty()) further.levelVect.front()->locked = false;
            progress_.setUnlockRegionIndex(progress_.unlockRegionIndex() + 1);
        }
    }
    // From here on every change is booked (the copy's values are the base).
    info->ledger().startRecording();
    // True because this path logs no start of its own. Nothing is logged here when no reward is
    // due.
    checkFirstLoginReward(true);
    initialized_ = true;
    info->endInit();
    wallet_.ensureSaveListener();
    // The ledger just read may confirm entries that waiters were queued for, so they are tried now
    // and not only after the next save.
    wallet_.settleWaiters();
}

// Pays only in the social network mode and only while hasLoggedSN is false. Both builds and
// setPlayerSNFriend call it, so it has to be harmless to call again.
void ProfileBuilder::checkFirstLoginReward(bool logStartOnPay) {
    if (!profile() || !mode(SNManager::MODE_SN) || GlobalValue::hasLoggedSN) return;
    // Set before the alert and the grants, so a call that comes back here through their updates
    // stops at the test above.
    GlobalValue::hasLoggedSN = true;
    if (GlobalValue::pushNotificationManager) {
        std::vector<std::string> friends;
        for (auto it = profile()->inGameFriends.begin(); it != profile()->inGameFriends.end(); ++it)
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
        auto batch = owner_.batchSaves();
        // Declared after the batch and so destroyed before it: this entry ends before the batch
        // releases its save. It stays open around both grants, so the reward goes with its first
        // login mark.
        auto op = profile()->ledger().begin();
        op.firstLogin();
        owner_.grantCash(cash, "social_login");
        owner_.grantCoins(coins, "social_login");
    }
    owner_.dispatchUpdate();
    // Left to the caller when it logs the start itself, as initPlayerInfoData does.
    if (logStartOnPay) logInstallAndStart();
}

void ProfileBuilder::logInstallAndStart() {
    if (!profile()) return;
    StatsTrackingManager::onInstall(GlobalValue::snManager ? GlobalValue::snManager->curMode : SNManager::MODE_NONE,
                                    GlobalValue::qAppLiveId, StatsTrackingManager::MOBILE_CLIENT_ID, GlobalEngine::qid);
    // Reports the paid cash and coins. The bonus parts, which the wallet's totals include, are not
    // in this event.
    StatsTrackingManager::logStartSession(profile()->myCash(), profile()->myCoins(), profile()->myEnergy(),
                                          profile()->myDollar());
}

void ProfileBuilder::setPlayerSNInfo(const nlohmann::ordered_json& info) {
    if (!info.is_object() || info.empty() || !profile()) return;
    // Only the last entry is used. The ordered JSON type keeps the order of insertion, so this is
    // the one added last, and the test for empty above makes stepping back from the end valid.
    auto last = std::prev(info.end());
    // From here on this local hides the method of the same name, which is why the player is
    // fetched through the owner below.
    nlohmann::ordered_json profile = last->is_object() ? *last : nlohmann::ordered_json::object();
    profile["qid"] = last.key();
    // A missing or non-text field gives an empty string, which then replaces the value the profile
    // had.
    auto text = [&](const char* key) {
        auto it = profile.find(key);
        return it != profile.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto& player = *owner_.playerInfo();
    player.qid = last.key();
    player.firstName = text("firstName");
    player.lastName = text("lastName");
    player.photoUrl = text("picSquare");
}

void ProfileBuilder::setPlayerSNFriend(const nlohmann::ordered_json& friends) {
    if (!friends.is_object() || !profile()) return;
    for (auto it = friends.begin(); it != friends.end(); ++it) {
        nlohmann::ordered_json f = it->is_object() ? *it : nlohmann::ordered_json::object();
        // A first name that came with the friend is kept. Otherwise the part of the name before
        // the first blank is taken: "First Last" gives "First". A name that starts with a blank is
        // used whole, since cutting it would leave nothing.
        if (!f.contains("firstName") && f.contains("name") && f["name"].is_string()) {
            std::string name = f["name"].get<std::string>();
            size_t blank = name.find(' ');
            f["firstName"] = blank == std::string::npos || blank == 0 ? name : name.substr(0, blank);
        }
        if (!f.contains("picSquare")) {
            std::string snid;
            // The id may come as text or as a whole number. A negative or fractional number leaves
            // the text empty, which the digits test then refuses.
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
        // A friend already known is replaced, and friends not in this call stay. The list has to
        // be filled before the reward check below, which sends its push to everyone in it.
        profile()->inGameFriends[it.key()] = std::move(f);
    }
    // A first social login builds the profile before the mode is "1"; the reward is due now.
    if (initialized_) checkFirstLoginReward(true);
}

std::shared_ptr<FriendBubble> ProfileBuilder::getFriendBubble(const std::string& qid, bool createIfNeeded) {
    // The two fake friends never touch the blob: each call makes a new active record with score 0,
    // whatever createIfNeeded says. Changes to it are lost unless the caller keeps it.
    if (qid == GlobalValue::FAKE_BFF_QID_1 || qid == GlobalValue::FAKE_BFF_QID_2) {
        auto b = std::make_shared<FriendBubble>();
        b->unserialize(nullptr);
        b->setQid(qid);
        b->setType("0");
        b->setActive(true);
        b->setScore(0);
        return b;
    }
    // blobRecord does the finding, making and storing. The three lambdas only name the blob's
    // accessors and the field that holds the key.
    return blobRecord<FriendBubble>(
        qid, createIfNeeded, [](auto& blob, const std::string& k) { return blob.getFriendBubbleHash(k); },
        [](auto& blob, const std::string& k, auto r) { blob.setFriendBubbleHash(k, std::move(r)); },
        [](auto& r, const std::string& k) { r.setQid(k); });
}

std::shared_ptr<Promotion> ProfileBuilder::getPromotion(const std::string& key, bool createIfNeeded) {
    return blobRecord<Promotion>(
        key, createIfNeeded, [](auto& blob, const std::string& k) { return blob.getPromotionHash(k); },
        [](auto& blob, const std::string& k, auto r) { blob.setPromotionHash(k, std::move(r)); },
        [](auto& r, const std::string& k) { r.setKey(k); });
}

// Can be null even with createIfNeeded, namely when no user blob is logged in, so callers must
// test the result.
std::shared_ptr<FriendInfo> ProfileBuilder::getFriendInfo(const std::string& qid, bool createIfNeeded) {
    return blobRecord<FriendInfo>(
        qid, createIfNeeded, [](auto& blob, const std::string& k) { return blob.getFriendInfoHash(k); },
        [](auto& blob, const std::string& k, auto r) { blob.setFriendInfoHash(k, std::move(r)); },
        [](auto& r, const std::string& k) { r.setQid(k); });
}

} // namespace pondaro
