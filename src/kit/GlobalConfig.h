#pragma once
#include <string>

namespace pondaro {

// The global configuration built into the application (root element "config"): build, ids,
// service addresses, time-outs, cool-downs, thresholds, per-platform values and the data files.
class GlobalConfig {
public:
    static constexpr const char* NAME = "GlobalConfig";
    // The built-in text, or the replacement a test installed.
    static std::string text();
    static const char* builtIn();
    static void replaceForTests(const std::string& text);
    static void resetForTests();
    // The economy key's setting: the environment variable wins over the built-in default.
    static constexpr const char* HMAC_ENV = "PONDARO_HMAC";
    // The cheat mode's setting ("true" / "false"): when set it stands for the built-in cheatMode.
    static constexpr const char* CHEAT_MODE_ENV = "PONDARO_CHEAT_MODE";
};

} // namespace pondaro
