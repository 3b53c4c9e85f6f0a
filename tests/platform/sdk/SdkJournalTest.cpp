// The SDK journal keeps whole records only: a line cut short by a kill is neither read nor glued
// to the next record.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkJournal.h"

namespace {

using platform::SdkJournal;
using platform::Storage;

class SdkJournalTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetList::resetForTests(platform::Layer::platform); }
    void TearDown() override { platform::ResetList::resetForTests(platform::Layer::platform); }
};

TEST_F(SdkJournalTest, ACutLastLineIsSkippedAndTheNextRecordStartsOnALineOfItsOwn) {
    struct Case {
        const char* name;
        std::string onDisk; // as a killed run left it
        std::vector<std::string> read;
        std::vector<std::string> afterAppend;
    };
    const std::string big(10000, 'b');
    const Case cases[] = {
        {"cut in the middle", "{\"a\":1}\n{\"b\":", {"{\"a\":1}"}, {"{\"a\":1}", "next"}},
        {"whole", "{\"a\":1}\n", {"{\"a\":1}"}, {"{\"a\":1}", "next"}},
        {"only a cut line", "{\"b\"", {}, {"next"}},
        {"cut after a long record",
         "{\"a\":1}\n" + big + "\n" + big.substr(0, 5000),
         {"{\"a\":1}", big},
         {"{\"a\":1}", big, "next"}},
        {"empty", "", {}, {"next"}},
    };
    for (const auto& c : cases) {
        SdkJournal journal("sdk/test-journal.log");
        ASSERT_TRUE(Storage::writeFileAtomic(journal.path(), c.onDisk));
        EXPECT_EQ(journal.readLines(), c.read) << c.name;
        ASSERT_TRUE(journal.append("next"));
        EXPECT_EQ(journal.readLines(), c.afterAppend) << c.name;
        EXPECT_EQ(Storage::readFile(journal.path())->back(), '\n') << c.name;
    }
}

TEST_F(SdkJournalTest, EachRecordIsOneLineWhateverItHolds) {
    SdkJournal journal("sdk/test-journal.log");
    const std::string large(200000, 'x');
    ASSERT_TRUE(journal.append("two\nlines"));
    ASSERT_TRUE(journal.append(large));
    EXPECT_EQ(journal.readLines(), (std::vector<std::string>{"two\\nlines", large}));
}

// A writer killed again and again in the middle of its work, as a phone kills the game, and the
// next one appending after it: each record says its own length, so a piece of one, or two glued
// together, shows.
TEST_F(SdkJournalTest, AWriterKilledAtRandomMomentsLeavesOnlyWholeRecords) {
    const std::string name = "sdk/killed-journal.log";
    const size_t limit = size_t(16) << 20; // the roll-over bounds the disk
    std::mt19937 rng(20270101);
    auto expectWhole = [](const std::vector<std::string>& lines, const std::string& last) {
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back() == last)
            << "the last line is not " << last << " but starts " << lines.back().substr(0, 60);
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& l = lines[i];
            const size_t colon = l.find(':');
            ASSERT_NE(colon, std::string::npos) << "line " << i << " starts " << l.substr(0, 40);
            if (l.compare(0, colon, "after round") == 0) continue;
            const size_t size = std::stoul(l.substr(0, colon));
            EXPECT_EQ(l.size(), colon + 1 + size) << "line " << i << " of " << lines.size() << " is cut or glued";
        }
    };
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Records of up to 64 KiB, so that a kill often lands inside a write.
            SdkJournal journal(name, limit);
            for (unsigned i = 0;; ++i) {
                const size_t size = 1000 + (i * 7919u + unsigned(round) * 104729u) % (64u * 1024u);
                journal.append(std::to_string(size) + ":" + std::string(size, char('a' + i % 26)));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 5000));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        SdkJournal next(name, limit);
        const std::string mark = "after round:" + std::to_string(round);
        ASSERT_TRUE(next.append(mark));
        expectWhole(next.readLines(), mark);
    }
}

} // namespace
