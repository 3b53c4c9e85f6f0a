#include "dorvak/client/qcdiffv2/Hash.h"

namespace dorvak {

namespace {
inline uint32_t jsStep(uint32_t h, uint32_t c) {
    // h >> 2 is an arithmetic shift of h taken as signed.
    uint32_t sar = static_cast<uint32_t>(static_cast<int32_t>(h) >> 2);
    return h ^ ((h << 5) + c + sar);
}
inline uint32_t code(char c) { return static_cast<uint8_t>(c); }
} // namespace

uint32_t Hash::JSHash(std::string_view buffer, size_t offset, size_t length) {
    uint32_t h = 1315423911u;
    for (size_t i = 0; i < length && offset < buffer.size() && i < buffer.size() - offset; ++i)
        h = jsStep(h, static_cast<uint8_t>(buffer[offset + i]));
    return h;
}

uint32_t Hash::JSHashStr(std::string_view text) {
    uint32_t h = 1315423911u;
    for (char c : text) h = jsStep(h, code(c));
    return h;
}

uint32_t Hash::RSHash(std::string_view text) {
    uint32_t h = 0, a = 63689u;
    const uint32_t b = 378551u;
    for (char c : text) {
        h = h * a + code(c);
        a = a * b;
    }
    return h;
}

uint32_t Hash::PJWHash(std::string_view text) {
    const uint32_t high = 4026531840u; // top four bits
    uint32_t h = 0;
    for (char c : text) {
        h = (h << 4) + code(c);
        uint32_t t = h & high;
        if (t != 0) h = (h ^ (t >> 24)) & ~high;
    }
    return h;
}

uint32_t Hash::ELFHash(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) {
        h = (h << 4) + code(c);
        uint32_t x = h & 4026531840u;
        if (x != 0) h ^= (x >> 24);
        h &= ~x;
    }
    return h;
}

uint32_t Hash::BKDRHash(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) h = h * 131u + code(c);
    return h;
}

uint32_t Hash::SDBMHash(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) h = code(c) + (h << 6) + (h << 16) - h;
    return h;
}

uint32_t Hash::DJBHash(std::string_view text) {
    uint32_t h = 5381u;
    for (char c : text) h = (h << 5) + h + code(c);
    return h;
}

uint32_t Hash::DEKHash(std::string_view text) {
    uint32_t h = static_cast<uint32_t>(text.size());
    for (char c : text) h = (h << 5) ^ (h >> 27) ^ code(c);
    return h;
}

uint32_t Hash::BPHash(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) h = (h << 7) ^ code(c);
    return h;
}

uint32_t Hash::FNVHash(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) {
        h *= 2166136261u;
        h ^= code(c);
    }
    return h;
}

uint32_t Hash::APHash(std::string_view text) {
    uint32_t h = 2863311530u;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = code(text[i]);
        if ((i & 1) == 0)
            h ^= ((h << 7) ^ (c * (h >> 3)));
        else
            h ^= ~(((h << 11) + c) ^ (h >> 5));
    }
    return h;
}

} // namespace dorvak
