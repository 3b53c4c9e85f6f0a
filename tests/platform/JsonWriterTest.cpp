/*
 * Checks JSON writing and reading as a pair: values go through writeJson and are compared as exact
 * text, and texts go through parseJsonStrict or the OrDiscarded readers. The strict reader reports
 * failure by an empty result plus an optional message, the lenient ones by a discarded value. A
 * depth limit separates the two sides, because the writer accepts values that the readers refuse
 * as too deep. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/JsonWriter.h"

using namespace platform;
using nlohmann::json;
using nlohmann::ordered_json;

// Integers must be written from their own type: 9007199254740993 is 2^53 + 1, which a double would
// round to 9007199254740992. Doubles take JavaScript's shortest form that reads back the same, so
// 5.0 loses its fraction, -0.0 its sign, and 0.1 + 0.2 needs 17 digits. Exponents begin at 1e21
// and below 1e-6. NaN and the infinities have no JSON form and become null.
TEST(JsonWriter, WritesCompactTextWithScriptNumberForms) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ordered_json in;
        const char* out;
    } cases[] = {
        {ordered_json(nullptr), "null"},
        {ordered_json(true), "true"},
        {ordered_json(42), "42"},
        {ordered_json(-7), "-7"},
        {ordered_json(18446744073709551615ull), "18446744073709551615"},
        {ordered_json(9007199254740993LL), "9007199254740993"},
        {ordered_json(5.0), "5"},
        {ordered_json(-0.0), "0"},
        {ordered_json(0.5), "0.5"},
        {ordered_json(1e21), "1e+21"},
        {ordered_json(1e-7), "1e-7"},
        {ordered_json(0.000001), "0.000001"},
        {ordered_json(0.1 + 0.2), "0.30000000000000004"},
        {ordered_json(nan), "null"},
        {ordered_json(inf), "null"},
        {ordered_json(-inf), "null"},
        {ordered_json::array({1, "a", nullptr, 2.5}), "[1,\"a\",null,2.5]"},
        {ordered_json::array(), "[]"},
        {ordered_json::object(), "{}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, writeJson(c.in)) << c.out;
}

TEST(JsonWriter, KeepsKeyOrderOfOrderedRecords) {
    ordered_json v;
    v["z"] = 1;
    v["a"] = ordered_json::object({{"y", true}, {"b", false}});
    v["m"] = ordered_json::array({3, 2, 1});
    EXPECT_EQ(R"({"z":1,"a":{"y":true,"b":false},"m":[3,2,1]})", writeJson(v));
    // Plain records come out in their own (sorted) order.
    json plain = {{"z", 1}, {"a", 2}};
    EXPECT_EQ(R"({"a":2,"z":1})", writeJson(plain));
}

TEST(JsonWriter, EscapesStrings) {
    struct Case {
        // A std::string and not a char pointer, since one case contains a zero byte and passes its
        // length, 3, explicitly.
        std::string in;
        const char* out;
    } cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
        {"\x1b", R"("\u001b")"},
        {"a/b", R"("a/b")"},
        {"\x7f", "\"\x7f\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88\""},
        // A broken sequence becomes U+FFFD rather than an unreadable text.
        {"a\xff"
         "b\xc3",
         "\"a\xef\xbf\xbd"
         "b\xef\xbf\xbd\""},
    };
    // In the last case 0xff and the cut-off 0xc3 are each replaced by the bytes ef bf bd, while
    // valid UTF-8 and 0x7f pass through raw. Its literals are split because \xffb would be read as
    // one hex escape.
    for (const auto& c : cases) EXPECT_EQ(c.out, writeJson(ordered_json(c.in))) << c.out;
    ordered_json keyed;
    keyed["k\"\n"] = 1;
    EXPECT_EQ(R"({"k\"\n":1})", writeJson(keyed));
}

TEST(JsonWriter, WrittenTextReadsBackToTheSameValue) {
    ordered_json v = ordered_json::parse(R"({"b":[1,2.5,-3e-9,"\u0001x"],"a":{"\u00e9":null},"c":1e300})");
    auto back = parseJsonStrict(writeJson(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(v, *back);
    EXPECT_EQ(writeJson(v), writeJson(*back));
}

TEST(JsonWriter, StrictReaderTakesExactlyOneValue) {
    struct Ok {
        const char* in;
        ordered_json out;
    } good[] = {
        {"1", ordered_json(1)},
        {"  {\"b\":1,\"a\":2}\n\t ", ordered_json::parse(R"({"b":1,"a":2})")},
        {"\"x\"", ordered_json("x")},
        {"[]\r\n", ordered_json::array()},
    };
    for (const auto& c : good) {
        // Starts non-empty so that the check below proves a successful read clears the message.
        std::string error = "stale";
        auto v = parseJsonStrict(c.in, &error);
        ASSERT_TRUE(v) << c.in << ": " << error;
        EXPECT_EQ(c.out, *v);
        EXPECT_TRUE(error.empty());
    }
    auto keys = parseJsonStrict(R"({"z":1,"a":2})");
    ASSERT_TRUE(keys);
    EXPECT_EQ(R"({"z":1,"a":2})", writeJson(*keys));

    struct Bad {
        // Offsets count from zero and skip white space after the value: in "{} x" the blank at 2
        // is passed over and x at 3 is named.
        const char* in;
        const char* message; // part of the error text
    } bad[] = {
        {"{} x", "unexpected text after the JSON value at offset 3"},
        {"1 2", "unexpected text after the JSON value at offset 2"},
        {"{}{}", "unexpected text after the JSON value at offset 2"},
        {"[1,]", "JSON syntax error at offset"},
        {"{\"a\":1", "JSON syntax error at offset"},
        {"nul", "JSON syntax error at offset"},
        {"'a'", "JSON syntax error at offset 0"},
        {"", "empty JSON text"},
        {"   ", "empty JSON text"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(parseJsonStrict(c.in, &error)) << c.in;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.in << " -> " << error;
    }
    EXPECT_FALSE(parseJsonStrict("1 2")); // no error slot is fine
}

TEST(JsonWriter, StrictReaderRefusesAbsurdNesting) {
    // Well formed apart from its depth, so the refusal has to come from the nesting check and not
    // from the syntax.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string error;
    EXPECT_FALSE(parseJsonStrict(deep, &error));
    EXPECT_NE(std::string::npos, error.find("nested deeper")) << error;
    // Brackets inside texts do not count.
    std::string text = "\"" + std::string(1000, '[') + "\"";
    EXPECT_TRUE(parseJsonStrict(text));
    std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(parseJsonStrict(ok));
}

// Values read from outside stay within the readers' bound; one built in memory may be deeper, and
// writing it must not run out of stack.
TEST(JsonWriter, WritesValuesDeeperThanAnyStackWithoutRecursing) {
    // The pointer inner follows the innermost container. It stays valid because a container gets a
    // single element and is left alone once inner has moved into it.
    nlohmann::ordered_json v = nlohmann::ordered_json::array();
    auto* inner = &v;
    constexpr int kDepth = 300000;
    for (int i = 1; i < kDepth; ++i) {
        inner->push_back(i % 2 ? nlohmann::ordered_json::object() : nlohmann::ordered_json::array());
        inner = &inner->back();
        // One pass adds two levels, an object and the array under its key, and the extra ++i
        // counts the second. With i running 1, 3, up to 299999, that makes 150000 passes and
        // 300001 levels including the outer array.
        if (inner->is_object()) {
            (*inner)["k"] = nlohmann::ordered_json::array();
            inner = &(*inner)["k"];
            ++i;
        }
    }
    const std::string text = writeJson(v);
    EXPECT_EQ(text.substr(0, 8), "[{\"k\":[{");
    EXPECT_EQ(text.back(), ']');
    EXPECT_FALSE(platform::parseJsonStrict(text)) << "and the reader refuses it";
    EXPECT_TRUE(platform::parseOrderedJsonOrDiscarded(text).is_discarded());
}

TEST(JsonWriter, LenientReadersDiscardTextNestedPastTheLimit) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit is inclusive: a text of exactly kMaxJsonDepth levels is read, one level more is
    // discarded.
    EXPECT_FALSE(platform::parseJsonOrDiscarded(nested(platform::kMaxJsonDepth)).is_discarded());
    EXPECT_TRUE(platform::parseJsonOrDiscarded(nested(platform::kMaxJsonDepth + 1)).is_discarded());
    EXPECT_TRUE(platform::parseOrderedJsonOrDiscarded("{\"a\":" + nested(100000) + "}").is_discarded());
    EXPECT_TRUE(platform::parseJsonOrDiscarded("{\"a\":").is_discarded());
    // Passing true makes the reader skip comments.
    EXPECT_EQ(platform::parseJsonOrDiscarded("/* c */ {\"a\":1}", true)["a"], 1);
}
