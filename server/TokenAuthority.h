#pragma once
#include <cstdint>
#include <string>

namespace gameserver {

// Session tokens "snid:qid.expiry.flags|signature": the signature is the lower-case hex
// HMAC-SHA256 of the part before the bar under the server's own secret.
class TokenAuthority {
public:
    enum class Check { Valid, Missing, Forged, Expired };
    struct Token {
        std::string snid;
        std::string qid;
        int64_t expires = 0; // epoch seconds
        int32_t flags = 0;
    };

    explicit TokenAuthority(std::string secret);

    std::string issue(const std::string& snid, const std::string& qid, int64_t expires, int32_t flags = 0) const;
    // Anything that does not parse, or whose signature does not match, counts as forged.
    Check verify(const std::string& token, int64_t nowSeconds, Token* out = nullptr) const;

private:
    std::string sign(const std::string& signedPart) const;
    std::string secret_;
};

} // namespace gameserver
