/*
 * Gives the profile's parts their shared logging and config reads, and brings numbers from outside
 * into range. The guards treat bad input differently: wholeAmount refuses it, notNegative logs it
 * and reads 0, and clampInt32 saturates without a word.
 */
#include "manager/player/PlayerProSupport.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "platform/ScriptValue.h"

namespace pondaro::playerpro {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PlayerProManager>();
    return logger;
}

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

// Callers add in 64 bits and clamp the sum here, so 2147483647 + 1 stays 2147483647 instead of
// overflowing.
int32_t clampInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

std::optional<int64_t> wholeAmount(double amount) {
    // NaN and infinity must go first, since converting them to an integer is undefined. A small
    // negative such as -0.5 is refused too, not truncated to 0.
    if (!std::isfinite(amount) || amount < 0) return std::nullopt;
    // 5.9 becomes 5. The cap lies above INT32_MAX, so the cast stays in range and a huge amount
    // still saturates a balance.
    return static_cast<int64_t>(std::min(amount, 4.0e9));
}

int jsonInt(const nlohmann::json& o, const char* key) {
    if (!o.is_object()) return 0;
    auto it = o.find(key);
    if (it == o.end()) return 0;
    return platform::script::toInt32(platform::script::toNumber(*it));
}

int32_t notNegative(int32_t v, const char* field) {
    if (v >= 0) return v;
    logError(std::string("Negative ") + field + " in the user blob, read as 0: " + std::to_string(v));
    return 0;
}

bool digitsOnly(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace pondaro::playerpro
