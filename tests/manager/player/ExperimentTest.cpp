/*
 * Builds an experiment manager from a JSON list that mixes good, damaged and repeated entries,
 * then checks the variant read for each name, how many experiments are kept and what an unknown
 * name gives.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "manager/ExperimentManager.h"

using namespace pondaro;

namespace {

TEST(ExperimentTest, VariantsOfTheLoginReply) {
    ExperimentManager m(nlohmann::json::parse(R"([
        {"name": "pondaro_mobile_slot_machine_android", "variant": 1},
        {"name": "pondaro_mobile_energy_per_play_android", "variant": "2"},
        {"name": "pondaro_mobile_ws_preview", "variant": 1},
        {"name": "pondaro_mobile_ws_preview", "variant": 0},
        {"name": "pondaro_mobile_level_difficulty_12", "variant": "x"},
        {"name": "pondaro_mobile_level_difficulty_13"},
        {"variant": 5},
        "junk"
    ])"));
    struct Case {
        const char* name;
        int variant;
    };
    // The repeated name comes first with 1 and then with 0, and the later entry counts. The text
    // "2" is read as a number, while "x" and an absent variant give 0.
    const Case cases[] = {{"pondaro_mobile_slot_machine_android", 1}, {"pondaro_mobile_energy_per_play_android", 2},
                          {"pondaro_mobile_ws_preview", 0},           {"pondaro_mobile_level_difficulty_12", 0},
                          {"pondaro_mobile_level_difficulty_13", 0},  {"pondaro_mobile_absent", 0}};
    for (const auto& c : cases) EXPECT_EQ(m.getVariant(c.name), c.variant) << c.name;
    // Eight entries leave five: the repeated name counts once, and the entry without a name and
    // the bare string are dropped.
    EXPECT_EQ(m.experiments().size(), 5u);
    EXPECT_EQ(m.getExperiment("pondaro_mobile_absent"), nullptr);
    EXPECT_EQ(m.getExperiment("pondaro_mobile_slot_machine_android")->name(), "pondaro_mobile_slot_machine_android");
    EXPECT_TRUE(ExperimentManager(nlohmann::json::object()).experiments().empty());
}

} // namespace
