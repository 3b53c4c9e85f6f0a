#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dorvak {

// One block of the old blob in the diff's signature. The bytes belong to the diff.
class BlockInfo {
public:
    explicit BlockInfo(std::string_view buf) : buf_(buf) {}

    void setBlockInfo(size_t first, size_t last);
    size_t getBlockStart() const { return first_; }
    size_t getBlockEnd() const { return last_; } // inclusive
    size_t length() const { return last_ - first_ + 1; }
    std::string_view getBuf() const { return buf_; }

    // The block's first byte equals buffer[offset] and its last byte equals buffer[end].
    bool checkFewBytes(std::string_view buffer, size_t offset, size_t end) const;
    uint32_t getStrongCheckSum() const;
    bool isStrongCheckSumMatch(uint32_t hash) const { return getStrongCheckSum() == hash; }

private:
    std::string_view buf_;
    size_t first_ = 0;
    size_t last_ = 0;
    mutable std::optional<uint32_t> strong_;
};

} // namespace dorvak
