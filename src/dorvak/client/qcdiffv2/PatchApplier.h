#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace dorvak {

// Applies a block-diff patch (as RDiff writes it) to the old blob. Every field is checked:
// a patch that does not fit the old blob, points outside it, or does not add up to its
// target size is refused with a message naming the fault; nothing is ever read out of bounds.
class PatchApplier {
public:
    struct Result {
        bool ok = false;
        std::string blob;  // the rebuilt new blob when ok
        std::string error; // why the patch was refused
    };

    static constexpr size_t DEFAULT_MAX_TARGET = size_t(64) << 20;

    static Result apply(std::string_view oldBlob, std::string_view patch, size_t maxTargetSize = DEFAULT_MAX_TARGET);
};

} // namespace dorvak
