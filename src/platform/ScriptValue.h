#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The script-like value rules the game's data and protocols rely on. Nothing else re-implements them.
namespace script {

// ToInt32: NaN and infinities give 0, otherwise truncation toward zero and 32-bit wrap.
int32_t toInt32(double v);
uint32_t toUint32(double v);
// Truncation toward zero, NaN gives 0 (no wrap).
double truncate(double v);
// Number to text: shortest round-trip form, no trailing ".0", exponents as "1e+21", "1e-7";
// NaN "NaN", infinities "Infinity" / "-Infinity", -0 "0".
std::string numberToString(double v);
// Text to number the way a script's Number() does: surrounding blanks ignored, empty is 0,
// anything not numeric is NaN; "0x" hex accepted.
double toNumber(const std::string& s);
// parseInt(s, 10): leading blanks, optional sign, leading digits; NaN when none.
double parseLeadingInt(const std::string& s);
// parseFloat.
double parseLeadingFloat(const std::string& s);

// On JSON values: false, 0, NaN, "", null are false; everything else (records, lists) true.
bool truthy(const nlohmann::json& v);
bool truthy(const nlohmann::ordered_json& v);
double toNumber(const nlohmann::json& v);      // Booleans 1/0, texts by toNumber, null 0, others NaN
std::string toString(const nlohmann::json& v); // numbers by numberToString, texts as is, null "null"

} // namespace script
} // namespace platform
