/*
 * Reads a native answer as text, integer or bool, with a fallback where the kind does not fit.
 */
#include "qdk/util/NativeResult.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

namespace qdk {

std::optional<std::string> NativeResult::text(const platform::NativeValue& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

int32_t NativeResult::integer(const platform::NativeValue& v) {
    if (!v.is_number()) return 0;
    double d = v.get<double>();
    // 2.5 is refused since trunc gives 2; infinity equals its own trunc, so it needs the separate
    // finite test.
    if (!std::isfinite(d) || std::trunc(d) != d) return 0;
    return platform::script::toInt32(d);
}

bool NativeResult::boolean(const platform::NativeValue& v) { return platform::script::truthy(v); }

} // namespace qdk
