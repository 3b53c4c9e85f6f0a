/*
 * Reads payout rows and spin costs from the slot machine config, draws a winning row by weight and
 * tells whether the free spin is due. The getters read the config through table() at call time and
 * fall back to an empty list or built-in defaults. spin() supplies the random number that
 * spinWith() turns into a row. The free-spin check and the deactivation reminder both work from
 * the player manager's last spin time and the cooldown in GlobalValue::slotCD.
 */
#include "manager/SlotMachineManager.h"

#include <cmath>

#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/LocalNotificationManager.h"
#include "manager/PlayerProManager.h"
#include "platform/AppEvents.h"
#include "platform/Random.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<SlotMachineManager>();
    return logger;
}
} // namespace

SlotMachineManager::SlotMachineManager() {
    auto& app = platform::AppEvents::instance();
    tokens_.push_back(
        app.addEventListener(platform::AppEvents::DEACTIVATE, [this](platform::Event&) { onDeactivate(); }));
    tokens_.push_back(app.addEventListener(platform::AppEvents::ACTIVATE, [](platform::Event&) {
        if (GlobalValue::playerProManager) GlobalValue::playerProManager->dispatchUpdate();
    }));
}

SlotMachineManager::~SlotMachineManager() { dispose(); }

// Has to run before the object goes, because the deactivation listener holds this. Clearing the
// tokens makes a second call do nothing.
void SlotMachineManager::dispose() {
    for (auto& t : tokens_) platform::AppEvents::instance().removeEventListener(t);
    tokens_.clear();
}

const nlohmann::json* SlotMachineManager::table() const {
    return GlobalValue::configManager ? GlobalValue::configManager->getConfigFile(ConfigManager::SLOT_MACHINE_CONFIG)
                                      : nullptr;
}

nlohmann::json SlotMachineManager::getList() const {
    const auto* t = table();
    if (!t || !t->is_object() || !t->contains("payout") || !(*t)["payout"].is_array()) return nlohmann::json::array();
    return (*t)["payout"];
}

nlohmann::json SlotMachineManager::returnObjByIndex(int id) const {
    for (const auto& row : getList())
        if (row.is_object() && row.contains("Id") && platform::script::toNumber(row["Id"]) == id) return row;
    return nullptr;
}

double SlotMachineManager::getNormalSpinCost() const {
    const auto* t = table();
    if (t && t->is_object() && t->contains("normalSpinCost")) return platform::script::toNumber((*t)["normalSpinCost"]);
    return DEFAULT_NORMAL_SPIN_COST;
}

double SlotMachineManager::getMegaSpinCost() const {
    const auto* t = table();
    if (t && t->is_object() && t->contains("megaSpinCost")) return platform::script::toNumber((*t)["megaSpinCost"]);
    return DEFAULT_MEGA_SPIN_COST;
}

std::string SlotMachineManager::getCalloutMessage() const {
    const auto* t = table();
    if (t && t->is_object() && t->contains("calloutMessage") && (*t)["calloutMessage"].is_string() &&
        !(*t)["calloutMessage"].get<std::string>().empty())
        return (*t)["calloutMessage"].get<std::string>();
    return DEFAULT_CALL_OUT_MESSAGE;
}

nlohmann::json SlotMachineManager::spin(const std::string& kind) const {
    return spinWith(kind, platform::Random::nextDouble(platform::Random::META));
}

nlohmann::json SlotMachineManager::spinWith(const std::string& kind, double r) const {
    struct Entry {
        nlohmann::json id;
        double rate;
    };
    std::vector<Entry> list;
    for (const auto& row : getList()) {
        if (!row.is_object()) continue;
        nlohmann::json id = row.contains("Id") ? row["Id"] : nlohmann::json();
        // NAN stands for a missing or non-numeric rate, so the one check below catches it too.
        // Left in, it would upset the sorting, as comparisons with NaN are false.
        double rate = row.contains(kind) && row[kind].is_number() ? row[kind].get<double>() : NAN;
        if (!std::isfinite(rate) || rate < 0) {
            log()->warn("Slot-machine row " + id.dump() + " has no usable " + kind + " probability; counted as 0");
            rate = 0;
        }
        // Largest rate first; among equal rates the earlier row first.
        auto at = list.begin();
        while (at != list.end() && !(at->rate < rate)) ++at;
        list.insert(at, {id, rate});
    }
    // Turns the rates into sums that grow from the smallest up: 0.5, 0.3, 0.2 become 1.0, 0.5,
    // 0.2. The next loop starts at the tail, so r = 0.1 wins the third entry, 0.4 the second and
    // 0.7 the first. A rate of 0 leaves a tail sum of 0, which r >= 0 never undercuts.
    for (size_t i = list.size(); i-- > 1;) list[i - 1].rate += list[i].rate;
    for (size_t i = list.size(); i-- > 0;)
        if (r < list[i].rate)
            return returnObjByIndex(platform::script::toInt32(platform::script::toNumber(list[i].id)));
    // Reached without rows or when r is not below the total, such as r = 0.95 with rates adding up
    // to 0.9.
    return returnObjByIndex(0);
}

bool SlotMachineManager::freeSpinAvailable() {
    auto& ppm = GlobalValue::playerProManager;
    int64_t last = ppm ? ppm->lastSlotTime() : -1;
    int64_t now = EnergyManager::nowSeconds();
    if (last > now) {
        log()->warn("Last free spin " + std::to_string(last) + " is later than now " + std::to_string(now) +
                    "; taken as now");
        // Restarts the cooldown from now; otherwise the spin would stay blocked until the clock
        // had passed the later time.
        ppm->setLastSlotTime(now);
        return false;
    }
    // Strictly more than slotCD seconds must have passed: with a cooldown of 100 and a spin at
    // 1000, 1100 gives false and 1101 true.
    return now - last > GlobalValue::slotCD;
}

void SlotMachineManager::onDeactivate() {
    auto& ppm = GlobalValue::playerProManager;
    if (!ppm || !ppm->playerInfo() || ppm->lastSlotTime() == -1) return;
    int64_t elapsed = EnergyManager::nowSeconds() - ppm->lastSlotTime();
    // A finished cooldown needs no reminder. Otherwise the rest is passed on: 30 s into a cooldown
    // of 100 gives 70.
    if (elapsed < 0 || elapsed >= GlobalValue::slotCD) return;
    if (GlobalValue::localNotificationManager)
        GlobalValue::localNotificationManager->scheduleLocalNotificationMsg(LocalNotificationManager::CONTENT_CANSPIN,
                                                                            double(GlobalValue::slotCD - elapsed));
}

} // namespace pondaro
