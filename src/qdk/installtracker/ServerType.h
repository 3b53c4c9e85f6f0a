#pragma once
#include <cstdint>

namespace qdk {

// Server environments of the install tracker.
struct ServerType {
    static constexpr int32_t Dev = 0;
    static constexpr int32_t Staging = 1;
    static constexpr int32_t Prod = 2;
};

} // namespace qdk
