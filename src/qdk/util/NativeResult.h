#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/NativeExtension.h"

namespace qdk {

// How a wrapper reads the one value a native call answers.
class NativeResult {
public:
    // Absent unless the value is a text.
    static std::optional<std::string> text(const platform::NativeValue& v);
    // The value when it is a whole number, otherwise 0.
    static int32_t integer(const platform::NativeValue& v);
    // The value's truth: absent, false, 0 and "" read false.
    static bool boolean(const platform::NativeValue& v);
};

} // namespace qdk
