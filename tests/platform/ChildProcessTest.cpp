// A child given an owner pipe sees it close when its owner lets go, or ends, and not before; no
// other program this one starts holds it open.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/ChildProcess.h"
#include "platform/StopSignals.h"

namespace {

using platform::ChildProcess;

// A child that says when its owner pipe (descriptor 3) closes.
bool startWatcher(ChildProcess& child) {
    return child.start("/bin/sh", {"-c", "echo ready; cat <&3 >/dev/null; echo owner-gone"}, nullptr, "", 3);
}

TEST(ChildProcessTest, TheOwnerPipeClosesWhenItsOwnerLetsGo) {
    ChildProcess child;
    ASSERT_TRUE(startWatcher(child));
    EXPECT_EQ(child.readLine(5000), std::optional<std::string>("ready"));
    EXPECT_EQ(child.readLine(200), std::nullopt) << "owned: the pipe stays open";
    // Another program started meanwhile does not keep the first one owned.
    ChildProcess other;
    ASSERT_TRUE(other.start("/bin/sleep", {"5"}));
    child.releaseOwnership();
    EXPECT_EQ(child.readLine(5000), std::optional<std::string>("owner-gone"));
    EXPECT_EQ(child.waitForExit(5000), std::optional<int>(0));
}

// A stop signal is noted for the main loop to act on; the process goes on.
TEST(StopSignalsTest, AStopSignalIsNotedNotActedOn) {
    platform::StopSignals::resetForTests();
    platform::StopSignals::install();
    EXPECT_EQ(platform::StopSignals::requested(), 0);
    ::raise(SIGTERM);
    EXPECT_EQ(platform::StopSignals::requested(), SIGTERM);
    platform::StopSignals::resetForTests();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
