#include "objects/PlayerInfo.h"

#include <algorithm>

#include "app/GlobalValue.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GameSoundManager.h"
#include "manager/SNManager.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PlayerInfo>();
    return logger;
}
bool anonymous() { return GlobalValue::snManager && GlobalValue::snManager->curMode == SNManager::MODE_ANONYMOUS; }
} // namespace

void PlayerInfo::endInit() {
    initialized_ = true;
    if (GlobalValue::energyManager) {
        GlobalValue::energyManager->executeRefillTimer();
        GlobalValue::energyManager->resumeTimer();
    }
}

void PlayerInfo::dispose() {
    for (auto& r : myRegionData)
        if (r) r->dispose();
    myRegionData.clear();
    inGameFriends = nlohmann::ordered_json::object();
}

void PlayerInfo::setMyEnergy(int32_t v) {
    myEnergy_ = v;
    if (initialized_ && GlobalValue::energyManager) GlobalValue::energyManager->checkTimer();
}

void PlayerInfo::setMyCash(int32_t v) {
    if (v < myCash_) GameSoundManager::playSound("sfx_cashRegister");
    myCash_ = v;
    if (anonymous() && GlobalValue::configManager)
        GlobalValue::configManager->setInt(ConfigManager::REGISTER_FILE, "anonymousCash", v);
}

void PlayerInfo::setMyCoins(int32_t v) {
    myCoins_ = v;
    if (anonymous() && GlobalValue::configManager)
        GlobalValue::configManager->setInt(ConfigManager::REGISTER_FILE, "anonymousCoins", v);
}

uint32_t PlayerInfo::checkedStock(const char* name, uint32_t v) {
    if (v > 3) log()->warn(std::string("Power-up stock ") + name + " above 3: " + std::to_string(v));
    return v;
}

bool PlayerInfo::hasDelivery(const std::string& id) const {
    return std::find(deliveryIds_.begin(), deliveryIds_.end(), id) != deliveryIds_.end();
}

void PlayerInfo::addDeliveryId(const std::string& id) {
    if (id.empty() || hasDelivery(id)) return;
    deliveryIds_.push_back(id);
    while (deliveryIds_.size() > MAX_DELIVERY_IDS) deliveryIds_.pop_front();
}

void PlayerInfo::setDeliveryIds(const std::vector<std::string>& ids) {
    deliveryIds_.clear();
    for (const auto& id : ids) addDeliveryId(id);
}

} // namespace pondaro
