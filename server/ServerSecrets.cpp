/*
 * Finds the text of each secret and notes which source it came from. Both public lookups go
 * through resolve, which stops at the first source that applies: the environment variable, a named
 * key file, a random value for an in-memory database, and last a file named after the database.
 * Only that last step may create a file; a named key file that cannot be read throws instead. Key
 * files hold the text plus a newline, which the reader trims off again.
 */
#include "ServerSecrets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <openssl/rand.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Codec.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace gameserver {

namespace {
// An empty path counts too; otherwise the key file would be named by the bare suffix, such as
// ".session-key", in the working directory.
bool inMemory(const std::string& dbPath) { return dbPath.empty() || dbPath == ":memory:"; }
} // namespace

std::string ServerSecrets::randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    // RAND_bytes reports success only with 1. Any other result throws, so the zero-filled buffer
    // never becomes a key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no random bytes available");
    return platform::toHex(raw);
}

std::string ServerSecrets::readKeyFile(const std::string& file) {
    // A key is 64 hex digits: anything much longer is no key file.
    std::string why;
    auto text = platform::Storage::readFile(file, &why, 64u << 10);
    if (!text) throw std::runtime_error("cannot read key file " + file + ": " + why);
    // Blanks at both ends, as the SDK stand-in reads the same file; otherwise a hand-edited key
    // file gives the two sides different keys.
    std::string key = platform::text::trim(*text);
    if (key.empty()) throw std::runtime_error("key file " + file + " holds no key");
    return key;
}

std::string ServerSecrets::loadOrCreate(const std::string& file, bool* created) {
    if (created) *created = false;
    if (::access(file.c_str(), F_OK) == 0) return readKeyFile(file);
    std::string key = randomHex(32);
    // Whole or not at all, and never over a key another server made meanwhile.
    platform::AtomicFile::Options options;
    options.createOnly = true;
    options.mode = 0600;
    options.makeFolders = false;
    std::string why;
    if (!platform::AtomicFile::write(file, key + "\n", options, &why)) {
        // Another server may have created the file since the check above. Its key is then used and
        // created stays false, so both servers share one key.
        if (::access(file.c_str(), F_OK) == 0) return readKeyFile(file);
        throw std::runtime_error("cannot create key file " + file + ": " + why);
    }
    if (created) *created = true;
    return key;
}

ServerSecrets::Secret ServerSecrets::resolve(const char* envName, const std::string& keyFile, const std::string& dbPath,
                                             const char* suffix) {
    // A variable set to an empty text counts as unset and the next source is tried.
    if (const char* env = std::getenv(envName); env && *env) return {env, "environment"};
    if (!keyFile.empty()) return {readKeyFile(keyFile), "file " + keyFile};
    if (inMemory(dbPath)) return {randomHex(32), "memory"};
    std::string file = dbPath + suffix;
    bool created = false;
    std::string key = loadOrCreate(file, &created);
    return {key, (created ? "new file " : "file ") + file};
}

ServerSecrets::Secret ServerSecrets::sessionKey(const std::string& keyFile, const std::string& dbPath) {
    return resolve("PONDARO_SESSION_KEY", keyFile, dbPath, ".session-key");
}

ServerSecrets::Secret ServerSecrets::tokenSecret(const std::string& dbPath) {
    return resolve("PONDARO_TOKEN_SECRET", "", dbPath, ".token-secret");
}

} // namespace gameserver
