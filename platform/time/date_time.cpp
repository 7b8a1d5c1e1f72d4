/*
 * Keeps spans and date-times as signed 64-bit microsecond counts and works out calendar fields on
 * demand. FromParts checks the fields and turns them into a count through DaysFromCivil; CivilOf
 * goes the other way for the getters and ToString. Parse and Now both end in FromParts, so its
 * range checks hold for them too. Adding a span ends in FromMicros, which clamps to the years 1 to
 * 9999, so a stored date-time is never negative.
 */
#include "platform/time/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace ah {
namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
constexpr int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
constexpr int64_t kMicrosPerDay = 24 * kMicrosPerHour;

// Proleptic Gregorian day numbers (H. Hinnant's civil algorithms), counted from 1970-01-01.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are taken to start in March, which puts the leap day at the very end: January and
    // February become months 10 and 11 of the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years: -1 falls in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0, 31,
    // 61, 92 for March to June.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take the leap days out before dividing by 365, so the last day of a leap
    // cycle stays in its year: doe 1460 gives (1460 - 1) / 365 = 3, where a plain division would
    // give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula in DaysFromCivil: doy 31 gives (155 + 2) / 153 = 1, which is
    // April, and the day is then 31 - 31 + 1 = 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Day number of 0001-01-01 on the 1970 scale, -719162. It is subtracted when a date is stored and
// added back when one is read.
constexpr int64_t kDayOne = DaysFromCivil(1, 1, 1);
// The last microsecond of 9999-12-31.
constexpr int64_t kMaxMicros = (DaysFromCivil(9999, 12, 31) - kDayOne + 1) * kMicrosPerDay - 1;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12 already; FromParts checks it before calling.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

Civil CivilOf(int64_t micros) {
    return CivilFromDays(micros / kMicrosPerDay + kDayOne);
}

// Saturates instead of overflowing: the range of a date-time is what callers can rely on.
int64_t ClampMicros(int64_t micros) {
    if (micros < 0) return 0;
    if (micros > kMaxMicros) return kMaxMicros;
    return micros;
}

