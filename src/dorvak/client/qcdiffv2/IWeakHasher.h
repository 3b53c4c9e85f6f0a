#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvak {

// A rolling weak hash: computed once over a window, then moved on one byte at a time.
class IWeakHasher {
public:
    virtual ~IWeakHasher() = default;
    // Bytes past the end of the buffer are not counted.
    virtual int32_t computeHash(std::string_view buffer, size_t offset, size_t blockLen) = 0;
    // Moves the window of the last computeHash on by one byte.
    virtual int32_t updateHash(uint8_t outgoing, uint8_t incoming) = 0;
};

} // namespace dorvak
