#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dorvak/client/qcdiffv2/IWeakHasher.h"

namespace dorvak {

// Block diff in the manner of rsync: the old blob is indexed by blocks (rolling weak hash plus
// a strong hash), the new blob is scanned for them, and the result is a patch of COPY and ADD
// operations that rebuilds the new blob from the old one (see PatchApplier).
class RDiff {
public:
    static constexpr uint8_t COPY_OPCODE = 1;
    static constexpr uint8_t ADD_OPCODE = 2;
    static constexpr size_t HEADER_SIZE = 16;
    static constexpr size_t WINDOW_SIZE = 29; // window fields before its operations
    static constexpr size_t COPY_SIZE = 9;
    static constexpr size_t ADD_SIZE = 5; // plus the bytes carried

    using Callback = std::function<void(const std::string& patch)>;

    // What the last synchronous diff of this object did (for debugging and benchmarks).
    struct Stats {
        size_t blockLen = 0;
        size_t signatureBlocks = 0; // blocks added to the signature
        size_t skippedEntries = 0;  // entries passed over by the first/last byte test
        size_t strongHashes = 0;    // strong hashes computed while scanning
        size_t rejectedMatches = 0; // hash agreements whose bytes differed
        size_t copies = 0;
        size_t adds = 0;
        size_t scanStart = 0;
        size_t scanEnd = 0;
    };

    RDiff();
    // Another weak hasher (tests use a degenerate one to force hash agreements).
    explicit RDiff(std::shared_ptr<IWeakHasher> hasher);

    // The whole diff runs before it returns. Blobs longer than 2^32 - 1 bytes throw
    // std::length_error: the patch format cannot describe them.
    std::string genDiff2(std::string_view oldBlob, std::string_view newBlob);

    // Returns at once. The callback gets the patch once: before this returns for a whole copy or
    // an old blob shorter than a block, otherwise from the main loop no sooner than 1000 ms
    // later, the scan running in slices of about yieldTimeOutInMs. One object runs one diff at a
    // time; the blobs are copied, so the caller may drop them.
    void genDiff2Async(std::string oldBlob, std::string newBlob, Callback callback, int64_t yieldTimeOutInMs = 30);

    static size_t guessBlockLen(size_t oldLen, size_t newLen);
    const Stats& lastStats() const { return stats_; }

    struct Job; // one diff's state

private:
    std::shared_ptr<IWeakHasher> hasher_;
    Stats stats_;
};

} // namespace dorvak