// A small cursor over the text; every reader consumes exactly what it accepts.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_pos == m_text.size(); }

    // `minDigits`..`maxDigits` decimal digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        // Stops at maxDigits even if more digits follow and leaves them for the next reader to
        // refuse: in "123/1/2026" the month reads as 12 and Char('/') then fails on the 3.
        int value = 0;
        int count = 0;
        while (count < maxDigits && m_pos < m_text.size() && m_text[m_pos] >= '0' &&
               m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++count;
        }
        out = value;
        return count >= minDigits;
    }

    bool Char(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // "AM" or "PM", either case; 0 for AM, 1 for PM, -1 when neither is there.
    int Meridiem() {
        if (m_text.size() - m_pos < 2) return -1;
        // Clearing bit 0x20 maps an ASCII lower-case letter to its capital, so "pm" and "PM"
        // compare alike.
        const char a = static_cast<char>(m_text[m_pos] & ~0x20);
        const char b = static_cast<char>(m_text[m_pos + 1] & ~0x20);
        if (b != 'M' || (a != 'A' && a != 'P')) return -1;
        m_pos += 2;
        return a == 'P' ? 1 : 0;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) {
    const double micros = std::round(s * 1e6);
    // NaN has to be caught here: it fails both comparisons below and would reach the integer cast,
    // which is undefined for it.
    if (std::isnan(micros)) return TimeSpan();
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (micros >= kLimit) return TimeSpan(std::numeric_limits<int64_t>::max());
    if (micros <= -kLimit) return TimeSpan(std::numeric_limits<int64_t>::min());
    return TimeSpan(static_cast<int64_t>(micros));
}

// Parts need not be normalized, as they are simply summed: 25 hours read back as Days() 1 and
// Hours() 1.
TimeSpan TimeSpan::Make(int days, int hours, int minutes, int seconds) {
    return TimeSpan(days * kMicrosPerDay + hours * kMicrosPerHour + minutes * kMicrosPerMinute +
                    seconds * kMicrosPerSecond);
}

// Integer division truncates toward zero, which is exactly the signed-component rule.
int TimeSpan::Days() const {
    return static_cast<int>(m_micros / kMicrosPerDay);
}
// The division drops the finer units and the remainder drops the coarser ones: 90061 seconds read
// as 1 day, 1 hour, 1 minute and 1 second.
int TimeSpan::Hours() const {
    return static_cast<int>(m_micros / kMicrosPerHour % 24);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(m_micros / kMicrosPerMinute % 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(m_micros / kMicrosPerSecond % 60);
}
int TimeSpan::Milliseconds() const {
    return static_cast<int>(m_micros / 1000 % 1000);
}

std::string TimeSpan::ToString() const {
    const int64_t days = m_micros / kMicrosPerDay;
    const int hours = Hours();
    const int minutes = Minutes();
    const int seconds = Seconds();
    std::string out;
    // The sign is written once, here; the components are negative too, so each is printed by
    // magnitude. A span of -90 minutes becomes "-01:30:00".
    if (m_micros < 0) out += '-';
    auto two = [&out](int v) {
        v = v < 0 ? -v : v;
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
    };
    if (days != 0) {
        // The unsigned detour keeps INT64_MIN's magnitude representable.
        const uint64_t d = days < 0 ? 0 - static_cast<uint64_t>(days) : static_cast<uint64_t>(days);
        out += std::to_string(d);
        out += '.';
    }
    two(hours);
    out += ':';
    two(minutes);
    out += ':';
    two(seconds);
    return out;
}

DateTime DateTime::Now() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    int64_t secs = sinceEpoch / kMicrosPerSecond;
    int64_t micro = sinceEpoch % kMicrosPerSecond;
    // Before 1970 the remainder is negative. Borrowing a second brings it into the range FromParts
    // accepts: -1 microsecond becomes second -1 with micro 999999.
    if (micro < 0) {
        micro += kMicrosPerSecond;
        --secs;
    }
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return DateTime();
    // A leap second (tm_sec 60) folds into the next minute rather than failing.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const auto parts = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, second, static_cast<int>(micro));
    return parts.value_or(DateTime());
}

// Out-of-range fields are refused, never carried over: 2/29/2023 gives nullopt, not March 1.
std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, int micro) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    if (micro < 0 || micro >= kMicrosPerSecond) return std::nullopt;
    DateTime d;
    d.m_micros = (DaysFromCivil(year, month, day) - kDayOne) * kMicrosPerDay +
                 hour * kMicrosPerHour + minute * kMicrosPerMinute + second * kMicrosPerSecond +
                 micro;
    return d;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r(text);
    int month = 0, day = 0, year = 0;
    // The || chain reads strictly left to right and stops at the first mismatch.
    if (!r.Number(1, 2, month) || !r.Char('/') || !r.Number(1, 2, day) || !r.Char('/') ||
        !r.Number(4, 4, year))
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (!r.AtEnd()) {
        if (!r.Char(' ') || !r.Number(1, 2, hour) || !r.Char(':') || !r.Number(1, 2, minute) ||
            !r.Char(':') || !r.Number(1, 2, second))
            return std::nullopt;
        if (!r.AtEnd()) {
            if (!r.Char(' ')) return std::nullopt;
            const int pm = r.Meridiem();
            if (pm < 0 || hour < 1 || hour > 12) return std::nullopt;
            // Taking hour % 12 first turns 12 into 0, so 12 AM is 0, 12 PM is 12 and 7 PM is 19.
            hour = hour % 12 + pm * 12;
        }
    }
    if (!r.AtEnd()) return std::nullopt;
    // The reader has only checked the number of digits; a text such as "13/1/2026" gets this far
    // and is refused by FromParts.
    return FromParts(year, month, day, hour, minute, second);
}

std::string DateTime::ToString() const {
    const Civil c = CivilOf(m_micros);
    const int hour = Hour();
    // Hours 0 and 12 both show as 12; the AM or PM tells them apart.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", c.month, c.day, c.year, hour12,
                  Minute(), Second(), hour < 12 ? "AM" : "PM");
    return buf;
}

int DateTime::Year() const {
    return CivilOf(m_micros).year;
}
int DateTime::Month() const {
    return CivilOf(m_micros).month;
}
int DateTime::Day() const {
    return CivilOf(m_micros).day;
}
int DateTime::Hour() const {
    return static_cast<int>(m_micros % kMicrosPerDay / kMicrosPerHour);
}
int DateTime::Minute() const {
    return static_cast<int>(m_micros % kMicrosPerHour / kMicrosPerMinute);
}
int DateTime::Second() const {
    return static_cast<int>(m_micros % kMicrosPerMinute / kMicrosPerSecond);
}

DateTime DateTime::operator+(TimeSpan s) const {
    int64_t sum = 0;
    // After an overflow sum holds a wrapped value, so it is replaced by an end of the range. A sum
    // that fits may still lie outside the range, and FromMicros clamps it: going back past year 1
    // stops at 0001-01-01.
    if (__builtin_add_overflow(m_micros, s.Micros(), &sum)) sum = s.Micros() < 0 ? 0 : kMaxMicros;
    return FromMicros(sum);
}

DateTime DateTime::FromMicros(int64_t micros) {
    DateTime d;
    d.m_micros = ClampMicros(micros);
    return d;
}

}  // namespace ah
