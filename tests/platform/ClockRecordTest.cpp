// A data folder's clock record: where the next run's virtual clock starts, kept ahead of the clock
// while a run goes on, so that no run, however it ends, leaves the next one behind.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/ClockRecord.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"

using namespace platform;

namespace {

// The earliest start a run may have; the records in these tests are placed before or after it.
constexpr int64_t kDefault = VirtualClock::DEFAULT_WALL_ORIGIN_MS;

class ClockRecordTest : public ::testing::Test {
protected:
    void SetUp() override { Storage::resetForTests(); }
    void TearDown() override { Storage::resetForTests(); }

    static std::string file() { return Storage::storagePath(ClockRecord::FILE); }
    // Reads the record directly from its file, independent of ClockRecord's own reading. A missing
    // or malformed record gives -1, which is below the clock times used here and so counts as
    // behind.
    static int64_t recorded() {
        auto text = Storage::readFile(file());
        if (!text) return -1;
        // The last argument turns exceptions off: bad JSON gives a discarded value, for which
        // is_object() is false.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        return j.is_object() && j.contains("notBefore") && j["notBefore"].is_number_integer()
                   ? j["notBefore"].get<int64_t>()
                   : -1;
    }
};

TEST_F(ClockRecordTest, ARunStartsAtTheRecordNeverBeforeTheDefaultAndADamagedRecordIsNamed) {
    struct Case {
        const char* name;
        const char* text; // null: no record
        int64_t start;
        const char* fault; // "" when none is reported
    };
    // 86400000 ms is one day, so this record moves the start a day on. The earlier one lies 5
    // seconds before the default and is raised to it.
    const std::string later = "{\"notBefore\": " + std::to_string(kDefault + 86400000) + "}";
    const std::string earlier = "{\"notBefore\": " + std::to_string(kDefault - 5000) + "}";
    // 9000000000000000000 still fits in an int64_t, so the last row tests the range check and not
    // a number too large to parse.
    const Case cases[] = {
        {"no record", nullptr, kDefault, ""},
        {"a later record", later.c_str(), kDefault + 86400000, ""},
        {"an earlier record", earlier.c_str(), kDefault, ""},
        {"not JSON", "{\"notBefore\": 17", kDefault, "not valid JSON at line 1"},
        {"a bare number", "1767225600000", kDefault, "holds a bare number"},
        {"a list", "[1767225600000]", kDefault, "no \"notBefore\" instant"},
        {"a text", "{\"notBefore\": \"1767225600000\"}", kDefault,
         "\"notBefore\" is \"1767225600000\", not an instant"},
        {"negative", "{\"notBefore\": -1}", kDefault, "\"notBefore\" is -1, not an instant"},
        {"a fraction", "{\"notBefore\": 1767225600000.5}", kDefault, "not an instant"},
        {"past the year 9999", "{\"notBefore\": 9000000000000000000}", kDefault, "not an instant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record of the row before, so that "no record" holds whatever the order of the
        // rows.
        Storage::removeFile(file());
        if (c.text) {
            ASSERT_TRUE(Storage::writeFileAtomic(file(), c.text));
        }
        std::string why;
        EXPECT_EQ(ClockRecord::resumeAt(kDefault, &why), c.start);
        if (*c.fault) {
            EXPECT_NE(why.find(file()), std::string::npos) << why;
            EXPECT_NE(why.find(c.fault), std::string::npos) << why;
        } else {
            // Neither a missing record nor an earlier one is a fault, so no reason is given.
            EXPECT_EQ(why, "");
        }
    }
}

TEST_F(ClockRecordTest, WhileALoopRunsTheRecordIsAheadOfItsClockAndItEndsAtTheLastInstant) {
    auto clock = std::make_shared<VirtualClock>(kDefault);
    MainLoop loop(clock);
    int behind = 0;
    // Counts the frames in which the record lags the clock; the total must still be 0 after all
    // the runs.
    loop.addFrameListener([&](int64_t) {
        if (recorded() < clock->wallMs()) ++behind;
    });
    {
        // Lives in its own block because its end matters: while it exists the record is ahead of
        // the clock, and its destructor sets the record back to the clock's last instant.
        ClockRecord record(loop, clock);
        EXPECT_GE(recorded(), clock->wallMs());
        loop.run(5000); // past the record's first instant
        // Timers see the clock the moment it jumps: the record is ahead of what they read.
        int64_t seenByTimer = 0, recordForTimer = 0;
        loop.setTimeout(3LL * 86400000, [&] {
            // Both values are taken inside the callback, since by the time advance() returns the
            // record could have caught up.
            seenByTimer = clock->wallMs();
            recordForTimer = recorded();
        });
        // One millisecond more than the timer's three days, so the timer is due within the jump.
        loop.advance(3LL * 86400000 + 1);
        EXPECT_GT(seenByTimer, kDefault);
        EXPECT_GE(recordForTimer, seenByTimer);
        loop.run(100);
        EXPECT_EQ(behind, 0);
    }
    EXPECT_EQ(recorded(), clock->wallMs());
    // After an orderly end the next run starts exactly where this one stopped, with no time
    // skipped.
    EXPECT_EQ(ClockRecord::resumeAt(kDefault), clock->wallMs());
}

TEST_F(ClockRecordTest, ARunKilledAtAnyMomentLeavesTheNextOneNoEarlierThanWhatItRead) {
    // The jumps cover no time at all, both sides of one minute, and two hours.
    for (int64_t jump : {int64_t(0), int64_t(59999), int64_t(60000), int64_t(7200000)}) {
        SCOPED_TRACE("killed " + std::to_string(jump) + " ms after a second of frames");
        Storage::removeFile(file());
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The run needs its own process, because it has to die without running destructors.
        // Otherwise ClockRecord would tidy the record on its way out.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto clock = std::make_shared<VirtualClock>(ClockRecord::resumeAt(kDefault));
            MainLoop loop(clock);
            ClockRecord record(loop, clock);
            loop.run(60);
            loop.setTimeout(jump, [&] {
                // The instant is sent through the pipe before the kill, as the parent has no other
                // way to learn what the child read. SIGKILL cannot be caught, so nothing runs
                // after it.
                const int64_t now = clock->wallMs();
                (void)!::write(fds[1], &now, sizeof now);
                ::raise(SIGKILL);
            });
            // If the timer does not fire, the child leaves through _exit and the WIFSIGNALED check
            // below fails.
            loop.advance(jump + 1);
            ::_exit(3);
        }
        ::close(fds[1]);
        int64_t read = 0;
        // The parent has closed its own write end, so if the child dies without writing, this
        // returns 0 instead of waiting forever.
        ASSERT_EQ(::read(fds[0], &read, sizeof read), ssize_t(sizeof read));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_GE(ClockRecord::resumeAt(kDefault), read);
    }
}

} // namespace
