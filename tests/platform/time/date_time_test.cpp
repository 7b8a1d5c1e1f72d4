/*
 * Checks the text forms, the components and the arithmetic of DateTime and TimeSpan, which both
 * count in microseconds. At builds the expected dates from their parts, and the tables compare
 * them with what the code prints, parses or computes. Text carries whole seconds, so a round trip
 * drops the fraction. Arithmetic that leaves years 1 to 9999 stops at the nearest end, whereas
 * parts or text out of range are refused with an empty optional.
 */
#include "platform/time/date_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace ah {
namespace {

// A bad date marks the test as failed and falls back to the default DateTime, so the table being
// built stays usable and no empty optional is read.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    auto v = DateTime::FromParts(y, mo, d, h, mi, s, us);
    EXPECT_TRUE(v.has_value()) << y << "-" << mo << "-" << d;
    return v.value_or(DateTime());
}

TEST(DateTimeText, WritesUnpaddedEnUsForm) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // Month, day and hour are written without padding, minutes and seconds with two digits, and
    // the year with four. The hour runs from 12 through 11: 0 prints as 12 AM and 13 as 1 PM.
    const Case cases[] = {
        {At(2026, 12, 23, 7, 41, 27), "12/23/2026 7:41:27 AM"},
        {At(2026, 1, 5, 0, 0, 0), "1/5/2026 12:00:00 AM"},             // midnight is 12 AM
        {At(2026, 1, 5, 12, 0, 9), "1/5/2026 12:00:09 PM"},            // noon is 12 PM
        {At(2026, 1, 5, 23, 59, 59, 999999), "1/5/2026 11:59:59 PM"},  // fraction dropped
        {At(1, 1, 1), "1/1/0001 12:00:00 AM"},
        {At(9999, 12, 31, 13, 5, 0), "12/31/9999 1:05:00 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(DateTimeText, ParsesAcceptedForms) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Parsing is looser than printing: leading zeros, single-digit minutes and a lower-case pm are
    // taken too. "1:2:3 pm" becomes 13:02:03, because PM adds 12 to hours other than 12.
    const Case cases[] = {
        {"12/23/2026 7:41:27 AM", At(2026, 12, 23, 7, 41, 27)},
        {"01/02/2026 07:04:05 PM", At(2026, 1, 2, 19, 4, 5)},
        {"1/2/2026 12:00:00 AM", At(2026, 1, 2, 0, 0, 0)},
        {"1/2/2026 12:30:00 PM", At(2026, 1, 2, 12, 30, 0)},
        {"1/2/2026 1:2:3 pm", At(2026, 1, 2, 13, 2, 3)},
        {"1/2/2026 23:15:00", At(2026, 1, 2, 23, 15, 0)},  // 24-hour without AM/PM
        {"1/2/2026 0:00:00", At(2026, 1, 2)},
        {"2/29/2024", At(2024, 2, 29)},  // date alone is midnight
        {"2/29/2000 10:00:00 AM", At(2000, 2, 29, 10)},
    };
    for (const auto& c : cases) {
        auto parsed = DateTime::Parse(c.text);
        // Fatal, so the empty optional is not read on the next line.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(DateTimeText, RejectsMalformedOrOutOfRange) {
    // Each entry strays from an accepted form in spacing, digits, range or marker. 1900 has no 29
    // February, being divisible by 100 but not by 400, while 2000 is accepted in the table above.
    const char* bad[] = {
        "",
        " ",
        "12/23/2026 7:41:27 AM ",  // trailing space
        " 12/23/2026 7:41:27 AM",  // leading space
        "12/23/2026 7:41:27 AMX",  // trailing junk
        "12/23/2026x",
        "13/1/2026 1:00:00 AM",  // month 13
        "0/1/2026",
        "4/31/2026",  // 31 April
        "2/29/2023",  // not a leap year
        "2/29/1900",
        "1/0/2026",
        "1/1/0000",
        "1/1/26",  // two-digit year
        "1/1/20266",
        "123/1/2026",
        "1/1/2026 13:00:00 PM",  // 13 PM
        "1/1/2026 0:00:00 AM",
        "1/1/2026 24:00:00",
        "1/1/2026 1:60:00 AM",
        "1/1/2026 1:00:60 AM",
        "1/1/2026 1:00 AM",  // seconds missing
        "1/1/2026 1:00:00 XM",
        "1/1/2026 1:00:00 A",
        "1/1/2026 1:00:00AM",
        "1/1/2026  1:00:00 AM",
        "1/1/2026 1:00:00.5 AM",
        "1-1-2026",
        "+1/1/2026",
        "1/1/-026",
    };
    for (const char* text : bad)
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeText, RoundTripsToTheSecondAcrossTheWholeRange) {
    const int64_t maxMicros = At(9999, 12, 31, 23, 59, 59, 999999).Micros();
    // The seed is fixed, so a failing sample comes up again on the next run.
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<int64_t> dist(0, maxMicros);
    // The two ends of the range, a leap day and the last second of 1999 are included by hand,
    // since random draws would hardly hit them.
    std::vector<int64_t> samples = {0, maxMicros, At(2024, 2, 29, 12).Micros(),
                                    At(1999, 12, 31, 23, 59, 59).Micros()};
    for (int i = 0; i < 20000; ++i) samples.push_back(dist(rng));
    for (int64_t us : samples) {
        const DateTime x = DateTime::FromMicros(us);
        const auto back = DateTime::Parse(x.ToString());
        ASSERT_TRUE(back.has_value()) << x.ToString();
        // The text drops the fraction, so the expected value is rounded down to the second:
        // 1,500,000 microseconds come back as 1,000,000. The samples are not negative, so the
        // remainder rounds the right way.
        EXPECT_EQ(back->Micros(), us - us % 1'000'000) << x.ToString();
    }
}

TEST(DateTime, ComponentsAndArithmetic) {
    const DateTime d = At(2024, 2, 28, 22, 30, 15, 250000);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 28);
    EXPECT_EQ(d.Hour(), 22);
    EXPECT_EQ(d.Minute(), 30);
    EXPECT_EQ(d.Second(), 15);
    EXPECT_EQ(d.AddHours(2), At(2024, 2, 29, 0, 30, 15, 250000));  // leap day
    // 28 February plus two days is 1 March, because 2024 has a 29th.
    EXPECT_EQ(d.AddDays(2).Month(), 3);
    // From 22:30:15, 30 minutes back is 22:00:15 and still hour 22. One minute more gives
    // 21:59:15.
    EXPECT_EQ(d.AddMinutes(-30).Hour(), 22);
    EXPECT_EQ(d.AddMinutes(-31).Hour(), 21);
    EXPECT_EQ((At(2026, 1, 1) - At(2025, 12, 31, 23)).TotalHours(), 1.0);
    EXPECT_EQ(DateTime::MinValue(), DateTime());
    EXPECT_EQ(DateTime::MinValue().ToString(), "1/1/0001 12:00:00 AM");
    // The range saturates rather than wrapping into nonsense dates.
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59).AddDays(1).Year(), 9999);
    // A negative count is clamped to the earliest date and not rejected.
    EXPECT_EQ(DateTime::FromMicros(-5), DateTime::MinValue());
    // A full million microseconds is refused and not carried into the next second.
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, 1'000'000).has_value());
}

