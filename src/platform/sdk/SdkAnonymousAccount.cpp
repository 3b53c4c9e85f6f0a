/*
 * Builds a signed session text from a numeric player id and a secret key. The id is taken from
 * memory, then from its file, and is made anew when neither gives a valid one. The key is looked
 * up on each call, in the environment and then in its file, and is made only when that file does
 * not exist. sessionText gets the id first and the key second, and stops at the first failure with
 * the reason in error.
 */
#include "platform/sdk/SdkAnonymousAccount.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "platform/Codec.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/sdk/SecretRedactor.h"

namespace platform {

namespace {
namespace fs = std::filesystem;

// Identity and keys come from the system's cryptographic source, never the game's seeded one.
std::optional<std::string> randomBytes(size_t n) {
    std::string out(n, '\0');
    // RAND_bytes returns 1 on success; other results must not pass, or the zero-filled buffer
    // would be used as if it were random.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) return std::nullopt;
    return out;
}

} // namespace

// Checks the text only and never converts it, so a leading zero passes ("007") and twenty digits
// may exceed 64 bits.
bool SdkAnonymousAccount::validQid(const std::string& qid) {
    if (qid.empty() || qid.size() > 20) return false;
    for (char c : qid)
        if (c < '0' || c > '9') return false;
    return qid != "0";
}

std::optional<std::string> SdkAnonymousAccount::newQid(std::string* error) {
    auto bytes = randomBytes(8);
    if (!bytes) {
        if (error) *error = "no random source for a new player id";
        return std::nullopt;
    }
    // Folds eight bytes into one number, first byte highest. The unsigned char matters: a
    // sign-extended byte would overwrite the higher bits. The remainder taken below is 0 to
    // 899999999999999, so the id runs from 100000000000000 to 999999999999999.
    uint64_t v = 0;
    for (unsigned char c : *bytes) v = (v << 8) | c;
    // Fifteen digits, never a leading zero.
    return std::to_string(100000000000000ULL + v % 900000000000000ULL);
}

std::optional<std::string> SdkAnonymousAccount::qid(std::string* error) {
    if (qid_) return qid_;
    const std::string file = Storage::storagePath(ID_FILE);
    if (Storage::exists(file)) {
        std::string why;
        auto text = Storage::readFile(file, &why);
        std::optional<nlohmann::ordered_json> record;
        if (text) record = parseJsonStrict(*text, &why);
        // Each test guards the next: the field is indexed only on an object known to hold it.
        if (record && record->is_object() && record->contains("qid") && (*record)["qid"].is_string() &&
            validQid((*record)["qid"].get<std::string>())) {
            qid_ = (*record)["qid"].get<std::string>();
            return qid_;
        }
        // Kept aside rather than overwritten, so it can still be looked at.
        std::error_code ec;
        fs::rename(file, file + ".bad", ec);
        ErrorHook::report("desktop SDK", ID_FILE + " is damaged (" + (why.empty() ? "no valid \"qid\"" : why) +
                                             "); kept as " + ID_FILE + ".bad, a new anonymous player is made");
    }
    auto made = newQid(error);
    if (!made) return std::nullopt;
    const std::string id = *made;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["qid"] = id;
    std::string why;
    if (!Storage::writeFileAtomic(file, writeJson(record) + "\n", &why)) {
        // A full disk or a folder the game may not write to: play goes on with an id of this run
        // (the game tells the player that nothing can be kept), instead of a login that fails
        // as if the network were down.
        ErrorHook::report("desktop SDK", "could not keep the anonymous player id in " + ID_FILE + ": " + why +
                                             "; the player " + id + " lasts this run only");
    }
    // Set even when the write failed, so later calls on this object give the same player instead
    // of making another.
    qid_ = id;
    return qid_;
}

std::optional<std::string> SdkAnonymousAccount::sessionKey(std::string* error) {
    if (const char* env = std::getenv(KEY_ENV.c_str()); env && *env) {
        std::string key = env;
        SecretRedactor::addSecretValue(key);
        return key;
    }
    const std::string file = Storage::storagePath(KEY_FILE);
    if (Storage::exists(file)) {
        std::string why;
        auto text = Storage::readFile(file, &why);
        if (!text) {
            if (error) *error = KEY_FILE + " cannot be read: " + why;
            return std::nullopt;
        }
        // The file ends with a newline, which has to go: the key text enters the HMAC as it is,
        // and one extra byte would change the signature.
        std::string key = text::trim(*text);
        if (key.empty()) {
            if (error) *error = KEY_FILE + " is empty";
            return std::nullopt;
        }
        SecretRedactor::addSecretValue(key);
        return key;
    }
    auto bytes = randomBytes(32);
    if (!bytes) {
        if (error) *error = "no random source for a new session key";
        return std::nullopt;
    }
    // 32 bytes become 64 hex characters, and that text, not the bytes behind it, is the key.
    std::string key = toHex(*bytes);
    std::string why;
    // Unlike the player id, a key that cannot be kept is a failure: it is not cached here, so the
    // next call would make a different one and the server could not learn either.
    if (!Storage::writeFileAtomic(file, key + "\n", &why)) {
        if (error) *error = "could not write " + KEY_FILE + ": " + why;
        return std::nullopt;
    }
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    SecretRedactor::addSecretValue(key);
    return key;
}

std::string SdkAnonymousAccount::sign(const std::string& key, const std::string& snid, const std::string& qid) {
    // For snid "24" and qid "123" the signed text is "24:123".
    return hmacSha256Hex(key, snid + ":" + qid);
}

std::string SdkAnonymousAccount::sessionTextFor(const std::string& key, const std::string& snid,
                                                const std::string& qid) {
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["snid"] = snid;
    s["qid"] = qid;
    s["sig"] = sign(key, snid, qid);
    return writeJson(s);
}

std::optional<std::string> SdkAnonymousAccount::sessionText(std::string* error) {
    auto id = qid(error);
    if (!id) return std::nullopt;
    auto key = sessionKey(error);
    if (!key) return std::nullopt;
    return sessionTextFor(*key, SNID, *id);
}

} // namespace platform
