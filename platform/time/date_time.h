#pragma once
// Calendar date-times and spans, with the en-US text form ("12/23/2026 7:41:27 AM") that the
// program stores and the game server speaks. Whatever ToString writes, Parse reads back exactly,
// to the second.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ah {

/// A signed duration in microseconds. Components follow the signed-component rule: a span of
/// -90 minutes has Hours() == -1 and Minutes() == -30.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t micros) : m_micros(micros) {}
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m) { return FromSeconds(m * 60); }
    static TimeSpan FromHours(double h) { return FromSeconds(h * 3600); }
    static TimeSpan FromDays(double d) { return FromSeconds(d * 86400); }
    static TimeSpan Make(int days, int hours, int minutes, int seconds);

    int Days() const;
    int Hours() const;
    int Minutes() const;
    int Seconds() const;
    int Milliseconds() const;
    double TotalSeconds() const { return static_cast<double>(m_micros) / 1e6; }
    double TotalMinutes() const { return TotalSeconds() / 60; }
    double TotalHours() const { return TotalSeconds() / 3600; }
    double TotalDays() const { return TotalSeconds() / 86400; }
    int64_t Micros() const { return m_micros; }

    TimeSpan operator+(TimeSpan o) const { return TimeSpan(m_micros + o.m_micros); }
    TimeSpan operator-(TimeSpan o) const { return TimeSpan(m_micros - o.m_micros); }
    TimeSpan operator-() const { return TimeSpan(-m_micros); }
    auto operator<=>(const TimeSpan&) const = default;

    /// "[-][d.]hh:mm:ss", as the .NET default form.
    std::string ToString() const;

private:
    int64_t m_micros = 0;
};

/// A local (zone-less) date and time from 0001-01-01 00:00:00, with microsecond precision.
class DateTime {
public:
    constexpr DateTime() = default;
    static DateTime MinValue() { return DateTime(); }
    /// The phone's local clock. Only the few places that read the device's own time use it.
    static DateTime Now();
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int micro = 0);

    /// Reads the en-US form "M/d/yyyy h:mm:ss AM|PM" (one or two digits for month, day, hour,
    /// minute and second; the time of day may be left out, meaning midnight; 24-hour "H:mm:ss" is
    /// accepted when AM/PM is absent). Anything else, including trailing text, is nullopt.
    static std::optional<DateTime> Parse(std::string_view text);
    /// Writes "M/d/yyyy h:mm:ss AM|PM" (fractional seconds are dropped).
    std::string ToString() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    DateTime AddSeconds(double s) const { return *this + TimeSpan::FromSeconds(s); }
    DateTime AddMinutes(double m) const { return AddSeconds(m * 60); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400); }
    DateTime operator+(TimeSpan s) const;
    DateTime operator-(TimeSpan s) const { return *this + (-s); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(m_micros - o.m_micros); }
    auto operator<=>(const DateTime&) const = default;

    /// Microseconds since 0001-01-01 00:00:00.
    int64_t Micros() const { return m_micros; }
    static DateTime FromMicros(int64_t micros);

private:
    int64_t m_micros = 0;
};

}  // namespace ah
