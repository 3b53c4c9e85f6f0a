#pragma once
#include "dorvak/client/qcdiffv2/IWeakHasher.h"

namespace dorvak {

// The rsync rolling checksum with the modulus 65536 and both sums starting at 0
// (so not Adler-32, whose modulus is a prime and whose first sum starts at 1).
class AdlerHash : public IWeakHasher {
public:
    int32_t computeHash(std::string_view buffer, size_t offset, size_t blockLen) override;
    int32_t updateHash(uint8_t outgoing, uint8_t incoming) override;

private:
    int32_t current() const;

    uint32_t r1_ = 0;
    uint32_t r2_ = 0;
    uint32_t n_ = 0;
};

} // namespace dorvak
