#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// Reading answer envelopes and making the client's own.
class Envelope {
public:
    // The answer body as an envelope: a JSON object, or nullopt for anything else.
    static std::optional<nlohmann::ordered_json> decode(const std::string& body);
    // {"error": 31, "errorMessage": "Unable to parse JSON: `body`"}
    static nlohmann::ordered_json badFormat(const std::string& body);
    // {"error": 1, "errorMessage": "IOError: `description`"}
    static nlohmann::ordered_json ioError(const std::string& description);
    // {"error": code} plus "errorMessage" when given.
    static nlohmann::ordered_json status(int32_t code, const std::string& message = "");
    // The member "error": nullopt when absent or null, its 32-bit value when a number,
    // BAD_FORMAT for anything else.
    static std::optional<int32_t> errorOf(const nlohmann::ordered_json& envelope);
    // A text member, or nullopt when absent or not a text.
    static std::optional<std::string> text(const nlohmann::ordered_json& record, const char* key);
    // A member, or null when absent (or the record is no object).
    static nlohmann::ordered_json member(const nlohmann::ordered_json& record, const char* key);
};

} // namespace dorvak
