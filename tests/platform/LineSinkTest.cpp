/*
 * Tests callbacks that change their own registration while running, and the scan that measures
 * JSON nesting. LineSink and ErrorHook have to survive a handler that replaces itself in mid-call,
 * and the hook also one that throws. JsonNesting::scan yields two offsets, where a value closes
 * and where the text gets too deep, with npos standing for neither.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ErrorHook.h"
#include "platform/JsonNesting.h"
#include "platform/LineSink.h"

using namespace platform;

TEST(LineSink, AFunctionMayReplaceOrClearItsSinkWhileItRuns) {
    LineSink<const std::string&> sink;
    std::vector<std::string> got;
    EXPECT_FALSE(sink.write("before"));
    // The function's captures die with it when it replaces itself: the copy keeps them alive.
    auto state = std::make_shared<std::string>("first:");
    sink.set([&, state](const std::string& line) {
        sink.set([&](const std::string& l) { got.push_back("second:" + l); });
        got.push_back(*state + line);
    });
    // Leaves the sink's function as the string's owner, so its use of state after replacing itself
    // depends on being kept alive through the call.
    state.reset();
    EXPECT_TRUE(sink.write("a"));
    EXPECT_TRUE(sink.write("b"));
    sink.set([&](const std::string& l) {
        sink.reset();
        got.push_back("last:" + l);
    });
    // True although the function clears the sink, since one was installed when the line arrived.
    EXPECT_TRUE(sink.write("c"));
    EXPECT_FALSE(sink.installed());
    EXPECT_FALSE(sink.write("d"));
    EXPECT_EQ(got, (std::vector<std::string>{"first:a", "second:b", "last:c"}));
}

TEST(LineSink, TheErrorHookFallsBackWhenItsHandlerThrows) {
    ErrorHook::resetForTests();
    std::vector<std::string> seen;
    ErrorHook::setHandler([&](const std::string& source, const std::string& message) {
        seen.push_back(ErrorHook::format(source, message));
        // Takes over from the next report on. Its exception must not escape report, which prints
        // the line to stderr instead.
        ErrorHook::setHandler([](const std::string&, const std::string&) { throw std::runtime_error("broken"); });
    });
    ErrorHook::report("store", "damaged");
    testing::internal::CaptureStderr();
    ErrorHook::report("store", "again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "store: again\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"store: damaged"}));
    ErrorHook::resetForTests();
}

TEST(JsonNesting, DepthAndValueEnds) {
    constexpr size_t npos = JsonNesting::npos;
    struct Case {
        const char* text;
        // Resulting offsets count from the start of the text, not from here: the case scanned from
        // 2 closes at 10, past the brace at 8 that sits in a string.
        size_t from;
        int maxDepth;
        bool whole;
        // The second is the index of the first bracket beyond maxDepth: with a limit of 2, the
        // third bracket of [[[1]]], at 2.
        size_t closeAt, tooDeepAt;
    } cases[] = {
        {"[[1]]", 0, 2, true, npos, npos},
        {"[[[1]]]", 0, 2, true, npos, 2},
        {"[\"[[[\"]", 0, 1, true, npos, npos},          // brackets in strings do not count
        {"[\"\\\"[[\"]", 0, 1, true, npos, npos},       // nor after an escaped quote
        {"{} [[", 0, 1, true, npos, 4},                 // the whole text is read
        {"{\"a\":[1,{}]} tail", 0, 9, false, 11, npos}, // the value ends at its closing brace
        {"k={\"s\":\"}\"}&x", 2, 9, false, 10, npos},
        {"{\"open\": [1, 2", 0, 9, false, npos, npos}, // never closed
    };
    for (auto& c : cases) {
        auto r = JsonNesting::scan(c.text, c.from, c.maxDepth, c.whole);
        EXPECT_EQ(r.closeAt, c.closeAt) << c.text;
        EXPECT_EQ(r.tooDeepAt, c.tooDeepAt) << c.text;
    }
}
