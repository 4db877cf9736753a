/*
 * Checks HTTP date texts, calendar dates and the time spans between them. parseHttpDate turns a
 * text into an optional DateTime, which is empty for a refused text, and formatHttpDate turns the
 * value back. Subtracting two DateTimes gives a TimeSpan, and adding a TimeSpan moves a DateTime.
 * The span and date-building tests make their values by parsing texts too, so a broken parser
 * fails them as well: look at the parsing tests first. The tests share no state and can run in any
 * order.
 */
#include <engine/dates.hpp>

#include <gtest/gtest.h>

namespace {

using engine::DateTime;
using engine::parseHttpDate;
using engine::TimeSpan;

struct Parsed {
    const char* text;
    int year, month, day, hour, minute, second;
};

TEST(Dates, ParsesTheHttpDateFormAsUniversalTime) {
    // The table holds the edges: the years 1 and 9999, the epoch and the second before it, and
    // leap days, among them one in 2000, a century year that is a leap year because 400 divides
    // it.
    const Parsed cases[] = {
        {"Tue, 15 Nov 1994 08:12:31 GMT", 1994, 11, 15, 8, 12, 31},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 1970, 1, 1, 0, 0, 0},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 2024, 2, 29, 23, 59, 59},
        {"Tue, 29 Feb 2000 12:00:00 GMT", 2000, 2, 29, 12, 0, 0},
        {"Fri, 31 Dec 9999 23:59:59 GMT", 9999, 12, 31, 23, 59, 59},
        {"Mon, 01 Jan 0001 00:00:00 GMT", 1, 1, 1, 0, 0, 0},
        {"Wed, 31 Dec 1969 23:59:59 GMT", 1969, 12, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto at = parseHttpDate(c.text);
        // ASSERT leaves the test here on an empty result, so neither the lines below nor the
        // checks after the loop dereference one.
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->year(), c.year);
        EXPECT_EQ(at->month(), c.month);
        EXPECT_EQ(at->day(), c.day);
        EXPECT_EQ(at->hour(), c.hour);
        EXPECT_EQ(at->minute(), c.minute);
        EXPECT_EQ(at->second(), c.second);
        // Writing the value back must give the very same text, zero padding and day name included.
        EXPECT_EQ(engine::formatHttpDate(*at), c.text);
    }
    EXPECT_EQ(parseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT")->unixSeconds(), 0);
    // 15 Nov 1994 is day 9084 after the epoch: 9084 * 86400 = 784857600, and 08:12:31 adds 29551.
    EXPECT_EQ(parseHttpDate("Tue, 15 Nov 1994 08:12:31 GMT")->unixSeconds(), 784887151);
}

TEST(Dates, RefusesAnythingButTheExactForm) {
    // Some day names are chosen to suit a lenient parser: 31 Feb 2024 rolled over would be 2
    // March, which is a Saturday, so the day name alone would not give the date away.
    const char* refused[] = {
        "Wed, 15 Nov 1994 08:12:31 GMT",  // the day name does not match the date
        "Tue, 15 nov 1994 08:12:31 GMT",  // lower-case month
        "tue, 15 Nov 1994 08:12:31 GMT",  // lower-case day name
        "Tue, 15 NOV 1994 08:12:31 GMT",  // upper-case month
        "Tue, 15 Nov 1994 08:12:31",      // no GMT
        "Tue, 15 Nov 1994 08:12:31 UTC",  // another zone name
        "Tue, 15 Nov 1994 08:12:31 +0000",
        "Sat, 31 Feb 2024 10:00:00 GMT",   // 31 February
        "Thu, 29 Feb 2023 10:00:00 GMT",   // not a leap year
        "Tue, 15 Nov 94 08:12:31 GMT",     // two-digit year
        "Tue, 5 Nov 1994 08:12:31 GMT",    // one-digit day
        "Tue,  15 Nov 1994 08:12:31 GMT",  // extra spaces
        "Tue, 15 Nov 1994  08:12:31 GMT",  "Tue, 15 Nov 1994 08:12:31 GMT ", " Tue, 15 Nov 1994 08:12:31 GMT",
        "Tue 15 Nov 1994 08:12:31 GMT",  // no comma
        "Tue, 15-Nov-1994 08:12:31 GMT",
        "Tuesday, 15-Nov-94 08:12:31 GMT",  // the obsolete long form
        "Tue Nov 15 08:12:31 1994",         // the C library form
        "Tue, 15 Nov 1994 24:00:00 GMT",    // hour out of range
        "Tue, 15 Nov 1994 08:60:00 GMT",
        "Tue, 15 Nov 1994 08:12:60 GMT",  // no leap seconds
        "Sat, 01 Jan 0000 00:00:00 GMT",  // there is no year 0
        "Tue, 15 Nov 1994 08:1a:31 GMT",   "Tue, +5 Nov 1994 08:12:31 GMT",  "",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseHttpDate(text).has_value());
    }
}

