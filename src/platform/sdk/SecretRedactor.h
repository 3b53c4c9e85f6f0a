#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// Masks secrets in texts and records before they are written to a journal or leave the device:
// the values of the keys "session", "sig", "token", "dvAuthToken", "auth_token", "receipt",
// "receiptData" and "hmac" (case ignored) in JSON, escaped JSON, form and "key: value" forms,
// and every occurrence of a secret value registered at run time (the session key, the economy key).
class SecretRedactor {
public:
    static inline const std::string MASK = "[redacted]";

    static const std::vector<std::string>& secretKeys();
    static bool isSecretKey(const std::string& key);
    static std::string redactText(const std::string& text);
    static void redactJson(nlohmann::json& value);
    static void redactJson(nlohmann::ordered_json& value);

    // Values shorter than 6 characters are not registered: masking them would eat ordinary text.
    static void addSecretValue(const std::string& value);
    static void resetForTests();
};

} // namespace platform
