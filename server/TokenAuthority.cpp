/*
 * Issues and checks signed player tokens without storing them: the token and the secret hold all
 * that a check needs. verify recomputes the signature over the text before the bar first, and only
 * then parses the fields that issue wrote. Expiry is tested last, so an Expired result still means
 * that the signature and format were right.
 */
#include "TokenAuthority.h"

#include <charconv>
#include <stdexcept>

#include "NameRules.h"
#include "platform/Codec.h"

namespace gameserver {

namespace {
bool sameText(const std::string& a, const std::string& b) {
    // Constant time in the length of the expected value.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The number must fill the whole string: "12x", an empty text and a value beyond 64 bits all fail.
bool parseInt64(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

TokenAuthority::TokenAuthority(std::string secret) : secret_(std::move(secret)) {
    if (secret_.empty()) throw std::invalid_argument("token secret must not be empty");
}

std::string TokenAuthority::sign(const std::string& signedPart) const {
    return platform::hmacSha256Hex(secret_, signedPart);
}

std::string TokenAuthority::issue(const std::string& snid, const std::string& qid, int64_t expires,
                                  int32_t flags) const {
    // The flags travel as four bytes, highest first. For example, 258 becomes the bytes 0, 0, 1,
    // 2, and verify rebuilds it as (1 << 8) | 2.
    uint32_t f = static_cast<uint32_t>(flags);
    std::string bytes{static_cast<char>(f >> 24), static_cast<char>(f >> 16), static_cast<char>(f >> 8),
                      static_cast<char>(f)};
    std::string signedPart = snid + ":" + qid + "." + std::to_string(expires) + "." + platform::base64Encode(bytes);
    return signedPart + "|" + sign(signedPart);
}

TokenAuthority::Check TokenAuthority::verify(const std::string& token, int64_t nowSeconds, Token* out) const {
    if (token.empty()) return Check::Missing;
    size_t bar = token.find('|');
    if (bar == std::string::npos) return Check::Forged;
    std::string signedPart = token.substr(0, bar);
    std::string signature = token.substr(bar + 1);
    if (!sameText(sign(signedPart), signature)) return Check::Forged;

    // Only tokens this server wrote get here, but read them as strictly as we write them.
    size_t d1 = signedPart.find('.');
    // Exactly two dots must be present, separating ids, expiry and flags. When the first is
    // missing, npos is carried over to d2 so that the next test catches both cases.
    size_t d2 = d1 == std::string::npos ? d1 : signedPart.find('.', d1 + 1);
    if (d2 == std::string::npos || signedPart.find('.', d2 + 1) != std::string::npos) return Check::Forged;
    std::string idPart = signedPart.substr(0, d1);
    size_t colon = idPart.find(':');
    if (colon == std::string::npos) return Check::Forged;
    Token t;
    t.snid = idPart.substr(0, colon);
    t.qid = idPart.substr(colon + 1);
    if (!NameRules::isPlayerId(t.snid) || !NameRules::isPlayerId(t.qid)) return Check::Forged;
    if (!parseInt64(signedPart.substr(d1 + 1, d2 - d1 - 1), t.expires)) return Check::Forged;
    auto flags = platform::base64Decode(signedPart.substr(d2 + 1));
    if (!flags || flags->size() < 4) return Check::Forged;
    // Read as unsigned, since a signed byte of 128 or more would be sign-extended and overwrite
    // the higher bits when combined.
    const auto* b = reinterpret_cast<const unsigned char*>(flags->data());
    t.flags = static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
    // Filled in for an expired token as well as a valid one; a missing or forged token leaves it
    // untouched.
    if (out) *out = t;
    // The expiry second itself no longer counts: with expires at 100, a token is valid at 99 and
    // expired at 100.
    return nowSeconds < t.expires ? Check::Valid : Check::Expired;
}

} // namespace gameserver