TEST(Dates, DifferenceCountsHoursMinutesSecondsWithoutWholeDays) {
    struct Case {
        const char* from;
        const char* to;
        int hours, minutes, seconds;
        std::int64_t total;
    };
    // The parts leave whole days out, while the total keeps them: 86700 s is one day and 300 s, so
    // 0 h 5 min 0 s. Negative spans are cut towards zero: -5415 s gives -1, -30, -15, where
    // rounding down would give -2 hours.
    const Case cases[] = {
        {"Mon, 04 Mar 2024 10:00:00 GMT", "Mon, 04 Mar 2024 10:47:40 GMT", 0, 47, 40, 2860},
        {"Mon, 04 Mar 2024 10:00:00 GMT", "Tue, 05 Mar 2024 10:05:00 GMT", 0, 5, 0, 86700},
        {"Mon, 04 Mar 2024 10:00:00 GMT", "Mon, 04 Mar 2024 11:00:00 GMT", 1, 0, 0, 3600},
        {"Mon, 04 Mar 2024 23:59:30 GMT", "Tue, 05 Mar 2024 00:00:29 GMT", 0, 0, 59, 59},
        {"Mon, 04 Mar 2024 10:00:00 GMT", "Mon, 04 Mar 2024 10:00:00 GMT", 0, 0, 0, 0},
        // The later date first: every part is negative.
        {"Mon, 04 Mar 2024 11:30:15 GMT", "Mon, 04 Mar 2024 10:00:00 GMT", -1, -30, -15, -5415},
        {"Tue, 05 Mar 2024 10:05:00 GMT", "Mon, 04 Mar 2024 10:00:00 GMT", 0, -5, 0, -86700},
        // Across a leap day and a year end.
        {"Wed, 28 Feb 2024 22:00:00 GMT", "Fri, 01 Mar 2024 01:02:03 GMT", 3, 2, 3, 86400 + 3 * 3600 + 123},
        {"Sun, 31 Dec 2023 23:00:00 GMT", "Mon, 01 Jan 2024 01:00:00 GMT", 2, 0, 0, 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        TimeSpan span = *parseHttpDate(c.to) - *parseHttpDate(c.from);
        EXPECT_EQ(span.totalSeconds(), c.total);
        EXPECT_EQ(span.hours(), c.hours);
        EXPECT_EQ(span.minutes(), c.minutes);
        EXPECT_EQ(span.seconds(), c.seconds);
    }
}

TEST(Dates, FromPartsTakesOnlyRealDates) {
    EXPECT_TRUE(DateTime::fromParts(2024, 2, 29).has_value());
    // 100 divides 2100 but 400 does not, so that year has no 29 February.
    EXPECT_FALSE(DateTime::fromParts(2100, 2, 29).has_value());
    EXPECT_FALSE(DateTime::fromParts(2024, 4, 31).has_value());
    EXPECT_FALSE(DateTime::fromParts(2024, 13, 1).has_value());
    EXPECT_FALSE(DateTime::fromParts(10000, 1, 1).has_value());
    auto at = *DateTime::fromParts(1994, 11, 15, 8, 12, 31);
    EXPECT_EQ(at.weekday(), 2);  // a Tuesday
    // 17 days cross the month end: 15 days reach 30 November, two more 2 December.
    EXPECT_EQ(at + TimeSpan(86400 * 17), *parseHttpDate("Fri, 02 Dec 1994 08:12:31 GMT"));
}

}  // namespace
