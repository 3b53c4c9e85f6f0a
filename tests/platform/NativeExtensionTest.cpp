/*
 * Checks native extensions from both ends: the context that a caller opens by id, and the handler
 * behind it that answers calls and emits status events. Calls are answered directly, while status
 * events are queued on MainLoop::instance() and reach the listener on a later turn. The tests
 * therefore emit or deliver first, check that nothing has arrived, and then turn the loop. Both
 * the registry and the loop are shared by the whole process, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ScriptedNativeExtension.h"

using namespace platform;

class NativeExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::resetForTests();
        NativeExtensionRegistry::resetForTests();
        ext = std::make_shared<ScriptedNativeExtension>();
        // The factory hands out the fixture's own handler, so what a test scripts on ext is what
        // an opened context answers with, and the calls made can be read back from it.
        NativeExtensionRegistry::registerExtension("com.kelbrin.extension", [this] { return ext; });
    }
    void TearDown() override {
        NativeExtensionRegistry::resetForTests();
        MainLoop::resetForTests();
    }
    std::shared_ptr<ScriptedNativeExtension> ext;
};

TEST_F(NativeExtensionTest, OpensOnlyRegisteredIds) {
    EXPECT_TRUE(NativeExtensionRegistry::has("com.kelbrin.extension"));
    EXPECT_EQ(NativeExtensionContext::open("com.other"), nullptr);
    auto ctx = NativeExtensionContext::open("com.kelbrin.extension");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->id(), "com.kelbrin.extension");
    // Removing the id affects later opens: the same id now gives nullptr, like one that was never
    // registered.
    NativeExtensionRegistry::unregisterExtension("com.kelbrin.extension");
    EXPECT_EQ(NativeExtensionContext::open("com.kelbrin.extension"), nullptr);
}

TEST_F(NativeExtensionTest, CallsAreRecordedAndAnsweredFromTheScript) {
    ext->setResult("getDeviceModel", "Desktop");
    // Results set for one name form a queue: getSdkLevel gives 30, then 31, and goes on giving 31
    // because the last one is not used up.
    ext->setResult("getSdkLevel", 30);
    ext->setResult("getSdkLevel", 31);
    auto ctx = NativeExtensionContext::open("com.kelbrin.extension");
    EXPECT_EQ(ctx->call("getDeviceModel"), "Desktop");
    EXPECT_EQ(ctx->call("getDeviceModel"), "Desktop"); // the last answer keeps answering
    // The arguments are recorded but do not choose the answer; this call still gets the first
    // result in the queue.
    EXPECT_EQ(ctx->call("getSdkLevel", {true, 2.5, "x"}), 30);
    EXPECT_EQ(ctx->call("getSdkLevel"), 31);
    EXPECT_EQ(ctx->call("getSdkLevel"), 31);
    EXPECT_TRUE(ctx->call("unscripted").is_null());
    // Two getDeviceModel, three getSdkLevel and the unscripted one, which is recorded even though
    // its answer is null. Index 2 is therefore the getSdkLevel call that had arguments.
    ASSERT_EQ(ext->calls.size(), 6u);
    EXPECT_EQ(ext->calls[2].name, "getSdkLevel");
    EXPECT_EQ(ext->calls[2].args, (std::vector<NativeValue>{true, 2.5, "x"}));
}

TEST_F(NativeExtensionTest, StatusEventsArriveThroughTheLoopNeverInsideTheCall) {
    // A handler that answers at once and reports the asynchronous result while still in the call.
    struct Async : NativeExtensionHandler {
        NativeValue call(const std::string& name, const std::vector<NativeValue>&) override {
            // Emitted before the call has returned. A listener run right here would see the result
            // before its caller had the answer "started".
            emit(NativeStatus{"rate", "{\"ok\":true}"});
            return "started";
        }
    };
    NativeExtensionRegistry::registerExtension("async", [] { return std::make_shared<Async>(); });
    auto ctx = NativeExtensionContext::open("async");
    std::vector<NativeStatus> seen;
    ctx->setStatusListener([&](const NativeStatus& s) { seen.push_back(s); });
    EXPECT_EQ(ctx->call("showRate"), "started");
    EXPECT_TRUE(seen.empty());
    MainLoop::instance().turn();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "rate");
    EXPECT_EQ(seen[0].level, "{\"ok\":true}");
}

TEST_F(NativeExtensionTest, ATestDeliversStatusEventsInOrder) {
    auto ctx = NativeExtensionContext::open("com.kelbrin.extension");
    std::vector<std::string> seen;
    ctx->setStatusListener([&](const NativeStatus& s) { seen.push_back(s.code + "/" + s.level); });
    // Both events wait in the loop and arrive in one turn, in the order they were delivered.
    ext->deliver("a", "1");
    ext->deliver("b", "2");
    EXPECT_TRUE(seen.empty());
    MainLoop::instance().turn();
    EXPECT_EQ(seen, (std::vector<std::string>{"a/1", "b/2"}));
}

TEST_F(NativeExtensionTest, ADisposedContextDropsPendingEventsAndAnswersNothing) {
    ext->setResult("ping", "pong");
    auto ctx = NativeExtensionContext::open("com.kelbrin.extension");
    int seen = 0;
    ctx->setStatusListener([&](const NativeStatus&) { ++seen; });
    // The event is already queued when the context is disposed, so dispose has to stop pending
    // deliveries as well as later ones.
    ext->deliver("late", "");
    ctx->dispose();
    ctx->dispose(); // idempotent
    MainLoop::instance().turn();
    EXPECT_EQ(seen, 0);
    // ping has a scripted answer, so the null comes from the context being disposed and not from
    // the script.
    EXPECT_TRUE(ctx->call("ping").is_null());
    ext->deliver("after", ""); // nobody listens any more; nothing breaks
    MainLoop::instance().turn();
    EXPECT_EQ(seen, 0);
}

TEST_F(NativeExtensionTest, ADestroyedContextDropsPendingEvents) {
    int seen = 0;
    {
        auto ctx = NativeExtensionContext::open("com.kelbrin.extension");
        ctx->setStatusListener([&](const NativeStatus&) { ++seen; });
        // The context goes at the end of this block with the event still queued. ext lives on in
        // the fixture, and seen is declared outside so that a late delivery would be counted.
        ext->deliver("late", "");
    }
    MainLoop::instance().turn();
    EXPECT_EQ(seen, 0);
}
