#pragma once
// Small reads shared by the profile's parts (building, wallet, progress, merges): the config,
// the login mode, and the guards on values that come from the server or the blob.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qdk {
class LogLogger;
}

namespace pondaro {

class ConfigManager;

namespace playerpro {

// The profile's one logger: every part logs as PlayerProManager.
const std::shared_ptr<qdk::LogLogger>& log();
// To the error manager when there is one, else to the log.
void logError(const std::string& message);
// The social network manager's current mode is `m`.
bool mode(const char* m);
ConfigManager* config();
// A number of the game settings, or the fallback without a config.
double settingNumber(const std::string& key, double fallback);
int32_t clampInt32(int64_t v);
// A whole, finite, non-negative amount from the server or a caller; nullopt refuses it.
std::optional<int64_t> wholeAmount(double amount);
// The key as a script number truncated to 32 bits; 0 when it is missing or `o` is no object.
int jsonInt(const nlohmann::json& o, const char* key);
// A blob value that must not be negative: logged and read as 0.
int32_t notNegative(int32_t v, const char* field);
bool digitsOnly(const std::string& s);

} // namespace playerpro
} // namespace pondaro
