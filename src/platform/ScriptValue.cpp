/*
 * Converts between numbers, text and JSON values by the rules of a scripting language instead of
 * those of C++. The text parsers share one path: skip blanks, take the sign, measure the longest
 * decimal literal, then convert just that stretch. toNumber demands that the literal fill the
 * trimmed text, while the parseLeading functions accept whatever follows it. The JSON overloads
 * pick a rule by the value's type and hand texts and floating-point numbers to the plain versions.
 * Bad input shows up as NaN, not as an exception.
 */
#include "platform/ScriptValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform {
namespace script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Length of the white-space or line-terminator character at s[i] (0 when none), in the script's
// sense: ASCII blanks plus the Unicode space separators, NBSP, BOM and the line/paragraph separators.
size_t blankAt(const std::string& s, size_t i) {
    // Plain char may be signed, and then comparisons with bytes such as 0xc2 would never match;
    // hence the casts. Each multi-byte case checks the remaining length before it reads ahead.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xa0) return 2;
    if (c == 0xe1 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x9a &&
        static_cast<unsigned char>(s[i + 2]) == 0x80)
        return 3; // U+1680
    if (c == 0xe2 && i + 2 < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i + 1]), d = static_cast<unsigned char>(s[i + 2]);
        if (b == 0x80 && (d <= 0x8a || d == 0xa8 || d == 0xa9 || d == 0xaf)) return 3; // U+2000-200A, 2028, 2029, 202F
        if (b == 0x81 && d == 0x9f) return 3;                                          // U+205F
    }
    if (c == 0xe3 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) == 0x80)
        return 3; // U+3000
    if (c == 0xef && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xbb &&
        static_cast<unsigned char>(s[i + 2]) == 0xbf)
        return 3; // BOM
    return 0;
}

size_t skipBlanks(const std::string& s, size_t i) {
    while (i < s.size()) {
        size_t n = blankAt(s, i);
        if (!n) break;
        i += n;
    }
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest unsigned decimal literal (digits, point, exponent) at s[i]; 0 when none.
size_t decimalLiteralLength(const std::string& s, size_t i) {
    size_t j = i;
    size_t intDigits = 0, fracDigits = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++intDigits;
    if (j < s.size() && s[j] == '.') {
        size_t k = j + 1;
        while (k < s.size() && isDigit(s[k])) ++k, ++fracDigits;
        // The point counts only with a digit on at least one side: "5." and ".5" both have length
        // 2, a lone "." has 0.
        if (intDigits || fracDigits) j = k;
    }
    if (!intDigits && !fracDigits) return 0;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        size_t expStart = k;
        while (k < s.size() && isDigit(s[k])) ++k;
        // An exponent without digits is left out of the literal, so "12e" measures 2 while "1e+5"
        // measures 4.
        if (k > expStart) j = k;
    }
    return j - i;
}

// Converts an unsigned decimal literal (as matched above) to the nearest double.
double decimalValue(const char* first, const char* last) {
    double v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc()) return v;
    // An out-of-range result leaves v untouched and does not tell too large from too small, so the
    // text itself has to be examined below.
    if (r.ec != std::errc::result_out_of_range) return kNaN;
    // Overflow or underflow: find the decimal magnitude of the first significant digit.
    long long mag = 0;
    bool seenPoint = false, seenSignificant = false;
    const char* p = first;
    // Counts digits before the point from the first significant one, or, for a fraction, subtracts
    // one for each zero after the point. "123e400" gives 3, then 403 with its exponent, so
    // infinity; "0.001e-400" gives -2, then -402, so zero.
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (!seenSignificant && *p != '0') seenSignificant = true;
        if (seenSignificant && !seenPoint) ++mag;
        if (!seenSignificant && seenPoint) --mag;
    }
    if (!seenSignificant) return 0.0;
    if (p < last) {
        ++p;
        bool neg = false;
        if (p < last && (*p == '+' || *p == '-')) neg = *p++ == '-';
        long long e = 0;
        // The cap keeps an exponent of any length from overflowing the sum.
        for (; p < last; ++p) e = std::min<long long>(e * 10 + (*p - '0'), 1000000000LL);
        mag += neg ? -e : e;
    }
    // The sign of the magnitude is enough, because only values far outside the range of a double
    // get this far.
    return mag > 0 ? kInf : 0.0;
}

// Takes digits only, without point or exponent, so out of range can only mean too large.
double integerDigitsValue(const char* first, const char* last) {
    double v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::fixed);
    if (r.ec == std::errc()) return v;
    return r.ec == std::errc::result_out_of_range ? kInf : kNaN;
}

bool startsWith(const std::string& s, size_t i, const char* word) {
    size_t n = std::strlen(word);
    // compare clips the count to what is left of s, so a shorter rest is simply unequal. i may
    // equal the size but must not exceed it, or compare throws.
    return s.compare(i, n, word) == 0;
}

// A template because json and ordered_json are separate types with the same interface.
template <class J>
bool truthyImpl(const J& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return false;
    case nlohmann::json::value_t::boolean: return v.template get<bool>();
    case nlohmann::json::value_t::number_integer: return v.template get<int64_t>() != 0;
    case nlohmann::json::value_t::number_unsigned: return v.template get<uint64_t>() != 0;
    case nlohmann::json::value_t::number_float: {
        double d = v.template get<double>();
        // NaN compares unequal to 0, so it needs its own test to count as false.
        return d != 0 && !std::isnan(d);
    }
    case nlohmann::json::value_t::string: return !v.template get_ref<const std::string&>().empty();
    default: return true; // records, lists, byte buffers
    }
}

} // namespace

