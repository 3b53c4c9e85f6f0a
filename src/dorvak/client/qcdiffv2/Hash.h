#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvak {

// General-purpose 32-bit string hashes. The block diff uses JSHash as its strong hash.
class Hash {
public:
    // Over the bytes from offset, at most length of them, stopping at the buffer's end.
    static uint32_t JSHash(std::string_view buffer, size_t offset, size_t length);
    static uint32_t JSHashStr(std::string_view text);
    static uint32_t RSHash(std::string_view text);
    static uint32_t PJWHash(std::string_view text);
    static uint32_t ELFHash(std::string_view text);
    static uint32_t BKDRHash(std::string_view text);
    static uint32_t SDBMHash(std::string_view text);
    static uint32_t DJBHash(std::string_view text);
    static uint32_t DEKHash(std::string_view text);
    static uint32_t BPHash(std::string_view text);
    static uint32_t FNVHash(std::string_view text);
    static uint32_t APHash(std::string_view text);
};

} // namespace dorvak
