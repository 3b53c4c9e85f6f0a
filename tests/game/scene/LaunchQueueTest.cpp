// The position rules of the launch queue: with n entries and c bubbles left the launcher ball is
// the entry at n - c and the hopper ball the next one, through launches, swaps, insertions,
// undo and the coin feed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scene/LaunchQueue.h"

namespace {

using pondaro::LaunchQueue;
using Queue = LaunchQueue::Queue;

// Entries named "a", "b", ... by their colour so that a position reads as a letter.
Queue letters(const std::string& s) {
    Queue q;
    for (char ch : s) q.push_back(LaunchQueue::entry("ball", std::string(1, ch)));
    return q;
}

std::string at(Queue& q, int index) {
    auto& e = LaunchQueue::entryAt(q, index);
    return e["type"] == "ball" ? e["color"].get<std::string>() : e["type"].get<std::string>();
}

TEST(LaunchQueueTest, LauncherAndHopperFollowTheCount) {
    struct Case {
        const char* what;
        int c;
        const char* launcher;
        const char* hopper;
    };
    const Case cases[] = {
        {"level start: the first two entries", 6, "a", "b"},
        {"after two shots", 4, "c", "d"},
        {"the last bubble: no hopper entry", 1, "f", nullptr},
    };
    for (const auto& k : cases) {
        Queue q = letters("abcdef");
        SCOPED_TRACE(k.what);
        EXPECT_EQ(at(q, LaunchQueue::launcherIndex(q, k.c)), k.launcher);
        int h = LaunchQueue::hopperIndex(q, k.c);
        if (k.hopper)
            EXPECT_EQ(at(q, h), k.hopper);
        else
            EXPECT_THROW(LaunchQueue::entryAt(q, h), std::out_of_range);
    }
}

TEST(LaunchQueueTest, InsertionsGoInFrontOfTheLauncherEntry) {
    // Fire balls inserted with c bubbles left, then served as the count rises by one per ball.
    struct Case {
        const char* what;
        int c;
        int add;
        const char* servedNext; // launcher onward once the count has risen by add
    };
    const Case cases[] = {
        {"extra fire shot with 3 left: fire, then the former launcher and hopper balls", 3, 1, "Fdef"},
        {"On Fire with 2 left: three fire balls, then the two former balls", 2, 3, "FFFef"},
        {"a continue with none left: the new entries follow the fired ones", 0, 2, "FF"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Queue q = letters("abcdef");
        LaunchQueue::insertAtLauncher(q, k.c, Queue(static_cast<size_t>(k.add), LaunchQueue::entry("fire_ball")));
        const int c = k.c + k.add;
        std::string served;
        for (int i = LaunchQueue::launcherIndex(q, c); i < static_cast<int>(q.size()); ++i)
            served += at(q, i) == "fire_ball" ? "F" : at(q, i);
        EXPECT_EQ(served, k.servedNext);
        EXPECT_EQ(q.size(), 6u + static_cast<size_t>(k.add));
    }
}

TEST(LaunchQueueTest, SwapUndoAndCoins) {
    Queue q = letters("abcdef");
    // A swap with 4 left exchanges c and d, so an undo after the swapped shot remakes d.
    ASSERT_TRUE(LaunchQueue::swapLauncherAndHopper(q, 4));
    EXPECT_EQ(at(q, 2), "d");
    EXPECT_EQ(at(q, 3), "c");
    EXPECT_EQ(at(q, LaunchQueue::undoIndex(q, 3)), "d");
    EXPECT_FALSE(LaunchQueue::swapLauncherAndHopper(q, 1)) << "no hopper entry with one bubble left";
    EXPECT_LT(LaunchQueue::undoIndex(letters("ab"), 2), 0) << "nothing to undo before the first shot";

    // Coins with 4 left: appended at the tail, and with the count set to their number they are
    // the next balls served (inserted in front of the launcher they would never be).
    Queue coins(2, LaunchQueue::entry("coin", "pink"));
    LaunchQueue::appendAtTail(q, coins);
    EXPECT_EQ(at(q, LaunchQueue::launcherIndex(q, 2)), "coin");
    EXPECT_EQ(at(q, LaunchQueue::hopperIndex(q, 2)), "coin");
}

TEST(LaunchQueueTest, AVineRootIsServedAsAFireBallAndReadingPastTheEndNamesTheQueue) {
    Queue q = {LaunchQueue::entry("vineroot_ball", "pink")};
    EXPECT_EQ(LaunchQueue::entryAt(q, 0), LaunchQueue::entry("fire_ball", "none"));
    EXPECT_EQ(q[0]["type"], "fire_ball") << "the entry itself now reads fire_ball, so an undo remakes a fire ball";
    try {
        LaunchQueue::entryAt(q, 1);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("fire_ball"), std::string::npos) << e.what();
    }
}

} // namespace
