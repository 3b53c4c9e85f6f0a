// The server's owners: the pipe of the game that started it and the connections of games that
// took it over; it is asked to stop once, when the last owner has gone, however the owners went.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "OwnerWatch.h"
#include "platform/OwnerLink.h"

namespace {

using gameserver::OwnerWatch;

bool eventually(const std::function<bool()>& pred, int ms = 3000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

TEST(OwnerWatchTest, TheLastOwnerGoingStopsTheServerOnceAndNoneMayClaimItThen) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    const std::string name = platform::OwnerLink::uniqueName("pondaro-owner-test");
    std::atomic<int> gone{0};
    OwnerWatch watch;
    std::string why;
    ASSERT_TRUE(watch.start(
        pipeFds[0], name, [&] { ++gone; }, &why))
        << why;
    EXPECT_EQ(watch.owners(), 1u);

    // Two later games take it over; the first game (the pipe) and one of them go.
    auto second = platform::OwnerLink::claim(name, 2000, &why);
    ASSERT_TRUE(second) << why;
    auto third = platform::OwnerLink::claim(name, 2000, &why);
    ASSERT_TRUE(third) << why;
    EXPECT_TRUE(eventually([&] { return watch.owners() == 3u; }));
    close(pipeFds[1]);
    second.reset();
    EXPECT_TRUE(eventually([&] { return watch.owners() == 1u; }));
    EXPECT_EQ(gone, 0);
    // The last one lets go: stopped, once; a server on its way out takes no new owner.
    third->release();
    EXPECT_TRUE(eventually([&] { return gone == 1; }));
    EXPECT_FALSE(platform::OwnerLink::claim(name, 500, &why));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gone, 1);
}

TEST(OwnerWatchTest, ANameInUseOrNoSuchSocketIsRefused) {
    const std::string name = platform::OwnerLink::uniqueName("pondaro-owner-test");
    OwnerWatch first, second;
    std::string why;
    ASSERT_TRUE(first.start(-1, name, nullptr, &why)) << why;
    EXPECT_FALSE(second.start(-1, name, nullptr, &why));
    EXPECT_NE(why.find("--owner-socket " + name), std::string::npos) << why;
    EXPECT_FALSE(platform::OwnerLink::claim(name + "-none", 500, &why));
    EXPECT_NE(why.find("no owner socket"), std::string::npos) << why;
    // Without a pipe the watch waits for its first owner: nothing stops it before.
    EXPECT_EQ(first.owners(), 0u);
}

} // namespace
