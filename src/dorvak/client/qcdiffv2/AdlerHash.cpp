#include "dorvak/client/qcdiffv2/AdlerHash.h"

namespace dorvak {

int32_t AdlerHash::current() const { return static_cast<int32_t>((r1_ & 0xFFFFu) + ((r2_ & 0xFFFFu) << 16)); }

int32_t AdlerHash::computeHash(std::string_view buffer, size_t offset, size_t blockLen) {
    uint32_t r1 = 0, r2 = 0;
    for (size_t i = 0; i < blockLen && offset < buffer.size() && i < buffer.size() - offset; ++i) {
        uint32_t b = static_cast<uint8_t>(buffer[offset + i]);
        r1 += b;
        r2 += static_cast<uint32_t>(blockLen - i) * b;
    }
    r1_ = r1 & 0xFFFFu;
    r2_ = r2 & 0xFFFFu;
    n_ = static_cast<uint32_t>(blockLen);
    return current();
}

int32_t AdlerHash::updateHash(uint8_t outgoing, uint8_t incoming) {
    // Unsigned wrap-around is exact here: 2^32 is a multiple of the modulus.
    r1_ = (r1_ - outgoing + incoming) & 0xFFFFu;
    r2_ = (r2_ - n_ * outgoing + r1_) & 0xFFFFu;
    return current();
}

} // namespace dorvak
