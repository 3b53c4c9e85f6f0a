/*
 * Sends errors through ErrorHook and checks where they come out: on stderr by default, in an
 * installed handler, or on stderr again when that handler throws. An exception escaping a MainLoop
 * task takes the same path.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ErrorHook.h"
#include "platform/MainLoop.h"

using namespace platform;

class ErrorHookTest : public ::testing::Test {
protected:
    // The handler outlives the test that sets it, and one below captures a local vector by
    // reference, so it must be gone before the next report.
    void TearDown() override { ErrorHook::resetForTests(); }
};

TEST_F(ErrorHookTest, DefaultIsOneStderrLine) {
    ::testing::internal::CaptureStderr();
    ErrorHook::report("KeyValueStore", "store \"x\" is damaged");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "KeyValueStore: store \"x\" is damaged\n");
}

TEST_F(ErrorHookTest, UncaughtLoopErrorsGoThroughTheHookWhenTheLoopHasNoHandler) {
    std::vector<std::string> seen;
    ErrorHook::setHandler([&](const std::string& source, const std::string& message) {
        seen.push_back(ErrorHook::format(source, message));
    });
    MainLoop loop(std::make_shared<VirtualClock>());
    loop.post([] { throw std::runtime_error("kaput"); });
    loop.turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"uncaught error: kaput"}));
    EXPECT_EQ(loop.errorCount(), 1);
}

TEST_F(ErrorHookTest, AFailingHandlerFallsBackToStderr) {
    ErrorHook::setHandler([](const std::string&, const std::string&) { throw std::runtime_error("handler broke"); });
    ::testing::internal::CaptureStderr();
    // The handler's exception must not leave report(), and the line printed is the original
    // report, not "handler broke".
    ErrorHook::report("src", "msg");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "src: msg\n");
}