TEST(DateTime, NowIsTheLocalClock) {
    // Read before Now is called, so the difference cannot be negative in normal running. The
    // dropped fraction adds less than a second, and the limit of 5 leaves room for a slow machine.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0. A leap second can give tm_sec 60, which
    // FromParts would refuse, so it is held at 59.
    const DateTime expected =
        At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
           local.tm_sec > 59 ? 59 : local.tm_sec);
    const TimeSpan diff = DateTime::Now() - expected;
    EXPECT_GE(diff.TotalSeconds(), 0);
    EXPECT_LT(diff.TotalSeconds(), 5);
}

TEST(TimeSpan, ComponentsTruncateTowardZero) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds;
    };
    // Each component carries the sign of the span: -90 minutes is -1 hour and -30 minutes, not -2
    // hours and +30. A fraction is cut and not rounded, so 59.9999 seconds gives 59.
    const Case cases[] = {
        {TimeSpan::FromMinutes(-90), 0, -1, -30, 0},    {TimeSpan::FromHours(26), 1, 2, 0, 0},
        {TimeSpan::FromHours(-26), -1, -2, 0, 0},       {TimeSpan::Make(0, 0, 0, -1), 0, 0, 0, -1},
        {TimeSpan::Make(1, 23, 59, 59), 1, 23, 59, 59}, {TimeSpan::FromDays(3), 3, 0, 0, 0},
        {TimeSpan::FromSeconds(59.9999), 0, 0, 0, 59},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days) << c.span.ToString();
        EXPECT_EQ(c.span.Hours(), c.hours) << c.span.ToString();
        EXPECT_EQ(c.span.Minutes(), c.minutes) << c.span.ToString();
        EXPECT_EQ(c.span.Seconds(), c.seconds) << c.span.ToString();
    }
    // The span splits into -1 second and -500 milliseconds, both negative.
    EXPECT_EQ(TimeSpan::FromSeconds(-1.5).Milliseconds(), -500);
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Micros(), 1'500'000);
    // Total values cover the whole span with its fraction, unlike the Hours component, which is -1
    // for the same span.
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(-90).TotalHours(), -1.5);
}

TEST(TimeSpan, ToStringUsesTheDotNetDefaultForm) {
    EXPECT_EQ(TimeSpan().ToString(), "00:00:00");
    EXPECT_EQ(TimeSpan::FromMinutes(-90).ToString(), "-01:30:00");
    // The day count and its dot appear when there are whole days; the spans below a day above have
    // neither. A negative span gets one minus in front of the whole text.
    EXPECT_EQ(TimeSpan::Make(1, 2, 3, 4).ToString(), "1.02:03:04");
    EXPECT_EQ(TimeSpan::Make(-12, -2, -3, -4).ToString(), "-12.02:03:04");
    // The smallest int64 has no positive counterpart, so printing must not simply negate it. It is
    // about 106,751,991 days, which is why the text starts with -1.
    EXPECT_EQ(TimeSpan(std::numeric_limits<int64_t>::min()).ToString().substr(0, 2), "-1");
}

TEST(TimeSpan, FromSecondsSaturatesAndIgnoresNan) {
    // 1e300 seconds does not fit an int64 of microseconds, and converting such a double directly
    // is undefined in C++. The value is clamped to the nearest end first.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300).Micros(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TimeSpan::FromSeconds(-1e300).Micros(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).Micros(), 0);
    // The span is clamped to the largest int64, and adding that to a date in 2026 would overflow
    // again. The addition therefore has to stop at the last date by itself.
    EXPECT_EQ(At(2026, 1, 1).AddSeconds(1e300).Year(), 9999);
}

}  // namespace
}  // namespace ah
