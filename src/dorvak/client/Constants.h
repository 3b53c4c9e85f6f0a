/*
 * Holds the version text that Dorvak::init requires of its caller.
 */
#pragma once

namespace dorvak {

struct Constants {
    static constexpr const char* ABI_VERSION = "0.0.0";
};

} // namespace dorvak
