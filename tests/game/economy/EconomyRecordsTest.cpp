// The economy's records: each field conversion, the source written back untouched, nested
// records from JSON text, reader errors and time stamps.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "objects/economy/Campaign.h"
#include "objects/economy/Catalog.h"
#include "objects/economy/Category.h"
#include "objects/economy/EconomyErrorCode.h"
#include "objects/economy/Item.h"
#include "objects/economy/Price.h"
#include "objects/economy/Purchase.h"
#include "objects/economy/RealMoneyPurchase.h"
#include "objects/economy/TransactionRecord.h"
#include "platform/JsonWriter.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

Json parse(const std::string& text) { return *platform::parseJsonStrict(text); }

TEST(EconomyRecords, FieldConversions) {
    // One value per row, read through the record types that hold a field of that kind.
    struct IntCase {
        const char* value;
        int32_t quantity;
    };
    const IntCase ints[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"\"7\"", 7},
        {"\" 12 \"", 12},
        {"true", 1},
        {"false", 0},
        {"\"x\"", 0},
        {"null", 0},
        {"[1]", 0},
        {"4294967297", 1},
        {"2147483648", -2147483648},
        {"\"\"", 0},
    };
    for (const auto& c : ints) {
        auto p = Purchase::fromJSONString(std::string("{\"quantity\":") + c.value + "}");
        EXPECT_EQ(p.quantity(), c.quantity) << c.value;
    }
    struct BoolCase {
        const char* value;
        bool isRestore;
    };
    const BoolCase bools[] = {{"\"false\"", true}, {"\"\"", false}, {"0", false}, {"0.5", true},
                              {"false", false},    {"true", true},  {"{}", true}, {"null", false}};
    for (const auto& c : bools) {
        auto p = Purchase::fromJSONString(std::string("{\"isRestore\":") + c.value + "}");
        EXPECT_EQ(p.isRestore(), c.isRestore) << c.value;
    }
    struct RealCase {
        const char* value;
        double price; // NaN: not a number
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RealCase reals[] = {{"1.99", 1.99},   {"\"4.5\"", 4.5}, {"true", 1},  {"false", 0},
                              {"\"abc\"", nan}, {"{}", nan},      {"null", nan}};
    for (const auto& c : reals) {
        auto p = Price::fromJSONString(std::string("{\"price\":") + c.value + "}");
        if (std::isnan(c.price))
            EXPECT_TRUE(std::isnan(p.price())) << c.value;
        else
            EXPECT_DOUBLE_EQ(p.price(), c.price) << c.value;
    }
    struct TextCase {
        const char* value;
        std::optional<std::string> code;
    };
    const TextCase texts[] = {{"\"USD\"", "USD"}, {"12", "12"},      {"1.5", "1.5"},
                              {"true", "true"},   {"1e21", "1e+21"}, {"null", std::nullopt}};
    for (const auto& c : texts) {
        auto p = Price::fromJSONString(std::string("{\"code\":") + c.value + "}");
        EXPECT_EQ(p.currencyCode(), c.code) << c.value;
    }
}

TEST(EconomyRecords, AbsentAndNullKeysLeaveTheDefaults) {
    for (const char* text : {"{}", "{\"price\":null,\"adjustments\":null,\"tags\":null,\"priority\":null}"}) {
        auto item = Item::fromJSONString(text);
        EXPECT_FALSE(item.price()) << text;
        EXPECT_FALSE(item.adjustments().has_value()) << "absent, not empty: " << text;
        EXPECT_FALSE(item.tags().has_value()) << text;
        EXPECT_FALSE(item.sku().has_value()) << text;
        EXPECT_EQ(item.priority(), 0) << text;
        EXPECT_FALSE(item.free()) << text;
        EXPECT_EQ(item.xData(), nullptr) << text;
    }
    auto price = Price::fromJSONString("{\"code\":\"USD\"}");
    EXPECT_TRUE(std::isnan(price.price()));
    EXPECT_TRUE(Item::fromJSONString("{\"adjustments\":[]}").adjustments()->empty());
}

TEST(EconomyRecords, WriteBackIsTheSourceWithEveryKey) {
    const std::string text =
        "{\"sku\":\"pd_cash_1\",\"price\":{\"code\":\"USD\",\"price\":0.99,\"extra\":[1,{\"a\":null}]},"
        "\"unread\":{\"deep\":\"kept\"},\"priority\":3,\"adjustments\":[{\"code\":\"cash\",\"amount\":10,\"z\":1}]}";
    auto item = Item::fromJSONString(text);
    EXPECT_EQ(item.toJSONString(), text) << "key order and unread keys kept";
    EXPECT_EQ(item.price()->toJSONString(), "{\"code\":\"USD\",\"price\":0.99,\"extra\":[1,{\"a\":null}]}");
    EXPECT_EQ((*item.adjustments())[0].toJSONObject(), parse("{\"code\":\"cash\",\"amount\":10,\"z\":1}"));
    // A transaction's purchase is a plain purchase: the store's keys stay in its source only.
    auto t = TransactionRecord::fromJSONString(
        "{\"purchase\":{\"itemCode\":\"c\",\"itemProcessorSku\":\"sku\"},\"status\":\"PENDING\"}");
    EXPECT_EQ(t.purchase()->itemCode(), "c");
    EXPECT_EQ(t.purchase()->toJSONObject()["itemProcessorSku"], "sku");
    EXPECT_EQ(t.status(), TransactionRecord::STATUS_PENDING);
    // Numbers that are not finite cannot come from JSON text, but may from a value built in code.
    Json built = Json::object();
    built["price"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Price::fromJSONObject(built).toJSONString(), "{\"price\":null}");
}

