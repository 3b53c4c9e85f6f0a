#pragma once
#include <optional>
#include <string>

namespace platform {

// The desktop's anonymous player: one id made once and kept in the storage directory, and the
// session text the game's server checks, {"snid":"24","qid":…,"sig":…} with
// sig = hex HMAC-SHA256(session key, snid + ":" + qid).
// The session key is shared with the local game server: the environment variable
// PONDARO_SESSION_KEY, else the file "session.key" in the storage directory (64 hex digits of
// random bytes, made on first use, readable by the owner only). The key is never written anywhere else.
class SdkAnonymousAccount {
public:
    static inline const std::string SNID = "24";
    static inline const std::string ID_FILE = "sdk/anonymous.json";
    static inline const std::string KEY_FILE = "session.key";
    static inline const std::string KEY_ENV = "PONDARO_SESSION_KEY";

    // nullopt (error set) only when no id can be made. An id that cannot be kept on the device
    // (reported through the error hook) lasts this run only.
    std::optional<std::string> qid(std::string* error = nullptr);
    std::optional<std::string> sessionText(std::string* error = nullptr);

    static std::optional<std::string> sessionKey(std::string* error = nullptr);
    static std::string sign(const std::string& key, const std::string& snid, const std::string& qid);
    static std::string sessionTextFor(const std::string& key, const std::string& snid, const std::string& qid);
    static bool validQid(const std::string& qid);
    // A fresh player id of fifteen digits from the system's cryptographic source.
    static std::optional<std::string> newQid(std::string* error = nullptr);

private:
    std::optional<std::string> qid_;
};

} // namespace platform
