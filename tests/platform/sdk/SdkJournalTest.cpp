// The SDK journal keeps whole records only: a line cut short by a kill is neither read nor glued
// to the next record.
#include <gtest/gtest.h>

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
        {"cut after a long record", "{\"a\":1}\n" + big + "\n" + big.substr(0, 5000), {"{\"a\":1}", big},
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

} // namespace