TEST(EconomyRecords, NestedRecordsFromObjectsAndFromJsonText) {
    const Json object =
        parse("{\"items\":[{\"code\":\"a\",\"category\":{\"code\":\"cat\",\"items\":[{\"code\":\"inner\"}]}}],"
              "\"campaigns\":[{\"code\":\"camp\",\"items\":[{\"code\":\"b\",\"adjustments\":[{\"code\":\"coin\","
              "\"amount\":5}]}]}],"
              "\"categories\":[{\"code\":\"cat\",\"name\":\"Cash\"}]}");
    auto fromObject = Catalog::fromJSONObject(object);
    auto fromText = Catalog::fromJSONObject(Json(platform::writeJson(object)));
    for (const Catalog* c : {&fromObject, &fromText}) {
        ASSERT_EQ(c->items()->size(), 1u);
        EXPECT_EQ((*c->items())[0].category()->items()->at(0).code(), "inner");
        EXPECT_EQ(c->campaigns()->at(0).items()->at(0).adjustments()->at(0).amount(), 5);
        EXPECT_EQ(c->categories()->at(0).name(), "Cash");
        EXPECT_EQ(c->toJSONObject(), object);
    }
    // A nested record that arrives as JSON text inside its parent.
    auto item = Item::fromJSONString(
        "{\"price\":\"{\\\"code\\\":\\\"USD\\\",\\\"price\\\":2.5}\",\"campaign\":\"{\\\"code\\\":\\\"x\\\"}\"}");
    EXPECT_EQ(item.price()->currencyCode(), "USD");
    EXPECT_DOUBLE_EQ(item.price()->price(), 2.5);
    EXPECT_EQ(item.campaign()->code(), "x");
    EXPECT_EQ(Item::fromJSONArray(parse("[{\"code\":\"1\"},\"{\\\"code\\\":\\\"2\\\"}\"]")).at(1).code(), "2");
    EXPECT_TRUE(Item::fromJSONArray(Json::array()).empty());
}

TEST(EconomyRecords, RealMoneyPurchaseReadsBothParts) {
    const std::string text =
        "{\"itemCode\":\"com.quarn.pd.cash.1\",\"quantity\":1,\"timestamp\":\"2026-12-31T10:46:11.250Z\","
        "\"transactionIdentifier\":\"t1\",\"itemProcessorSku\":\"pd_cash_pack_1\",\"itemPrice\":{\"code\":\"USD\","
        "\"price\":0.99},\"receiptData\":\"r\",\"startId\":\"3\"}";
    auto p = RealMoneyPurchase::fromJSONString(text);
    EXPECT_EQ(p.itemCode(), "com.quarn.pd.cash.1");
    EXPECT_EQ(p.itemSku(), "pd_cash_pack_1");
    EXPECT_EQ(p.timestamp(), 1798713971250LL);
    EXPECT_EQ(p.transactionIdentifier(), "t1");
    EXPECT_EQ(p.itemPrice()->currencyCode(), "USD");
    EXPECT_EQ(p.startId(), 3);
    const Purchase& base = p;
    EXPECT_EQ(&base.toJSONObject(), &p.toJSONObject()) << "one source for both parts";
    EXPECT_EQ(p.toJSONString(), text);
}

