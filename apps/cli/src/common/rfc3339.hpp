#pragma once
// Calendar times and their RFC 3339 text, shared by the hardware record's timestamp
// and the stability probe's artifact.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace corvalite {

/// A wall-clock time with its offset from UTC.
struct CalendarTime {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::uint32_t nanosecond = 0;
    std::int32_t utc_offset_seconds = 0;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

/// The fields of a broken-down time (from gmtime_r or localtime_r, whose tm_gmtoff gives
/// the offset) with a fraction of a second; a leap second (tm_sec 60) is folded into the
/// last ordinary second.
CalendarTime calendar_time_of(const std::tm& fields, std::uint32_t nanosecond);

/// The calendar fields of a moment in UTC (offset 0).
CalendarTime utc_calendar_time(std::chrono::system_clock::time_point time);

/// "2026-03-09T07:05:03+01:00": a fraction of 3, 6 or 9 digits (the fewest that hold it
/// exactly) only when the time has one, and a numeric offset (never "Z").
std::string rfc3339_text(const CalendarTime& time);

}  // namespace corvalite
