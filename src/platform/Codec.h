#pragma once
#include <optional>
#include <string>

namespace platform {

// zlib stream (RFC 1950).
std::string zlibCompress(const std::string& data, int level = 6);
// nullopt on a damaged stream, trailing garbage, or output beyond maxOutput bytes.
std::optional<std::string> zlibUncompress(const std::string& data, size_t maxOutput = 256u << 20);

std::string md5Hex(const std::string& data); // lower-case hex
std::string sha256Hex(const std::string& data);
std::string hmacSha256(const std::string& key, const std::string& data); // raw 32 bytes
std::string hmacSha256Hex(const std::string& key, const std::string& data);
std::string toHex(const std::string& bytes);

std::string base64Encode(const std::string& data, bool lineBreaks = false); // breaks every 76
std::optional<std::string> base64Decode(const std::string& text);           // line breaks ignored
// URL-safe alphabet without padding (tokens).
std::string base64UrlEncode(const std::string& data);
std::optional<std::string> base64UrlDecode(const std::string& text);

} // namespace platform