TEST(EconomyRecords, ReaderErrorsMakeNoRecord) {
    struct Case {
        const char* name;
        std::string text;
        const char* inError;
    };
    const Case cases[] = {
        {"malformed", "{\"code\":", "does not parse"},
        {"text after the value", "{\"code\":\"a\"} x", "does not parse"},
        {"two values", "{}{}", "does not parse"},
        {"a list, not an object", "[1]", "not a JSON object"},
        {"empty", "", "does not parse"},
        {"nested text malformed", "{\"price\":\"{oops\"}", "Price"},
        {"list that is not a list", "{\"adjustments\":{}}", "not a JSON list"},
        {"null list element", "{\"adjustments\":[null]}", "null"},
        {"element not an object", "{\"virtualPrices\":[3]}", "not a JSON object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Item::parse(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.name << ": " << error;
        EXPECT_THROW(Item::fromJSONString(c.text), EconomyRecordError) << c.name;
    }
}

TEST(EconomyRecords, TimeStampsAreW3cDateTimes) {
    struct Case {
        const char* stamp;
        std::optional<int64_t> ms; // nullopt: the record is not made
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-31T10:46:11.250Z", 1798713971250LL},
        {"2026-12-31T12:46:11.250+02:00", 1798713971250LL},
        {"2026-12-31T05:16:11.25-05:30", 1798713971250LL},
        {"2026-12-31T10:46Z", 1798713960000LL},
        {"2026", 1767225600000LL},
        {"2026-12", 1796083200000LL},
        {"2024-02-29", 1709164800000LL},
        {"2026-12-31T10:46:11", std::nullopt}, // a time needs its zone
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-12-31 10:46:11Z", std::nullopt},
        {"2026-12-31T24:00:00Z", std::nullopt},
        {"2026-12-31T10:46:11.Z", std::nullopt},
        {"2026-12-31T10:46:11Z trailing", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("{\"timestamp\":\"") + c.stamp + "\"}";
        std::string error;
        auto p = Purchase::parse(text, &error);
        if (c.ms) {
            ASSERT_TRUE(p) << c.stamp << ": " << error;
            EXPECT_EQ(p->timestamp(), c.ms) << c.stamp;
        } else {
            EXPECT_FALSE(p) << c.stamp;
            EXPECT_NE(error.find("timestamp"), std::string::npos) << error;
        }
    }
    EXPECT_FALSE(TransactionRecord::parse("{\"date\":12}"));
    EXPECT_EQ(TransactionRecord::fromJSONString("{\"date\":\"2026-01-01\"}").date(), 1767225600000LL);
    // Text fields that hold times are not read as times.
    EXPECT_EQ(Campaign::fromJSONString("{\"expiresAt\":\"soon\"}").expiresAt(), "soon");
}

// A category and a campaign read the keys they share the same way; the campaign adds its dates.
// Each is written back as stored.
TEST(EconomyRecords, CategoriesAndCampaignsReadTheirSharedKeys) {
    const std::string shared = R"("code":"c1","xData":{"tab":2},"name":"Cash","description":"Packs",)"
                               R"("items":[{"code":"i1"},{"code":"i2","priority":4}])";
    auto category = Category::fromJSONString("{" + shared + "}");
    auto campaign =
        Campaign::fromJSONString("{" + shared + R"(,"releasesAt":"2026-12-01T00:00:00Z","expiresAt":"soon"})");
    auto check = [](const auto& group) {
        EXPECT_EQ(group.code(), "c1");
        ASSERT_NE(group.xData(), nullptr);
        EXPECT_EQ((*group.xData())["tab"], 2);
        EXPECT_EQ(group.name(), "Cash");
        EXPECT_EQ(group.description(), "Packs");
        ASSERT_EQ(group.items()->size(), 2u);
        EXPECT_EQ(group.items()->at(1).priority(), 4);
    };
    check(category);
    check(campaign);
    EXPECT_EQ(category.toJSONString(), "{" + shared + "}");
    EXPECT_EQ(campaign.releasesAt(), "2026-12-01T00:00:00Z");
    EXPECT_EQ(campaign.expiresAt(), "soon");
    for (const char* text : {"{}", R"({"code":null,"items":null,"xData":null})"}) {
        auto empty = Category::fromJSONString(text);
        EXPECT_FALSE(empty.code().has_value()) << text;
        EXPECT_FALSE(empty.items().has_value()) << text;
        EXPECT_EQ(empty.xData(), nullptr) << text;
        EXPECT_FALSE(Campaign::fromJSONString(text).expiresAt().has_value()) << text;
    }
    std::string why;
    EXPECT_FALSE(Campaign::parse(R"({"items":{}})", &why));
    EXPECT_NE(why.find("Item"), std::string::npos) << why;
    // A store's purchase has entry points of its own type, like every record.
    std::vector<RealMoneyPurchase> list =
        RealMoneyPurchase::fromJSONArray(parse(R"([{"itemProcessorSku":"a","quantity":2}])"));
    EXPECT_EQ(list.at(0).itemSku(), "a");
    EXPECT_EQ(list.at(0).quantity(), 2);
    EXPECT_EQ(RealMoneyPurchase::fromJSONObject(parse(R"({"startId":5})")).startId(), 5);
    EXPECT_FALSE(RealMoneyPurchase::parse("[", &why));
    EXPECT_NE(why.find("RealMoneyPurchase"), std::string::npos) << why;
}

TEST(EconomyRecords, ErrorCodeTexts) {
    const std::pair<int32_t, const char*> cases[] = {
        {10, "Purchase Rejected"},           {11, "Insufficient Currency"},      {12, "Insufficient Goods"},
        {20, "Local Storage Startup Error"}, {21, "Local Storage Access Error"}, {30, "Parse Error"},
        {31, "Server Communication Error"},  {32, "Server Rejected Request"},    {40, "Invalid Item SKU"},
        {41, "Failed To Restore"},           {42, "Billing Not Supported"},      {43, "Developer Error"},
        {44, "Prepare Incentive Error"},     {45, "Apply Incentive Error"},      {50, "Unknown Error"},
        {99, "Unsupported Error Code(99)"},  {0, "Unsupported Error Code(0)"},   {-1, "Unsupported Error Code(-1)"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(EconomyErrorCode::getDisplayValue(code), text) << code;
}

} // namespace
