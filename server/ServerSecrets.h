#pragma once
#include <string>

namespace gameserver {

// Where the server's two secrets come from. Neither value is ever printed or logged; only
// where it came from is.
class ServerSecrets {
public:
    struct Secret {
        std::string value;
        std::string source; // "environment", "file PATH", "new file PATH" or "memory"
    };

    // The key shared with the SDK stand-in: env PONDARO_SESSION_KEY, else keyFile, else a random
    // key kept in a file beside the database (in memory for an in-memory database).
    static Secret sessionKey(const std::string& keyFile, const std::string& dbPath);
    // The token signing secret: env PONDARO_TOKEN_SECRET, else a random one beside the database.
    static Secret tokenSecret(const std::string& dbPath);

    // Reads a key file, or creates it (owner-only) with a new random key. Throws when the file
    // cannot be read or written, or holds no key.
    static std::string loadOrCreate(const std::string& file, bool* created = nullptr);
    static std::string readKeyFile(const std::string& file);
    static std::string randomHex(size_t bytes);

private:
    static Secret resolve(const char* envName, const std::string& keyFile, const std::string& dbPath,
                          const char* suffix);
};

} // namespace gameserver
