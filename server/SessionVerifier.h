#pragma once
#include <optional>
#include <string>

namespace gameserver {

// Checks the SDK session text {"snid":…,"qid":…,"sig":…} that the login posts: sig is the
// lower-case hex HMAC-SHA256 of snid + ":" + qid under the key shared with the SDK stand-in.
class SessionVerifier {
public:
    struct Session {
        std::string snid;
        std::string qid;
    };

    explicit SessionVerifier(std::string key);

    std::optional<Session> verify(const std::string& sessionText) const;

    static std::string signature(const std::string& key, const std::string& snid, const std::string& qid);
    // The text the SDK stand-in hands to the game (compact JSON).
    static std::string sessionText(const std::string& key, const std::string& snid, const std::string& qid);

private:
    std::string key_;
};

} // namespace gameserver
