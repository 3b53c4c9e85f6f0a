// Economy records from a large catalog text, and the catalog written back.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "objects/economy/Catalog.h"
#include "platform/JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds an item wholly from its index, so the same index gives the same item wherever it is
// listed. Item 42 costs 0.99 (42 % 7 is 0), sits in cat2, has no tags and grants 420 of coin.
// ordered_json keeps the fields in the order given here.
Json item(int i) {
    Json price = {{"code", "USD"}, {"price", 0.99 + (i % 7) * 2.0}, {"isRealMoney", true}};
    return Json{
        {"stereotype", "purchasable"},
        {"sku", "pd_item_" + std::to_string(i)},
        {"code", "com.quarn.pd.item." + std::to_string(i)},
        {"name", std::to_string(i * 10) + " Cash"},
        {"description", "A pack of cash for the store's bench."},
        {"price", price},
        {"localizedPrice", price},
        {"realPurchaseRequired", true},
        {"categoryCode", "cat" + std::to_string(i % 8)},
        {"tags", i % 5 == 0 ? Json::array({"sale"}) : Json::array()},
        {"adjustments",
         Json::array({Json{{"type", "GRANT_CURRENCY"}, {"code", i % 2 ? "cash" : "coin"}, {"amount", i * 10}}})},
        {"virtualPrices", Json::array({Json{{"code", "coin"}, {"price", i * 100}}})},
        {"xData", Json{{"art", "pack_" + std::to_string(i % 6)}}},
        {"priority", i}};
}

// Items, categories holding items, and campaigns holding items: `items` items in all.
std::string catalogText(int items) {
    Json c = Json::object();
    // Made before the loop so that a count of zero still writes an empty list instead of leaving
    // the key out.
    c["items"] = Json::array();
    for (int i = 0; i < items; ++i) c["items"].push_back(item(i));
    c["categories"] = Json::array();
    for (int k = 0; k < 8; ++k) {
        Json cat = {
            {"code", "cat" + std::to_string(k)}, {"name", "Category " + std::to_string(k)}, {"items", Json::array()}};
        // Stepping by 8 from k picks the items whose categoryCode is this category's code, so the
        // 8 has to match the modulus in item(). Each one is written out in full again.
        for (int i = k; i < items; i += 8) cat["items"].push_back(item(i));
        c["categories"].push_back(cat);
    }
    c["campaigns"] = Json::array();
    for (int k = 0; k < 4; ++k) {
        Json camp = {{"code", "com.quarn.pd.campaign." + std::to_string(k)},
                     {"releasesAt", "2026-01-01T00:00:00Z"},
                     {"items", Json::array()}};
        // The four campaigns share the first four of every sixteen items. With 200 items that is
        // 13 per campaign, so the text holds 200 + 200 + 52 = 452 item records.
        for (int i = k; i < items; i += 16) camp["items"].push_back(item(i));
        c["campaigns"].push_back(camp);
    }
    return platform::writeJson(c);
}

void BM_CatalogFromText(benchmark::State& state) {
    const std::string text = catalogText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The catalog is destroyed at the end of each pass, so its teardown is timed with the
        // parse.
        auto catalog = pondaro::Catalog::fromJSONString(text);
        benchmark::DoNotOptimize(catalog.items()->size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CatalogFromText)->Arg(200)->Arg(800);

void BM_CatalogWrittenBack(benchmark::State& state) {
    const std::string text = catalogText(static_cast<int>(state.range(0)));
    auto catalog = pondaro::Catalog::fromJSONString(text);
    for (auto _ : state) {
        std::string back = catalog.toJSONString();
        benchmark::DoNotOptimize(back.data());
    }
    // Counted in bytes of the source text, not of the text produced, so this rate and the parse's
    // rest on the same byte count.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CatalogWrittenBack)->Arg(200)->Arg(800);

// What the store does per delivery: one item's text to a record and back.
void BM_ItemRoundTrip(benchmark::State& state) {
    const std::string text = platform::writeJson(item(42));
    for (auto _ : state) {
        auto i = pondaro::Item::fromJSONString(text);
        benchmark::DoNotOptimize(i.toJSONString());
    }
}
BENCHMARK(BM_ItemRoundTrip);

} // namespace

BENCHMARK_MAIN();
