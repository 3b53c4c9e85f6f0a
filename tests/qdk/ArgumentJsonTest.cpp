/*
 * Compares the exact text that ArgumentJson::write makes of plain JSON values, typed records and
 * absent arguments, so key order, escapes and spacing all count. SampleMessage acts as a typed
 * record: its writeFields names every field to a collector, from which write makes text and toJson
 * makes a JSON value. The last test covers Converter, which lists a dictionary's keys and pairs
 * two arrays into one.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/JsonWriter.h"
#include "qdk/util/ArgumentJson.h"
#include "qdk/util/Converter.h"

using qdk::ArgumentJson;
using Json = nlohmann::ordered_json;

namespace {

// A record of the kind the notification modules send: declared fields with defaults.
struct SampleMessage : qdk::TypedRecord {
    std::optional<double> time;
    std::optional<std::string> contentText;
    bool hasAction = false;
    int32_t badgeNumber = 0;
    std::optional<Json> userinfo;
    // The order of this chain is the key order of the written text. Unset optionals are handed
    // over as well, which is how they come out as null instead of being left out.
    void writeFields(Fields& out) const override {
        out.real("time", time)
            .text("contentText", contentText)
            .boolean("hasAction", hasAction)
            .integer("badgeNumber", badgeNumber)
            .record("userinfo", userinfo);
    }
};

TEST(ArgumentJsonTest, TextsEscapeQuotesBackslashesAndControlCharactersOnly) {
    // The space after \x01 and \x1f ends each hex escape; a hex digit straight after would be read
    // as part of it.
    Json v = "q\" b\\ \b \f \n \r \t \x01 \x1f é ✓";
    EXPECT_EQ(ArgumentJson::write(v), "\"q\\\" b\\\\ \\b \\f \\n \\r \\t \\u0001 \\u001f é ✓\"");
}

TEST(ArgumentJsonTest, NumbersTakeTheirShortestRoundTripForm) {
    struct Case {
        double v;
        const char* want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Plain digits reach up to 1e20 and down to 0.000001; 1e21 and 1e-7 switch to an exponent.
    // Minus zero loses its sign, and NaN and the infinities become null because JSON has no number
    // for them.
    for (const auto& c : std::vector<Case>{{1, "1"},
                                           {-2, "-2"},
                                           {1.5, "1.5"},
                                           {0.1, "0.1"},
                                           {1e21, "1e+21"},
                                           {1e20, "100000000000000000000"},
                                           {1e-7, "1e-7"},
                                           {0.000001, "0.000001"},
                                           {-0.0, "0"},
                                           {std::nan(""), "null"},
                                           {inf, "null"},
                                           {-inf, "null"}})
        EXPECT_EQ(ArgumentJson::write(Json(c.v)), c.want) << c.v;
}

TEST(ArgumentJsonTest, RecordsKeepTheirKeyOrderAndHaveNoWhiteSpace) {
    Json v = Json::object();
    v["zeta"] = 1;
    v["alpha"] = Json::array({true, nullptr, "x"});
    v["mid"] = Json::object({{"b", 2}, {"a", 1}});
    EXPECT_EQ(ArgumentJson::write(v), R"({"zeta":1,"alpha":[true,null,"x"],"mid":{"b":2,"a":1}})");
}

TEST(ArgumentJsonTest, TypedRecordsWriteEveryFieldWithItsDefault) {
    SampleMessage unset;
    EXPECT_EQ(ArgumentJson::write(unset),
              R"({"time":null,"contentText":null,"hasAction":false,"badgeNumber":0,"userinfo":null})");

    SampleMessage set;
    set.time = 1767225600.5;
    set.contentText = "tab\there \x01";
    set.hasAction = true;
    set.badgeNumber = 3;
    set.userinfo = Json::object({{"k", "v"}});
    EXPECT_EQ(
        ArgumentJson::write(set),
        R"({"time":1767225600.5,"contentText":"tab\there \u0001","hasAction":true,"badgeNumber":3,"userinfo":{"k":"v"}})");

    SampleMessage notFinite;
    notFinite.time = std::nan("");
    // The NaN is already null in the JSON value, before any text is written.
    EXPECT_EQ(ArgumentJson::toJson(notFinite)["time"], nullptr);
}

TEST(ArgumentJsonTest, AnAbsentArgumentIsTheTextNull) {
    EXPECT_EQ(ArgumentJson::write(std::optional<Json>()), "null");
    EXPECT_EQ(ArgumentJson::write(static_cast<const qdk::TypedRecord*>(nullptr)), "null");
    EXPECT_EQ(ArgumentJson::write(std::optional<Json>(Json::object())), "{}");
}

TEST(ConverterTest, MapsAndArrays) {
    Json map = Json::object({{"b", 1}, {"a", 2}});
    EXPECT_EQ(*qdk::Converter::convertDictionary(map), Json::array({"b", "a"}));
    EXPECT_EQ(qdk::Converter::convertDictionary(std::nullopt), std::nullopt);
    // The key 3 turns into the text "3", and as the second array has nothing at index 2, its value
    // is null.
    Json dict = qdk::Converter::arraysToDict(Json::array({"x", "y", 3}), Json::array({1, 2}));
    EXPECT_EQ(platform::writeJson(dict), R"({"x":1,"y":2,"3":null})");
}

} // namespace
