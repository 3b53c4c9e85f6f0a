/*
 * Converts between W3C date-time texts and milliseconds since 1970 in UTC. Parsing moves a cursor
 * through the text from the year on, may stop after the year, the month or the day, and refuses
 * text left over after a time zone. Both directions do their own calendar arithmetic, on years
 * that begin in March, so neither the C library's time functions nor the local time zone are
 * involved.
 */
#include "platform/W3cDateTime.h"

#include <cstdio>

namespace platform {

namespace {

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int64_t y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Reads the text from left to right. A failed digits() or take() leaves i where it was, and s is a
// reference, so the text must outlive the cursor.
struct Cursor {
    const std::string& s;
    size_t i = 0;
    bool digits(size_t n, int& out) {
        if (i + n > s.size()) return false;
        int v = 0;
        for (size_t k = 0; k < n; ++k) {
            char c = s[i + k];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        i += n;
        return true;
    }
    bool take(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool done() const { return i == s.size(); }
};

std::optional<int64_t> fail(const std::string& text, const std::string& why, std::string* error) {
    if (error) *error = "\"" + text + "\" is not a W3C date-time: " + why;
    return std::nullopt;
}

} // namespace

std::optional<int64_t> W3cDateTime::parse(const std::string& text, std::string* error) {
    Cursor c{text};
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t millis = 0;
    if (!c.digits(4, year)) return fail(text, "no four-digit year", error);
    if (!c.done()) {
        if (!c.take('-') || !c.digits(2, month)) return fail(text, "no two-digit month", error);
        if (month < 1 || month > 12) return fail(text, "month out of range", error);
        if (!c.done()) {
            if (!c.take('-') || !c.digits(2, day)) return fail(text, "no two-digit day", error);
            // The month is checked before this, as daysIn() uses it as an array index.
            if (day < 1 || day > daysIn(year, month)) return fail(text, "day out of range", error);
            if (!c.done()) {
                if (!c.take('T')) return fail(text, "no 'T' before the time", error);
                if (!c.digits(2, hour) || !c.take(':') || !c.digits(2, minute))
                    return fail(text, "the time is not hh:mm", error);
                if (c.take(':')) {
                    if (!c.digits(2, second)) return fail(text, "no two-digit seconds", error);
                    if (c.take('.')) {
                        // One or more digits; only the first three count.
                        size_t start = c.i;
                        // scale runs 100, 10, 1, 0: ".25" gives 200 + 50 = 250, and the fourth
                        // digit of ".1239" adds nothing.
                        int64_t scale = 100;
                        while (c.i < text.size() && text[c.i] >= '0' && text[c.i] <= '9') {
                            if (scale > 0) millis += (text[c.i] - '0') * scale;
                            scale /= 10;
                            ++c.i;
                        }
                        if (c.i == start) return fail(text, "no digits after the decimal point", error);
                    }
                }
                if (hour > 23 || minute > 59 || second > 59) return fail(text, "time out of range", error);
                int offset = 0;
                if (c.take('Z')) {
                } else if (c.i < text.size() && (text[c.i] == '+' || text[c.i] == '-')) {
                    int sign = text[c.i] == '-' ? -1 : 1;
                    ++c.i;
                    int oh = 0, om = 0;
                    if (!c.digits(2, oh) || !c.take(':') || !c.digits(2, om) || oh > 23 || om > 59)
                        return fail(text, "the time zone is not +hh:mm or -hh:mm", error);
                    offset = sign * (oh * 60 + om);
                } else {
                    return fail(text, "a time needs a time zone (Z or +hh:mm)", error);
                }
                if (!c.done()) return fail(text, "unexpected text after the time zone", error);
                int64_t days = daysFromCivil(year, month, day);
                // Local time minus the offset is UTC: 00:30+01:00 on 1 January becomes 23:30 on 31
                // December.
                int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second - int64_t(offset) * 60;
                return secs * 1000 + millis;
            }
        }
    }
    return daysFromCivil(year, month, day) * 86400 * 1000;
}

std::string W3cDateTime::format(int64_t epochMs) {
    int64_t ms = epochMs % 1000;
    int64_t secs = epochMs / 1000;
    // Remainders take the sign of the dividend, so times before 1970 borrow from the next unit: -1
    // ms becomes 999 ms and second -1, then 23:59:59 of day -1.
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Civil date from days since the epoch.
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before the division, so day 135080 of an era gives (135080 - 92 + 3
    // - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // mp counts months from March as 0, so January and February (10 and 11) belong to the next
    // calendar year.
    const int64_t y = yoe + era * 400 + (m <= 2);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rem / 3600),
                  static_cast<long long>(rem / 60 % 60), static_cast<long long>(rem % 60), static_cast<long long>(ms));
    return buf;
}

} // namespace platform
