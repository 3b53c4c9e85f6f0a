/*
 * Checks how a level record becomes a playable level, and how faulty records are told apart and
 * named. Building a LevelDef runs the level check first and throws on a fault; after that it makes
 * the ball factory, swaps colours in the rack and sets up the hopper, which later fills queues of
 * bubbles. The factory is shared through GameGlobal until dispose. LevelCheck is also called
 * directly, for one level or for whole files, and its messages are compared word for word, so a
 * change of wording there needs the same change here.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/GameTestSupport.h"
#include "game/definition/HopperDef.h"
#include "game/definition/LevelCheck.h"
#include "game/definition/LevelDef.h"
#include "game/factory/BallFactory.h"
#include "game/world/GameGlobal.h"

namespace {

using namespace pondaro;
using gametest::levelRecord;
using gametest::row;
using nlohmann::json;

// Builds a hopper file holding one hopper, stored under its own name. The "ballCount" of 40
// deliberately differs from the lengths of the lists used here, so a test can tell whether that
// number or the list itself is counted.
json hopperFile(const std::string& name, json list, bool loop) {
    return {
        {"game_hopper",
         {{name, {{"name", name}, {"ballCount", 40}, {"hopperMode", "Ordered"}, {"loop", loop}, {"ballList", list}}}}}};
}

class LevelDefTest : public gametest::LevelTest {};

TEST_F(LevelDefTest, ShotCountGrowsByTenPerCentHalvesUp) {
    struct Case {
        int file, want;
    } cases[] = {{19, 21}, {12, 13}, {15, 17}, {25, 28}, {4, 4}, {1, 1}};
    for (auto& c : cases) {
        LevelDef def(levelRecord(1, {row("pink")}, c.file), json::object());
        EXPECT_EQ(def.numBallsPerRound(), static_cast<unsigned>(c.want)) << c.file;
    }
    // No shot at all is no level: the check refuses it before anything is built.
    EXPECT_THROW(LevelDef(levelRecord(1, {row("pink")}, 0), json::object()), std::invalid_argument);
}

// A score that reaches a star value earns that star: the star level and the rank agree.
TEST_F(LevelDefTest, StarArithmeticCountsReachedThresholds) {
    LevelDef def(levelRecord(1, {row("pink")}), json::object());
    struct Case {
        unsigned score, stars;
    } cases[] = {{0, 0}, {22999, 0}, {23000, 1}, {27999, 1}, {28000, 2}, {33000, 3}, {40000, 3}};
    for (auto& c : cases) {
        EXPECT_EQ(def.getStarLevel(c.score), c.stars) << c.score;
        EXPECT_EQ(def.getRankFromScore(c.score), c.stars) << c.score;
    }
    // The two reverse lookups treat their ends differently. By stars, 0 gives the first threshold
    // and 4 gives 0; by rank, 4 gives the highest threshold and 0 gives 0. One cannot replace the
    // other without handling those ends.
    EXPECT_EQ(def.getScoreFromStars(0), 23000u);
    EXPECT_EQ(def.getScoreFromStars(2), 28000u);
    EXPECT_EQ(def.getScoreFromStars(4), 0u);
    EXPECT_EQ(def.getScoreFromRank(4), 33000u);
    EXPECT_EQ(def.getScoreFromRank(0), 0u);
}

TEST_F(LevelDefTest, PowerUpsSplitIntoIntroAndInGameInReverseOrder) {
    json rec = levelRecord(1, {row("pink")});
    // An entry is an id followed by two flags. With both false it goes into neither list, and with
    // only the first true it goes to the intro list. The two spellings of the add-friends id carry
    // the same flags yet end up in different lists, so the case of an id matters.
    rec["availableImpulseBuys"] = {{"powerup_snakes", false, false},
                                   {"powerup_extended_guide", true, false},
                                   {"PowerUp_Add_Friends", true, true},
                                   {"powerup_add_friends", true, true},
                                   {"powerup_undo_shot", true, true}};
    LevelDef def(rec, json::object());
    ASSERT_EQ(def.introPowerUps().size(), 2u);
    // Both lists run backwards through the file: the entry in fourth place there comes before the
    // second.
    EXPECT_EQ(def.introPowerUps()[0][0], "PowerUp_Add_Friends");
    EXPECT_EQ(def.introPowerUps()[1][0], "powerup_extended_guide");
    ASSERT_EQ(def.ingamePowerUps().size(), 2u);
    EXPECT_EQ(def.ingamePowerUps()[0][0], "powerup_undo_shot");
    EXPECT_EQ(def.ingamePowerUps()[1][0], "powerup_add_friends");
}

TEST_F(LevelDefTest, ColourSwapChangesOnlyExactPurpleAndBlueCells) {
    // The chance has to be set before the LevelDef is built, because the constructor decides on
    // the swap.
    services->numbers["chanceOfRandomBalls"] = 1; // purple is always replaced
    LevelDef def(levelRecord(1, {{"purple", "navy", "blue", "green", "pink", "orange", "purple", "random", "ball",
                                  "none", "coin"}}),
                 json::object());
    // Whether blue turns green is not fixed by this test, so the factory's choice is read back and
    // the rack is held to it. What matters is that rack and factory agree.
    auto colors = GameGlobal::ballFactory->getBallColorsInUse();
    bool blueSwapped = colors[3] == "green";
    const auto& r = def.rackData()[0];
    EXPECT_EQ(r[0], "navy");
    EXPECT_EQ(r[1], "navy") << "a navy cell of the file keeps its colour";
    EXPECT_EQ(r[2], blueSwapped ? "green" : "blue");
    EXPECT_EQ(r[6], "navy");
    EXPECT_EQ(r[7], "random");

    // With the chance at 0 the same row keeps its purple and its blue, which shows that the
    // changes above came from the swap and not from reading the row.
    services->numbers["chanceOfRandomBalls"] = 0;
    LevelDef plain(levelRecord(1, {{"purple", "navy", "blue", "green", "pink", "orange", "purple", "random", "ball",
                                    "none", "coin"}}),
                   json::object());
    EXPECT_EQ(plain.rackData()[0][0], "purple");
    EXPECT_EQ(plain.rackData()[0][2], "blue");
}

TEST_F(LevelDefTest, DisposeDropsTheFactoryFromTheRegistry) {
    LevelDef def(levelRecord(1, {row("pink")}), json::object());
    // Building the level registers its factory globally. Dispose must clear that entry as well as
    // the level's own hopper, or the global pointer would outlive the level.
    EXPECT_EQ(GameGlobal::ballFactory, def.ballFactory());
    def.dispose();
    EXPECT_EQ(GameGlobal::ballFactory, nullptr);
    EXPECT_EQ(def.hopperDef(), nullptr);
}

TEST_F(LevelDefTest, RecordThatFailsTheCheckIsRefused) {
    json rec = levelRecord(1, {row("pink")});
    rec.erase("star_values");
    EXPECT_THROW(LevelDef(rec, json::object()), std::invalid_argument);
    // The refusal comes before a factory is registered, so a failed level leaves nothing behind in
    // the global state.
    EXPECT_EQ(GameGlobal::ballFactory, nullptr);
}

class HopperDefTest : public gametest::LevelTest {
protected:
    // A level with pink, purple, orange and blue (no swap) and its hopper.
    std::unique_ptr<LevelDef> level(const json& hoppers, const std::string& name) {
        services->numbers["chanceOfRandomBalls"] = 0;
        return std::make_unique<LevelDef>(levelRecord(1, {row("pink")}, 19, name), hoppers);
    }
    // Pulls one key out of the queue entries in order, so a whole queue can be compared with a
    // plain list of words. The key must be present and hold a text, or the conversion throws.
    static std::vector<std::string> field(const std::vector<json>& q, const char* key) {
        std::vector<std::string> out;
        for (auto& e : q) out.push_back(e[key]);
        return out;
    }
};

TEST_F(HopperDefTest, LoopingHopperRepeatsItsEntries) {
    auto def = level(hopperFile("h",
                                {{{"type", "ball"}, {"color", "pink"}},
                                 {{"type", "fire_ball"}, {"color", "none"}},
                                 {{"type", "ball"}, {"color", "orange"}}},
                                true),
                     "h");
    std::vector<json> q;
    // Seven places are filled from three entries, so place i holds entry i modulo 3 and the last
    // place is the first entry again.
    def->hopperDef()->initializeQueue(q, 7, true);
    EXPECT_EQ(field(q, "type"),
              (std::vector<std::string>{"ball", "fire_ball", "ball", "ball", "fire_ball", "ball", "ball"}));
    EXPECT_EQ(field(q, "color"),
              (std::vector<std::string>{"pink", "none", "orange", "pink", "none", "orange", "pink"}));
    EXPECT_EQ(def->hopperDef()->ballCount(), 3) << "entries counted, \"ballCount\" ignored";
}

TEST_F(HopperDefTest, NonLoopingHopperIsFollowedByRandomBubblesOfLevelColours) {
    json list = json::array();
    // Navy is chosen because it is not among this level's colours: such an entry keeps its place
    // and type but loses its colour to "none".
    for (int i = 0; i < 5; ++i) list.push_back({{"type", "ball"}, {"color", "navy"}});
    auto def = level(hopperFile("h", list, false), "h");
    std::vector<json> q;
    // Of the 21 places the first 5 come from the list. The other 16 are drawn, and the loop
    // further down checks them by membership in the level's colours, since the draw itself is not
    // fixed.
    def->hopperDef()->initializeQueue(q, 21, true);
    ASSERT_EQ(q.size(), 21u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q[i]["color"], "none") << "navy is not a colour of the level: drawn later";
    // From here on this set hides the fixture's level() helper, so a further level has to be built
    // above this line.
    std::set<std::string> level = {"pink", "purple", "orange", "blue"};
    for (int i = 5; i < 21; ++i) {
        EXPECT_EQ(q[i]["type"], "ball");
        EXPECT_TRUE(level.count(q[i]["color"])) << q[i].dump();
    }
    std::vector<json> raw;
    // Same hopper with the last argument false: places 5 and 6 lie past the five entries, and they
    // keep the type "random" instead of becoming a ball.
    def->hopperDef()->initializeQueue(raw, 7, false);
    EXPECT_EQ(raw[6]["type"], "random") << "only the launcher queue fixes random entries";
}

TEST_F(HopperDefTest, MissingOrEmptyLoopingHopperFeedsPlainBubbles) {
    // Two ways to end up without a bubble: the file lacks the named hopper, or the hopper loops
    // over an empty list. Building the level accepts both and falls back to a single plain ball
    // that repeats, so a queue can still be filled.
    for (const json& hoppers : {json::object(), hopperFile("h", json::array(), true)}) {
        auto def = level(hoppers, "h");
        const HopperDef& h = *def->hopperDef();
        EXPECT_TRUE(h.isFallback());
        EXPECT_TRUE(h.loop());
        EXPECT_EQ(h.ballCount(), 1);
        std::vector<json> q;
        h.initializeQueue(q, 4, true);
        ASSERT_EQ(q.size(), 4u);
        for (auto& e : q) EXPECT_EQ(e, (json{{"type", "ball"}, {"color", "none"}}));
    }
}

TEST_F(HopperDefTest, PurpleEntryFollowsTheLevelSwap) {
    services->numbers["chanceOfRandomBalls"] = 1;
    LevelDef def(
        levelRecord(1, {row("pink")}, 19, "h"),
        hopperFile("h", {{{"type", "ball"}, {"color", "purple"}}, {{"type", "ball"}, {"color", "green"}}}, true));
    std::vector<json> q;
    // The hopper is built under the same swap as the rack, so purple comes out as navy here too.
    // The last argument is left to its default.
    def.hopperDef()->initializeQueue(q, 2);
    EXPECT_EQ(q[0]["color"], "navy");
    EXPECT_EQ(q[1]["color"], "none");
}

TEST(LevelCheckTest, FaultsNameTheLevelAndTheProblem) {
    // Wraps one record as a level file under the key "12". The key, and not the record, decides
    // which level is looked up.
    auto file = [](json rec) { return json{{"game_level", {{"12", rec}}}}; };
    // Must pass the check unharmed, as the cases below each start from a copy of it and add one
    // fault. If this record had a fault of its own, their messages could not be trusted.
    json good = levelRecord(12, {row("pink"), row("orange")});
    EXPECT_EQ(LevelCheck::checkLevel("12", file(good), json::object()), "");

    struct Case {
        const char* what;
        // Changes the record in place. It gets a copy, so one case cannot leak into the next.
        std::function<void(json&)> damage;
        const char* fault;
    } cases[] = {
        {"short row", [](json& r) { r["rackData"][1].erase(0); }, "level 12: row 1 has 10 cells, not 11"},
        {"unknown word", [](json& r) { r["rackData"][0][3] = "banana"; },
         "level 12: row 0, cell 3: unknown word \"banana\""},
        {"no rack", [](json& r) { r.erase("rackData"); }, "level 12: no \"rackData\""},
        {"no rows", [](json& r) { r["rackData"] = json::array(); }, "level 12: \"rackData\" has 0 rows, not 1 to 60"},
        {"too many rows", [](json& r) { r["rackData"] = json(std::vector<std::vector<std::string>>(61, row("pink"))); },
         "level 12: \"rackData\" has 61 rows, not 1 to 60"},
        {"two stars",
         [](json& r) {
             // Two numbers in braces become a JSON array, so the value has the right kind and only
             // its length is wrong.
             r["star_values"] = {1, 2};
         },
         "level 12: \"star_values\" is not a list of three scores"},
        {"stars not ascending",
         [](json& r) {
             // Three valid scores with only the order wrong: 300 is followed by 200.
             r["star_values"] = {300, 200, 400};
         },
         "level 12: \"star_values\" [300,200,400] are not ascending"},
        {"star not a number", [](json& r) { r["star_values"][1] = "x"; },
         "level 12: \"star_values\" holds \"x\", not a positive whole score"},
        {"shots as text", [](json& r) { r["numBallsPerRound"] = "19"; },
         "level 12: \"numBallsPerRound\" is not a whole number from 1 to 999"},
        // Set-up cannot build a launcher without a bubble.
        {"no shots", [](json& r) { r["numBallsPerRound"] = 0; },
         "level 12: \"numBallsPerRound\" is not a whole number from 1 to 999"},
        {"shot count missing", [](json& r) { r.erase("numBallsPerRound"); }, "level 12: no \"numBallsPerRound\""},
        {"wrong name", [](json& r) { r["name"] = "LEVEL_13"; }, "level 12: \"name\" is \"LEVEL_13\", not \"LEVEL_12\""},
        {"not an object", [](json& r) { r = json::array(); }, "level 12: the record is not an object"},
        // Numbers past what the game holds, and texts read as numbers.
        {"birds below int", [](json& r) { r["numBirds"] = -2147483649LL; },
         "level 12: \"numBirds\" is not a whole number from 0 to 3"},
        {"shots as a huge float", [](json& r) { r["numBallsPerRound"] = 1e20; },
         "level 12: \"numBallsPerRound\" is not a whole number from 1 to 999"},
        {"star below int", [](json& r) { r["star_values"][0] = -2147483649LL; },
         "level 12: \"star_values\" holds -2147483649, not a positive whole score"},
        {"chance nan", [](json& r) { r["hazardSpawnerChance"] = "nan"; },
         "level 12: \"hazardSpawnerChance\" \"nan\" is not a per cent chance from 0 to 100"},
        {"chance past 100", [](json& r) { r["hazardSpawnerChance"] = "1e20"; },
         "level 12: \"hazardSpawnerChance\" \"1e20\" is not a per cent chance from 0 to 100"},
        {"chance a number", [](json& r) { r["hazardSpawnerChance"] = 10; },
         "level 12: \"hazardSpawnerChance\" is not a text"},
        {"power-ups not a list", [](json& r) { r["availableImpulseBuys"] = 1; },
         "level 12: \"availableImpulseBuys\" is not a list"},
        {"power-up flag a number",
         [](json& r) {
             // The last flag is 1 and not true. The check does not take numbers for truth values,
             // and it names the entry by its index from 0.
             r["availableImpulseBuys"] = {{"powerup_undo_shot", true, 1}};
         },
         "level 12: \"availableImpulseBuys\" entry 0 holds 1 in place of true or false"},
        {"power-up without id",
         [](json& r) {
             // Because 7 is not a text, the JSON library reads this as an array of one array. A
             // text followed by one value would make it an object instead, and the case would meet
             // a different fault.
             r["availableImpulseBuys"] = {{7, true}};
         },
         "level 12: \"availableImpulseBuys\" entry 0 is not [power-up id, true or false, true or false]"},
    };
    for (auto& c : cases) {
        json rec = good;
        c.damage(rec);
        EXPECT_EQ(LevelCheck::checkLevel("12", file(rec), json::object()), c.fault) << c.what;
    }
    // The record exists only under "12", so asking for "7" fails at the lookup, before the
    // record's content plays a part.
    EXPECT_EQ(LevelCheck::checkLevel("7", file(good), json::object()), "level 7: no such level in the level file");
    // Chances are texts, with or without decimals, and the upper bound of 100 is still allowed.
    for (const char* chance : {"", "0.0", "10.0", "100"}) {
        json rec = good;
        rec["hazardSpawnerChance"] = chance;
        EXPECT_EQ(LevelCheck::checkLevel("12", file(rec), json::object()), "") << chance;
    }

    // A game loading the level lets the rack read a typo; every other fault still refuses it.
    json typo = good;
    typo["rackData"][0][3] = "banana";
    EXPECT_EQ(LevelCheck::checkLevel("12", file(typo), json::object(), LevelCheck::Words::lenient), "");
    EXPECT_NO_THROW(LevelDef(typo, json::object()));
    // Built from the record with the typo, so row 0 still holds "banana". The lenient check passes
    // over that word and goes on to report the short row after it.
    json shortRow = typo;
    shortRow["rackData"][1].erase(0);
    EXPECT_EQ(LevelCheck::checkLevel("12", file(shortRow), json::object(), LevelCheck::Words::lenient),
              "level 12: row 1 has 10 cells, not 11");

    json withHopper = good;
    // Ties the level to the hopper of that name, which brings the hopper's own faults into the
    // level's check. Without the name, the good record passed with an empty hopper file.
    withHopper["hopperName"] = "loop";
    EXPECT_EQ(LevelCheck::checkLevel("12", file(withHopper), hopperFile("loop", json::array(), true)),
              "level 12: hopper \"loop\": a looping hopper with no bubbles");
    EXPECT_EQ(LevelCheck::checkLevel("12", file(withHopper),
                                     hopperFile("loop", {{{"type", "rocket"}, {"color", "none"}}}, true)),
              "level 12: hopper \"loop\": entry 0: unknown type \"rocket\"");
    // Three pairs of braces make a list that holds one ball object; with two it would be the
    // object alone.
    const json ball = {{{"type", "ball"}, {"color", "pink"}}};
    // The first two values lie one step outside the range of a 32-bit int, at -2147483648 - 1 and
    // 2147483647 + 1. The rest are a huge float, a negative number that would fit an int, and
    // digits given as text. All of them must meet the same message.
    for (const json& count : {json(-2147483649LL), json(2147483648LL), json(1e20), json(-1), json("40")}) {
        json hoppers = hopperFile("loop", ball, true);
        hoppers["game_hopper"]["loop"]["ballCount"] = count;
        EXPECT_EQ(LevelCheck::checkLevel("12", file(withHopper), hoppers),
                  "level 12: hopper \"loop\": \"ballCount\" is not a whole number from 0 to 2147483647")
            << count;
    }
    json namedByNumber = hopperFile("loop", ball, true);
    namedByNumber["game_hopper"]["loop"]["hopperMode"] = 1;
    EXPECT_EQ(LevelCheck::checkLevel("12", file(withHopper), namedByNumber),
              "level 12: hopper \"loop\": \"hopperMode\" is not a text");
}

TEST(LevelCheckTest, EachFaultOfTheFilesIsToldWithTheFileItLiesIn) {
    // Three levels with one kind of trouble each: a key that is no number, a bad field in level 2,
    // and in level 10 both a misspelt cell and an empty looping hopper.
    json levels = {
        {"game_level",
         {{"2", levelRecord(2, {row("pink")})}, {"10", levelRecord(10, {row("pink")})}, {"x", json::object()}}}};
    levels["game_level"]["2"]["numBirds"] = 1e20;
    levels["game_level"]["10"]["hopperName"] = "h";
    levels["game_level"]["10"]["rackData"][0][0] = "banana";
    json hoppers = hopperFile("h", json::array(), true);
    using S = LevelCheck::Source;
    // The faults come with the bad key first and then the levels by number, 2 before 10, although
    // as texts "10" sorts ahead of "2".
    auto faults = LevelCheck::fileFaults(levels, hoppers, LevelCheck::Words::lenient);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].source, S::levelFile);
    EXPECT_EQ(faults[0].text, "level key \"x\" is not a level number");
    EXPECT_EQ(faults[1].source, S::levelFile);
    EXPECT_EQ(faults[1].text, "level 2: \"numBirds\" is not a whole number from 0 to 3");
    // The rack's typo passes as the game reads it; the empty looping hopper does not.
    EXPECT_EQ(faults[2].source, S::hopperFile);
    EXPECT_EQ(faults[2].text, "level 10: hopper \"h\": a looping hopper with no bubbles");
    auto strict = LevelCheck::fileFaults(levels, hoppers, LevelCheck::Words::strict);
    // Still three faults, not four: a level reports only the first fault found. In the strict
    // reading the misspelt cell of level 10 is met before its hopper, so the hopper's fault no
    // longer shows.
    ASSERT_EQ(strict.size(), 3u);
    EXPECT_EQ(strict[2].text, "level 10: row 0, cell 0: unknown word \"banana\"");
    // An array in place of the hopper file is reported ahead of the faults in the levels, and it
    // is blamed on the hopper file. Only the first fault is checked, as the levels still have
    // their own.
    auto noHoppers = LevelCheck::fileFaults(levels, json::array(), LevelCheck::Words::lenient);
    ASSERT_FALSE(noHoppers.empty());
    EXPECT_EQ(noHoppers[0].source, S::hopperFile);
    EXPECT_EQ(noHoppers[0].text, "the hopper file has no \"game_hopper\" object");
}

} // namespace
