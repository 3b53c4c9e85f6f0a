/*
 * Turns byte strings into other byte strings: zlib streams, digests, keyed digests, hex and two
 * kinds of base64. Both base64 kinds share encode() and decode() and differ in alphabet, padding
 * and line breaks, while the hex digests are the raw ones passed through toHex(). Decoders answer
 * nullopt for input they refuse, so an empty result remains a valid one. The producing functions
 * return an empty string when the library call fails.
 */
#include "platform/Codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace platform {

namespace {

std::string digest(const EVP_MD* md, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1) return {};
    return std::string(reinterpret_cast<char*>(out), len);
}

const char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four symbols of 6 bits. A rest of one or two bytes is filled up with zero
// bits and gives two or three symbols: "M" becomes "TQ==" with padding and "TQ" without, "Ma"
// becomes "TWE=".
std::string encode(const std::string& data, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Through unsigned char, since a negative char would spread its sign bits over the
    // neighbouring bytes of n.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(data[k]); };
    for (; i + 3 <= data.size(); i += 3) {
        uint32_t n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    size_t rest = data.size() - i;
    if (rest) {
        uint32_t n = byte(i) << 16;
        if (rest == 2) n |= byte(i + 1) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        if (rest == 2) out += alphabet[(n >> 6) & 63];
        if (pad) out.append(rest == 1 ? 2 : 1, '=');
    }
    return out;
}

// Accepts the text with or without padding; line breaks are skipped; anything else outside the
// alphabet (or padding in the middle) makes it invalid.
std::optional<std::string> decode(const std::string& text, const char* alphabet, bool skipBreaks) {
    int8_t map[256];
    std::memset(map, -1, sizeof map);
    for (int k = 0; k < 64; ++k) map[static_cast<unsigned char>(alphabet[k])] = static_cast<int8_t>(k);

    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t symbols = 0, padding = 0;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (skipBreaks && (c == '\n' || c == '\r')) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return std::nullopt; // data after padding
        int8_t v = map[c];
        if (v < 0) return std::nullopt;
        // Old bits run off the top of acc, which does no harm: at most 12 are still waiting at
        // this point. For "TQ" the values 19 and 16 make 1232, and shifting out the 4 spare bits
        // leaves 77, "M". Spare bits at the end are dropped unchecked.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    // A single symbol left over holds 6 bits, too few for a byte.
    if (symbols % 4 == 1) return std::nullopt;
    if (padding) {
        // Padding may be absent, but if present it must complete a group of four: "TQ==" passes,
        // "TQ=" does not.
        if (padding > 2 || (symbols + padding) % 4 != 0) return std::nullopt;
    }
    return out;
}

} // namespace

std::string zlibCompress(const std::string& data, int level) {
    // Levels run from -1 (the library's default) to 9; anything else, such as 12, becomes the
    // default.
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION) level = Z_DEFAULT_COMPRESSION;
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string out(bound, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size()), level);
    if (rc != Z_OK) return {};
    // compress2 has replaced the bound with the real length. Even empty input gives a stream of
    // some bytes, so an empty result can only mean failure.
    out.resize(bound);
    return out;
}

// The input must be exactly one complete stream that unpacks to at most maxOutput bytes.
std::optional<std::string> zlibUncompress(const std::string& data, size_t maxOutput) {
    if (data.empty()) return std::nullopt;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    std::string out;
    char buf[16384];
    size_t offset = 0;
    bool failed = false;
    for (;;) {
        if (zs.avail_in == 0 && offset < data.size()) {
            // avail_in is an unsigned int, so input longer than that can hold is fed in several
            // chunks.
            size_t chunk = std::min<size_t>(data.size() - offset, UINT_MAX);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
            zs.avail_in = static_cast<uInt>(chunk);
            offset += chunk;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t got = sizeof buf - zs.avail_out;
        // Tested before appending, so out never grows past the limit. With a limit of 20000, a
        // first full buffer of 16384 fits and a second one fails.
        if (out.size() + got > maxOutput) {
            failed = true;
            break;
        }
        out.append(buf, got);
        if (rc == Z_STREAM_END) break;
        // No progress for lack of input is no error while there is more to feed.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && offset < data.size()) continue;
        if (rc != Z_OK) {
            failed = true; // damaged, or cut short (no progress possible)
            break;
        }
    }
    // Bytes left after the end of the stream make the whole input invalid.
    bool trailing = !failed && (zs.avail_in != 0 || offset < data.size());
    inflateEnd(&zs);
    if (failed || trailing) return std::nullopt;
    return out;
}

std::string md5Hex(const std::string& data) { return toHex(digest(EVP_md5(), data)); }

std::string sha256Hex(const std::string& data) { return toHex(digest(EVP_sha256(), data)); }

// Returns the 32 raw bytes; hmacSha256Hex() gives them as 64 characters.
std::string hmacSha256(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len))
        return {};
    return std::string(reinterpret_cast<char*>(out), len);
}

std::string hmacSha256Hex(const std::string& key, const std::string& data) { return toHex(hmacSha256(key, data)); }

std::string toHex(const std::string& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, as a negative char would index before the table.
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string base64Encode(const std::string& data, bool lineBreaks) {
    std::string flat = encode(data, kStd, true);
    if (!lineBreaks || flat.size() <= 76) return flat;
    std::string out;
    out.reserve(flat.size() + flat.size() / 76);
    // Breaks stand only between lines, with none at the end: 57 bytes give 76 symbols and no
    // break, 60 bytes give 80, split into 76 and 4.
    for (size_t i = 0; i < flat.size(); i += 76) {
        if (i) out += '\n';
        out.append(flat, i, 76);
    }
    return out;
}

std::optional<std::string> base64Decode(const std::string& text) { return decode(text, kStd, true); }

std::string base64UrlEncode(const std::string& data) { return encode(data, kUrl, false); }

// Unlike base64Decode(), refuses line breaks; padding is accepted though the encoder writes none.
std::optional<std::string> base64UrlDecode(const std::string& text) { return decode(text, kUrl, false); }

} // namespace platform
