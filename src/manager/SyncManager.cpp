/*
 * Brings a user blob up to date with the live player profile that GlobalValue holds. A save does
 * nothing until that profile is initialized and has a player. Scalar fields are compared first,
 * and a difference raises the blob's has-update flag, while the power-up and level lists are built
 * afresh on each call. The delivery ids and the ledger go last, so the blob that leaves here
 * carries the balances together with the records that explain them.
 */
#include "manager/SyncManager.h"

#include "engine/GlobalEngine.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/MobileUserData.h"
#include "engine/models/PowerUp.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "objects/LevelObject.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ScriptValue.h"

namespace pondaro {

nlohmann::ordered_json SyncManager::decodeFromJson(const std::string& text) {
    return platform::parseOrderedJsonOrDiscarded(text);
}

std::string SyncManager::encodeToJson(const nlohmann::ordered_json& value) { return value.dump(); }

namespace {
// Narrows a time to the 32 bits the blob's setters take. The step through double is exact for
// values up to 2^53.
int32_t time32(int64_t t) { return platform::script::toInt32(double(t)); }
} // namespace

void SyncManager::save(const std::shared_ptr<MobileUserData>& blob, bool forSync) {
    auto& profile = GlobalValue::playerProManager;
    if (!profile || !profile->initialized() || !blob) return;
    const auto& info = profile->playerInfo();
    if (!info) return;
    const std::string qid = GlobalEngine::qid;
    const std::string blobName = MobileUserData::BLOB_NAME;

    // For a sync the energy is written even when it is equal, and this step leaves the flag alone.
    // A changed field further down still raises it.
    if (forSync || info->myEnergy() != blob->energy()) {
        blob->setEnergy(info->myEnergy());
        if (!forSync) blob->setHasUpdateData(true);
    }
    // The setter comes in as a member pointer, so one comparison serves all the 32-bit fields. An
    // equal value touches neither the field nor the flag.
    auto copy = [&](int32_t value, int32_t current, void (MobileUserData::*set)(int32_t)) {
        if (value == current) return;
        (blob.get()->*set)(value);
        blob->setHasUpdateData(true);
    };
    copy(info->myCash(), blob->cash(), &MobileUserData::setCash);
    copy(info->myBonusCash(), blob->bonusCash(), &MobileUserData::setBonusCash);
    copy(info->myCoins(), blob->coins(), &MobileUserData::setCoins);
    copy(info->myBonusCoins(), blob->bonusCoin(), &MobileUserData::setBonusCoin);
    copy(time32(info->refillEnergyStartTime), blob->refillEnergyStartTime(), &MobileUserData::setRefillEnergyStartTime);
    copy(time32(info->lastSlotTime), blob->lastSlotTime(), &MobileUserData::setLastSlotTime);
    copy(time32(info->lastBragTime), blob->lastBragTime(), &MobileUserData::setLastBragTime);
    // When the two records differ, neither old value wins: both are replaced by the present time
    // in seconds, the blob's as a 32-bit integer.
    if (double(blob->lastTimeRecorded()) != GlobalValue::lastTimeRecorded) {
        GlobalValue::lastTimeRecorded = double(platform::MainLoop::instance().clock().wallMs()) / 1000.0;
        blob->setLastTimeRecorded(platform::script::toInt32(GlobalValue::lastTimeRecorded));
        blob->setHasUpdateData(true);
    }
    // This goes one way: a false global leaves the blob's value as it is. Likewise the money spent
    // is copied only when it is above zero.
    if (GlobalValue::hasLoggedSN) blob->setHasLoggedSN(true);
    if (GlobalValue::consumingMoney > 0) blob->setConsumeMoney(GlobalValue::consumingMoney);

    std::vector<std::shared_ptr<PowerUp>> powerUps;
    const std::pair<const char*, uint32_t> stocks[] = {{"AddFriends", info->myPowerupAddFriends()},
                                                       {"ExtendedGuide", info->myPowerupExtendedGuide()},
                                                       {"ExtraBubbles", info->myPowerupExtraBubbles()},
                                                       {"ScrollPeak", info->myPowerupScrollPeak()}};
    for (const auto& [name, value] : stocks) {
        auto p = std::make_shared<PowerUp>(qid, blobName);
        p->setName(name);
        p->setValue(platform::script::toInt32(double(value)));
        powerUps.push_back(std::move(p));
    }
    blob->setPowerUps({});
    blob->setPowerUps(powerUps);

    std::vector<std::shared_ptr<LevelInfo>> levels;
    // Carries the inner loop's stop to the outer one. The list is therefore an unbroken run from
    // the start of the map: with regions of three levels and the fifth level locked, it holds four
    // entries, and nothing after the lock is looked at.
    bool done = false;
    for (const auto& region : info->myRegionData) {
        if (done || !region) break;
        for (const auto& level : region->levelVect) {
            if (!level || level->locked) {
                done = true;
                break;
            }
            auto l = std::make_shared<LevelInfo>(qid, blobName);
            l->setIsLocked(false);
            l->setHighScore(platform::script::toInt32(level->score));
            l->setStars(level->starNum);
            levels.push_back(std::move(l));
        }
    }
    // One unlocked level is enough to raise the flag; the new list is not compared with the blob's
    // old one.
    if (!levels.empty()) blob->setHasUpdateData(true);
    blob->setLevelsInfo({});
    blob->setLevelsInfo(levels);

    // The profile keeps the credited store deliveries; the blob carries them to the server.
    const auto& ids = info->deliveryIds();
    // Compares length and order as well as content. The blob's begin and end come from two calls,
    // so its deliveryIds must return a reference to one container.
    if (!std::equal(ids.begin(), ids.end(), blob->deliveryIds().begin(), blob->deliveryIds().end()))
        blob->setDeliveryIds(std::vector<std::string>(ids.begin(), ids.end()));
    // The ledger goes with the values it describes, in the same copy.
    blob->setLedger(info->ledger().toJson());
}

} // namespace pondaro
