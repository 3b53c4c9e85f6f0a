/*
 * Checks how a table of weighted keys turns into one ball type: keys are mapped to factory types,
 * unusable entries are dropped, and a draw from 0 up to 1 picks among the rest by weight. The
 * earlier tests call the mapping, the table reading and the draw one at a time with fixed numbers.
 * The last one runs the whole path through doSpin, with the table looked up by name in the
 * fixture's settings and the draws taken from a seeded random stream.
 */
#include <map>

#include "game/managers/LootTableManager.h"
#include "game/specials/SpecialsFixture.h"
#include "platform/Random.h"

namespace {

using pondaro::LootTableManager;

class LootTableTest : public specialstest::SpecialsTest {};

// The shipped table: kinds as the settings name them, weights as texts.
const nlohmann::json kShipped = {{"spawner", "10.0"},       {"hive", "20.0"},    {"coconut", "25.0"},
                                 {"hazard_spawner", "5.0"}, {"poacher", "20.0"}, {"steel", "20.0"}};

TEST_F(LootTableTest, KeysMapToFactoryTypesAndKeysWithoutOneAreLeftOut) {
    struct Case {
        const char* key;
        const char* type; // "" = no factory type
    } cases[] = {{"spawner", "spawner_ball"},
                 {"hive", "hive_ball"},
                 {"poacher", "poacher_ball"},
                 {"steel", "steel_ball"},
                 {"coconut", "coconut"},
                 {"tnt_ball", "tnt_ball"},
                 {"hazard_spawner", ""},
                 {"vine_ball", ""},
                 {"sparkly", ""},
                 {"nonsense", ""}};
    for (auto& c : cases) {
        auto type = LootTableManager::factoryType(c.key);
        EXPECT_EQ(type.value_or(""), c.type) << c.key;
    }
    // One of the six shipped keys has no factory type, so its weight of 5 goes with it: the usable
    // weights add up to 95, not 100.
    auto entries = LootTableManager::readTable(kShipped, "defaultHazardSpawnerLoot");
    ASSERT_EQ(entries.size(), 5u) << "hazard_spawner names no ball the factory can make";
    for (auto& e : entries) EXPECT_NE(e.key, "hazard_spawner");
}

TEST_F(LootTableTest, DrawWalksTheRunningSumAndAZeroTotalGivesTheLastKey) {
    std::vector<LootTableManager::Entry> entries = {{"a", "hive_ball", 1}, {"b", "steel_ball", 3}};
    struct Case {
        double draw;
        const char* type;
    } cases[] = {{0, "hive_ball"}, {0.2499, "hive_ball"}, {0.25, "steel_ball"}, {0.999, "steel_ball"}};
    // The weights 1 and 3 sum to 4, so 0.2499 stands for 0.9996 and is still inside the first
    // entry, while 0.25 stands for exactly 1 and already belongs to the second.
    for (auto& c : cases) EXPECT_EQ(LootTableManager::spin(entries, c.draw).value_or(""), c.type) << c.draw;
    std::vector<LootTableManager::Entry> zeros = {{"a", "hive_ball", 0}, {"b", "steel_ball", 0}};
    EXPECT_EQ(LootTableManager::spin(zeros, 0.5).value_or(""), "steel_ball");
    EXPECT_FALSE(LootTableManager::spin({}, 0.5).has_value());
}

TEST_F(LootTableTest, BadWeightsAreLeftOutAndTheRestStillDraws) {
    // A text that is not a number and a negative weight each cost only their own entry, not the
    // whole table.
    nlohmann::json table = {{"hive", "lots"}, {"steel", -4}, {"coconut", 2}};
    auto entries = LootTableManager::readTable(table, "t");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ballType, "coconut");
}

TEST_F(LootTableTest, TheLevelsTableIsLookedUpByNameOnTheSeededStream) {
    services->settingsFile = {{"defaultHazardSpawnerLoot", kShipped}, {"steelOnly", {{"steel", 1}}}};
    EXPECT_EQ(LootTableManager::doSpin("steelOnly").value_or(""), "steel_ball")
        << "a level's own table, not always the default one";
    EXPECT_FALSE(LootTableManager::doSpin("noSuchTable").has_value());

    // A fixed seed repeats the draws; the shares follow the weights over the usable keys.
    auto draws = [] {
        std::map<std::string, int> n;
        for (int i = 0; i < 4000; ++i) ++n[LootTableManager::doSpin("defaultHazardSpawnerLoot").value_or("none")];
        return n;
    };
    platform::Random::seed(7);
    auto first = draws();
    // Seeding again restarts the stream, so the second run must give the same count for each type.
    platform::Random::seed(7);
    EXPECT_EQ(draws(), first);
    EXPECT_EQ(first.count("none"), 0u) << "every draw gives a ball the factory can make";
    // 25 of 95 is about 0.263. Over 4000 draws its standard deviation is about 0.007, so 0.03
    // leaves wide room.
    EXPECT_NEAR(first["coconut"] / 4000.0, 25.0 / 95, 0.03);
    EXPECT_NEAR(first["spawner_ball"] / 4000.0, 10.0 / 95, 0.03);
}

} // namespace
