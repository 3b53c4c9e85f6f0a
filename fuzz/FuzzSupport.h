#pragma once
// Shared bits of the fuzz targets: the input as text, and a quiet error hook so that reports of
// refused input do not flood the fuzzer's output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ErrorHook.h"

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void quiet() {
    platform::ErrorHook::setHandler([](const std::string&, const std::string&) {});
}

} // namespace fuzz