// Goes through the unsigned wrap, so the upper half comes out negative: 4294967295 gives -1.
int32_t toInt32(double v) { return static_cast<int32_t>(toUint32(v)); }

uint32_t toUint32(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // Converting a double outside the target range is undefined in C++, so the value is first
    // reduced modulo 2^32. fmod keeps the sign, and adding 2^32 moves a negative remainder into
    // range: -1 becomes 4294967295.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<uint32_t>(m);
}

double truncate(double v) {
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    return t == 0 ? 0.0 : t; // no negative zero
}

std::string numberToString(double v) {
    if (std::isnan(v)) return "NaN";
    // Negative zero equals zero, so it leaves here before any sign is written.
    if (v == 0) return "0";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";

    std::string out;
    if (v < 0) {
        out = "-";
        v = -v;
    }
    // Shortest round-trip digits, in the form d.ddde±x.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    size_t ePos = sci.find('e');
    std::string digits;
    // Only the digits are kept; the point is placed anew below. For 12.5 the digits are "125" and
    // the exponent is 1, so k is 3 and n is 2.
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::stoi(sci.substr(ePos + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exp10 + 1; // value = 0.digits * 10^n

    // Whole numbers of up to 21 digits are written out, padded with zeros: 1500 has digits "15"
    // and n 4, so two zeros follow.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: "125" with n 2 becomes "12.5".
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.00015 has n -3, so three zeros precede
        // "15". 1e-7 has n -6 and takes the exponent form instead.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        int e = n - 1;
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += e < 0 ? '-' : '+';
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

double toNumber(const std::string& s) {
    size_t b = skipBlanks(s, 0);
    size_t e = s.size();
    // Trim trailing blanks: walk forward, remembering where the last non-blank ended.
    {
        // Blanks can be several bytes long, so the end is found by walking forward, not by testing
        // the last byte. Blanks between other characters stay, so "12 34" becomes NaN later.
        size_t i = b, lastEnd = b;
        while (i < s.size()) {
            size_t n = blankAt(s, i);
            if (n) {
                i += n;
            } else {
                ++i;
                lastEnd = i;
            }
        }
        e = lastEnd;
    }
    if (b >= e) return 0;
    std::string t = s.substr(b, e - b);

    // A bare "0x" is too short for this branch and ends as NaN in the decimal one. So does
    // "-0x10", since the prefix must come first.
    if (t.size() > 2 && t[0] == '0') {
        int radix = 0;
        char p = t[1];
        if (p == 'x' || p == 'X')
            radix = 16;
        else if (p == 'o' || p == 'O')
            radix = 8;
        else if (p == 'b' || p == 'B')
            radix = 2;
        if (radix) {
            double v = 0;
            for (size_t i = 2; i < t.size(); ++i) {
                char c = t[i];
                int d = isDigit(c)               ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : 99;
                // 99 marks a character that is no digit in any radix. The test also catches digits
                // too high for the radix, such as the 2 in "0b12".
                if (d >= radix) return kNaN;
                // Summing in a double means long literals lose precision instead of wrapping;
                // "0x1F" goes from 1 to 31.
                v = v * radix + d;
            }
            return v;
        }
    }

    size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        i = 1;
    }
    if (t.compare(i, std::string::npos, "Infinity") == 0) return neg ? -kInf : kInf;
    size_t len = decimalLiteralLength(t, i);
    // Anything left after the literal makes the whole text invalid: "12px" is NaN here, though
    // parseLeadingFloat gives 12.
    if (len == 0 || i + len != t.size()) return kNaN;
    double v = decimalValue(t.data() + i, t.data() + t.size());
    return neg ? -v : v;
}

// Stops at the first character that is not a digit, without looking at prefixes: "12.9" gives 12
// and "0x1F" gives 0.
double parseLeadingInt(const std::string& s) {
    size_t i = skipBlanks(s, 0);
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == start) return kNaN;
    double v = integerDigitsValue(s.data() + start, s.data() + i);
    return neg ? -v : v;
}

double parseLeadingFloat(const std::string& s) {
    size_t i = skipBlanks(s, 0);
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // Only the start has to match, so text after the word is ignored, as it is after a number.
    if (startsWith(s, i, "Infinity")) return neg ? -kInf : kInf;
    // For "3.5em" the literal ends before the "e", because no exponent digits follow, and the
    // result is 3.5.
    size_t len = decimalLiteralLength(s, i);
    if (len == 0) return kNaN;
    double v = decimalValue(s.data() + i, s.data() + i + len);
    return neg ? -v : v;
}

bool truthy(const nlohmann::json& v) { return truthyImpl(v); }
bool truthy(const nlohmann::ordered_json& v) { return truthyImpl(v); }

double toNumber(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return 0;
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Integers are converted to double too, so those beyond 2^53 may be rounded.
    case nlohmann::json::value_t::number_float: return v.get<double>();
    case nlohmann::json::value_t::string: return toNumber(v.get_ref<const std::string&>());
    default: return kNaN;
    }
}

std::string toString(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return numberToString(v.get<double>());
    case nlohmann::json::value_t::string: return v.get<std::string>();
    case nlohmann::json::value_t::array: {
        // A list reads as its elements joined by commas, null elements empty.
        std::string out;
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            // Nested lists flatten through the recursion: [1, null, [2, 3]] reads "1,,2,3". Only a
            // null outside a list becomes "null".
            if (!e.is_null()) out += toString(e);
        }
        return out;
    }
    case nlohmann::json::value_t::object: return "[object Object]";
    // Byte buffers and discarded values have no text form and give an empty string.
    default: return "";
    }
}

} // namespace script
} // namespace platform
