/*
 * Writes and checks the signed session text that ties a snid to a qid. sessionText and verify both
 * take their signature from the same HMAC helper, so a text is accepted only when it was signed
 * under the key this object holds. Checking runs from strict JSON parsing through field and id
 * checks to the signature comparison, and the first failure ends it with no session.
 */
#include "SessionVerifier.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "NameRules.h"
#include "platform/Codec.h"
#include "platform/JsonWriter.h"

namespace gameserver {

SessionVerifier::SessionVerifier(std::string key) : key_(std::move(key)) {
    if (key_.empty()) throw std::invalid_argument("session key must not be empty");
}

std::string SessionVerifier::signature(const std::string& key, const std::string& snid, const std::string& qid) {
    return platform::hmacSha256Hex(key, snid + ":" + qid);
}

std::string SessionVerifier::sessionText(const std::string& key, const std::string& snid, const std::string& qid) {
    nlohmann::ordered_json j;
    j["snid"] = snid;
    j["qid"] = qid;
    j["sig"] = signature(key, snid, qid);
    return platform::writeJson(j);
}

std::optional<SessionVerifier::Session> SessionVerifier::verify(const std::string& sessionText) const {
    auto parsed = platform::parseJsonStrict(sessionText);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& j = *parsed;
    // A field of the wrong JSON type counts as absent, so a numeric qid is refused rather than
    // converted.
    auto field = [&](const char* name) -> std::optional<std::string> {
        auto it = j.find(name);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto snid = field("snid");
    auto qid = field("qid");
    auto sig = field("sig");
    if (!snid || !qid || !sig) return std::nullopt;
    // The qid goes into tokens and keys; refuse anything outside the safe alphabet.
    if (!NameRules::isPlayerId(*snid) || !NameRules::isPlayerId(*qid)) return std::nullopt;
    std::string expected = signature(key_, *snid, *qid);
    if (sig->size() != expected.size()) return std::nullopt;
    // Differences are gathered over the whole string instead of stopping at the first mismatch, so
    // the time taken does not show how many leading characters were right.
    unsigned char diff = 0;
    for (size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>((*sig)[i] ^ expected[i]);
    if (diff != 0) return std::nullopt;
    return Session{*snid, *qid};
}

} // namespace gameserver
