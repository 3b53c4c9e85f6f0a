/*
 * Overloads turn each extra log argument into text, chosen at compile time by its type, so that
 * the logger templates can collect mixed arguments into one list of strings.
 */
#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "platform/JsonWriter.h"
#include "platform/ScriptValue.h"

namespace qdk {

// The text of a further value handed to a logger.
struct LogValueText {
    static std::string of(const std::string& s) { return s; }
    static std::string of(std::string_view s) { return std::string(s); }
    // Without this overload a string literal would convert to bool in preference to std::string
    // and be logged as "true".
    static std::string of(const char* s) { return s ? std::string(s) : std::string("null"); }
    static std::string of(bool b) { return b ? "true" : "false"; }
    template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) static std::string of(N n) {
        // Character types count as integers here, so 'A' gives "65". Floating-point values go
        // through double and the script runtime's number format.
        if constexpr (std::is_integral_v<N>)
            return std::to_string(n);
        else
            return platform::script::numberToString(static_cast<double>(n));
    }
    template <class J>
    requires(std::is_same_v<J, nlohmann::json> || std::is_same_v<J, nlohmann::ordered_json>) static std::string
        of(const J& v) {
        if (v.is_structured()) return platform::writeJson(v);
        return platform::script::toString(nlohmann::json(v));
    }
};

} // namespace qdk
