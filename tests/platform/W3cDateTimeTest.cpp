// W3C date-time texts: what the sandbox store writes reads back as the same instant.
#include <gtest/gtest.h>

#include "platform/W3cDateTime.h"

using platform::W3cDateTime;

// The row for -1 lies one millisecond before 1970 and needs rounding down, not towards zero, to
// reach second 59 with 999 ms. The year 2000 row has a leap day in a century year.
TEST(W3cDateTime, FormatIsUtcWithMillisecondsAndReadsBack) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1798713971250LL, "2026-12-31T10:46:11.250Z"},
        {951782400000LL, "2000-02-29T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {253402300799999LL, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(W3cDateTime::format(ms), text);
        EXPECT_EQ(W3cDateTime::parse(text), ms) << text;
    }
    std::string error;
    // The offset's hour has one digit where the format demands two, so the text is refused instead
    // of guessed at.
    EXPECT_FALSE(W3cDateTime::parse("2026-12-31T10:46:11+2:00", &error));
    EXPECT_NE(error.find("2026-12-31T10:46:11+2:00"), std::string::npos) << "the error names the text";
}
