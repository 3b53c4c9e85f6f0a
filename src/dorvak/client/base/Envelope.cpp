/*
 * Turns answer bodies into JSON envelopes, makes envelopes for failures on the client's side and
 * reads members without throwing on a missing key. Callers can therefore treat a local failure and
 * a server error alike, through the same "error" member.
 */
#include "dorvak/client/base/Envelope.h"

#include <nlohmann/json.hpp>

#include "dorvak/client/ErrorCodes.h"
#include "platform/JsonWriter.h"
#include "platform/ScriptValue.h"

namespace dorvak {

std::optional<nlohmann::ordered_json> Envelope::decode(const std::string& body) {
    if (body.empty()) return std::nullopt;
    auto v = platform::parseJsonStrict(body);
    // Valid JSON that is no object, such as an array or a bare number, is refused too.
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

nlohmann::ordered_json Envelope::badFormat(const std::string& body) {
    return {{"error", ErrorCodes::BAD_FORMAT}, {"errorMessage", "Unable to parse JSON: `" + body + "`"}};
}

nlohmann::ordered_json Envelope::ioError(const std::string& description) {
    return {{"error", ErrorCodes::UNKNOWN}, {"errorMessage", "IOError: `" + description + "`"}};
}

nlohmann::ordered_json Envelope::status(int32_t code, const std::string& message) {
    nlohmann::ordered_json s = {{"error", code}};
    if (!message.empty()) s["errorMessage"] = message;
    return s;
}

// An error of 0 comes back as 0, not as nullopt, so a caller must look at the value and not only
// at its presence.
std::optional<int32_t> Envelope::errorOf(const nlohmann::ordered_json& envelope) {
    if (!envelope.is_object()) return std::nullopt;
    auto it = envelope.find("error");
    if (it == envelope.end() || it->is_null()) return std::nullopt;
    if (it->is_number()) return platform::script::toInt32(it->get<double>());
    return ErrorCodes::BAD_FORMAT;
}

std::optional<std::string> Envelope::text(const nlohmann::ordered_json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Returns a copy. A missing member and one that is explicitly null look the same to the caller.
nlohmann::ordered_json Envelope::member(const nlohmann::ordered_json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nlohmann::ordered_json() : *it;
}

} // namespace dorvak
