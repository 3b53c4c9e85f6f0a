// The move of a guest's currency into a social account, decided on the guest's own copy: once
// per purchase whatever came between (a kill, a round trip, another device), and the reach of
// the copy's levels as the guest summary keeps it.
#include <gtest/gtest.h>

#include "manager/login/AnonymousMerge.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// Checks by tables the two decisions behind moving a guest's currency to a social account. The
// plan takes the guest's copy, whether the server has seen it, the target account and the last
// move that account has applied. It answers with what to write to the guest's copy and what to
// credit, so a move interrupted at any listed point is finished and not repeated. The reach turns
// a list of levels into a region and a level. The two builders below make the copies and the
// record of a move that the plan reads and writes.
Json copyWith(int cash, int coins, Json out = nullptr) {
    Json c = {{"cash", cash}, {"coins", coins}, {"levelsInfo", Json::array()}};
    if (!out.is_null()) c["mergeOut"] = out;
    return c;
}

// The record a guest's copy keeps of its last move: its number, the account it went to, the
// amounts, and whether the move is confirmed.
Json out(int seq, const std::string& to, int cash, int coins, bool done = false) {
    return {{"seq", seq}, {"to", to}, {"cash", cash}, {"coins", coins}, {"done", done}};
}

TEST(AnonymousMergeTest, EachMoveIsMadeOnceOnTheGuestsCopy) {
    // applied is the number of the last move the account has taken. write tells whether the
    // guest's copy must be written first, and seq, cash and coins what to credit then, with a seq
    // of 0 for no move.
    struct Case {
        const char* what;
        Json copy;
        bool deviceOnly;
        int32_t applied;
        bool write;
        int32_t seq, cash, coins, settled;
        bool noted;
    };
    // The amounts hinge on the earlier move. With 3 cash left after a move of 10 cash and 5 coins,
    // a confirmed move gives 3 and 0, while an unapplied one is added to give 13 and 5. Both
    // become move 2.
    const Case cases[] = {
        {"no copy: nothing", nullptr, false, 0, false, 0, 0, 0, 0, false},
        {"a first move", copyWith(10, 5), false, 0, true, 1, 10, 5, 0, false},
        {"nothing to move", copyWith(0, 0), false, 0, false, 0, 0, 0, 0, false},
        {"killed after the guest gave it up: applied now", copyWith(0, 0, out(1, "S", 10, 5)), false, 0, false, 1, 10,
         5, 0, false},
        {"applied already: nothing again", copyWith(0, 0, out(1, "S", 10, 5)), false, 1, false, 0, 0, 0, 1, false},
        {"a confirmed move and a new purchase", copyWith(3, 0, out(1, "S", 10, 5, true)), false, 1, true, 2, 3, 0, 0,
         false},
        {"an unapplied move folds into the next", copyWith(3, 0, out(1, "S", 10, 5)), false, 0, true, 2, 13, 5, 0,
         false},
        {"another account's move not confirmed: the currency waits", copyWith(4, 0, out(1, "T", 10, 0)), false, 0,
         false, 0, 0, 0, 0, true},
        {"another account's confirmed move", copyWith(4, 0, out(1, "T", 10, 0, true)), false, 0, true, 2, 4, 0, 0,
         false},
        {"a copy the server has not seen goes first", copyWith(0, 0), true, 0, true, 0, 0, 0, 0, false},
        {"a device-only move is applied once it is sent", copyWith(0, 0, out(1, "S", 10, 5)), true, 0, true, 1, 10, 5,
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is S throughout, so a record naming T belongs to another account.
        auto p = AnonymousMerge::plan(c.copy, c.deviceOnly, "S", c.applied);
        EXPECT_EQ(p.write, c.write);
        EXPECT_EQ(p.seq, c.seq);
        EXPECT_EQ(p.cash, c.cash);
        EXPECT_EQ(p.coins, c.coins);
        EXPECT_EQ(p.settledSeq, c.settled);
        EXPECT_EQ(!p.note.empty(), c.noted);
        // A move is written with the copy that gives the currency up and says where it went.
        if (c.copy.is_object() && (c.copy.value("cash", 0) > 0 || c.copy.value("coins", 0) > 0) && c.seq) {
            EXPECT_EQ(p.copy["cash"], 0);
            EXPECT_EQ(p.copy["coins"], 0);
            // The new record carries the folded totals and starts as not confirmed.
            EXPECT_EQ(p.copy["mergeOut"], out(c.seq, "S", c.cash, c.coins));
        }
    }
}

TEST(AnonymousMergeTest, TheReachOfACopyIsTheSummaryItsLevelsGive) {
    // Three regions of 5, 12 and 12 levels.
    const std::vector<size_t> map = {5, 12, 12};
    auto open = [](std::vector<int> stars) {
        Json a = Json::array();
        for (int s : stars) a.push_back({{"isLocked", false}, {"highScore", 1000}, {"stars", s}});
        return a;
    };
    // Appends n locked levels with no stars to a copy of the list.
    auto locked = [](Json a, size_t n) {
        for (size_t i = 0; i < n; ++i) a.push_back({{"isLocked", true}, {"highScore", 0}, {"stars", 0}});
        return a;
    };
    struct Case {
        const char* what;
        Json levels;
        AnonymousMerge::Reach reach;
    };
    // Five levels of region 1 and two open ones of region 2; ten locked ones later complete the
    // 17.
    Json region2 = open({3, 2, 2, 1, 1});
    for (const auto& l : open({0, 0})) region2.push_back(l);
    // A reach is a region and a level, both counted from zero. Three open levels in region 1 give
    // {0, 2}. A star on the last level of region 1 moves on to {1, 0}, even though the list has no
    // entry for that level yet.
    const Case cases[] = {
        {"nothing played", Json::array(), {0, 0}},
        {"levels 1 to 3 open", locked(open({3, 2, 0}), 2), {0, 2}},
        {"region 1 done, its last level starred", open({3, 3, 3, 3, 1}), {1, 0}},
        {"region 1 done, region 2 with two levels open", locked(region2, 10), {1, 1}},
        {"not a list", Json("x"), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AnonymousMerge::reachOf(c.levels, map), c.reach);
    }
}

} // namespace
