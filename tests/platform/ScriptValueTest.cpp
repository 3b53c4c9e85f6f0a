/*
 * Checks the number, text and truth conversions of script::, which follow JavaScript's rules, with
 * tables of inputs and expected results. Most tests loop over a local Case array and print the
 * input or label on failure, so a new rule is usually one more row. Results that are doubles go
 * through expectSameNumber, because a plain comparison can neither match NaN nor see the sign of
 * zero. The last two tests feed the same rules with JSON values instead of plain doubles and
 * strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

using namespace platform;
using nlohmann::json;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Same number, NaN equal to NaN and -0 told apart from 0.
void expectSameNumber(double expected, double actual, const std::string& what) {
    // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct NaN result and
    // needs this separate branch.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " gave " << actual;
    } else {
        EXPECT_EQ(expected, actual) << what;
        // 0.0 == -0.0 holds, so the line above accepts either zero; the sign bit is what separates
        // them.
        EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << what << " sign";
    }
}
} // namespace

// The fraction is dropped first, then the value is taken modulo 2^32 and read as signed. For
// -4294967296 * 3 - 7.5 that means -12884901895.5, then -12884901895, then -7 once three times
// 2^32 is added. NaN and both infinities give 0.
TEST(ScriptValue, ToInt32TruncatesAndWraps) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647, 2147483647},
        {2147483648.0, -2147483647 - 1},
        {-2147483649.0, 2147483647},
        {4294967296.0 + 5, 5},
        {4294967295.0, -1},
        {-4294967296.0 * 3 - 7.5, -7},
        {1e21, -559939584}, // 1e21 mod 2^32, read as signed
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, script::toInt32(c.in)) << c.in;
    // The unsigned reading differs in the upper half: -1 becomes 2^32 - 1, and 2^31 stays positive
    // where toInt32 turns it into the lowest int.
    EXPECT_EQ(4294967295u, script::toUint32(-1));
    EXPECT_EQ(2147483648u, script::toUint32(2147483648.0));
}

// Here the fraction goes but no 32-bit wrap follows: 4294967301.7 is 2^32 + 5.7 and keeps its full
// size. The -0.5 row also fixes the sign, since the expected 0 is a positive zero.
TEST(ScriptValue, TruncateKeepsLargeValuesAndMapsNaNToZero) {
    expectSameNumber(-1, script::truncate(-1.9), "-1.9");
    expectSameNumber(4294967301.0, script::truncate(4294967301.7), "no wrap");
    expectSameNumber(0, script::truncate(kNaN), "NaN");
    expectSameNumber(0, script::truncate(-0.5), "-0.5");
}

// The notation changes with size: 1e20 is written out in digits and 1e21 takes an exponent, while
// 0.000001 stays decimal and 1e-7 does not. 9007199254740993 is 2^53 + 1, which a double cannot
// hold, so the literal is already ...992 before the call.
TEST(ScriptValue, NumberToTextUsesShortestRoundTripForm) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-42, "-42"},
        {1.5, "1.5"},
        {100, "100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {1.5e22, "1.5e+22"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {-2.5e-10, "-2.5e-10"},
        {123.456, "123.456"},
        {2147483648.0, "2147483648"},
        {9007199254740993.0, "9007199254740992"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, script::numberToString(c.in)) << c.out;
}

// The whole text must be a number, apart from blanks around it, so "12a" and "1 2" give NaN while
// empty or blank text gives 0. Prefixes for hex, binary and octal take no sign, and infinity is
// accepted in one spelling alone. Too large a value becomes infinity and too small a one 0.
TEST(ScriptValue, TextToNumberFollowsNumberConversion) {
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {" 12 ", 12},
        {"\t\n12.5\r\n", 12.5},
        {"\xc2\xa0"
         "7",
         7}, // no-break space
        {"-3", -3},
        {"+3", 3},
        {"-0", -0.0},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0b101", 5},
        {"0o17", 15},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"1e400", kInf},
        {"1e-400", 0},
        {"12a", kNaN},
        {"0x", kNaN},
        {"0x1G", kNaN},
        {"-0x1A", kNaN},
        {"1 2", kNaN},
        {".", kNaN},
        {"e5", kNaN},
        {"1e", kNaN},
        {"inf", kNaN},
        {"nan", kNaN},
        {"infinity", kNaN},
        {"1,5", kNaN},
    };
    for (const auto& c : cases) expectSameNumber(c.out, script::toNumber(std::string(c.in)), c.in);
}

// Unlike toNumber, this reads decimal digits after blanks and a sign and stops at the first other
// character: "0x1A" yields 0 and "1e3" yields 1. Without a digit right after the sign the result
// is NaN. Twenty nines round to the nearest double, 1e20.
TEST(ScriptValue, LeadingIntegerParse) {
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {"42", 42},
        {"  42px", 42},
        {"-17.9", -17},
        {"+8", 8},
        {"007", 7},
        {"0x1A", 0},
        {"1e3", 1},
        {"-0", -0.0},
        {"px", kNaN},
        {"", kNaN},
        {"-", kNaN},
        {" - 4", kNaN},
        {"99999999999999999999", 1e20},
    };
    for (const auto& c : cases) expectSameNumber(c.out, script::parseLeadingInt(c.in), c.in);
}

// The longest prefix that forms a number counts, so an exponent without digits is dropped: "1e"
// gives 1 and "1.5e+" gives 1.5.
TEST(ScriptValue, LeadingFloatParse) {
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {"3.14abc", 3.14},    {"  -.5", -0.5}, {"1e3x", 1000}, {"1e", 1},     {"1.5e+", 1.5}, {"Infinityx", kInf},
        {"-Infinity", -kInf}, {"0x10", 0},     {".e1", kNaN},  {"abc", kNaN}, {"", kNaN},
    };
    for (const auto& c : cases) expectSameNumber(c.out, script::parseLeadingFloat(c.in), c.in);
}

// Text is false only when empty, so "0" and "false" are true, and arrays and objects are true even
// when empty.
TEST(ScriptValue, TruthinessOfJsonValues) {
    struct Case {
        json in;
        bool out;
    } cases[] = {
        {json(nullptr), false}, {json(false), false},  {json(true), true},     {json(0), false},
        {json(0u), false},      {json(0.0), false},    {json(-0.0), false},    {json(kNaN), false},
        {json(-1), true},       {json(0.5), true},     {json(""), false},      {json("0"), true},
        {json("false"), true},  {json::array(), true}, {json::object(), true},
    };
    for (const auto& c : cases) {
        // dump() writes NaN as null, so a failure in the NaN row shows up as null in the message.
        EXPECT_EQ(c.out, script::truthy(c.in)) << c.in.dump();
        // The same rows run again with the order-keeping JSON type, so truthy has to accept both
        // types and agree on them.
        EXPECT_EQ(c.out, script::truthy(nlohmann::ordered_json(c.in))) << c.in.dump();
    }
}

TEST(ScriptValue, JsonValuesToNumberAndText) {
    expectSameNumber(1, script::toNumber(json(true)), "true");
    expectSameNumber(0, script::toNumber(json(nullptr)), "null");
    expectSameNumber(12, script::toNumber(json(" 12 ")), "text");
    expectSameNumber(kNaN, script::toNumber(json("12a")), "bad text");
    expectSameNumber(kNaN, script::toNumber(json::object()), "record");
    expectSameNumber(-3, script::toNumber(json(-3)), "int");

    EXPECT_EQ("5", script::toString(json(5.0)));
    EXPECT_EQ("1e+21", script::toString(json(1e21)));
    // This integer is 2^53 + 1; passing it through a double would print ...992, so integers must
    // be written from their own type.
    EXPECT_EQ("9007199254740993", script::toString(json(9007199254740993LL)));
    EXPECT_EQ("abc", script::toString(json("abc")));
    EXPECT_EQ("null", script::toString(json(nullptr)));
    EXPECT_EQ("true", script::toString(json(true)));
    // Inside an array null becomes an empty piece, although null on its own prints as "null".
    EXPECT_EQ("1,,a", script::toString(json::array({1, nullptr, "a"})));
}
