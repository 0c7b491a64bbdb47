/*
 * Converts broken-down times into CalendarTime values and writes those as RFC 3339 text.
 * utc_calendar_time splits a system_clock moment into whole seconds for gmtime_r and a nanosecond
 * remainder.
 */
#include "common/rfc3339.hpp"

#include <ctime>

#include <fmt/format.h>

namespace corvalite {

CalendarTime calendar_time_of(const std::tm& fields, std::uint32_t nanosecond) {
    CalendarTime t;
    t.year = fields.tm_year + 1900;
    t.month = fields.tm_mon + 1;
    t.day = fields.tm_mday;
    t.hour = fields.tm_hour;
    t.minute = fields.tm_min;
    // tm_sec can be 60 during a leap second; it is clamped to 59.
    t.second = fields.tm_sec > 59 ? 59 : fields.tm_sec;
    t.nanosecond = nanosecond;
    // After gmtime_r this is 0, so UTC times get the offset "+00:00".
    t.utc_offset_seconds = static_cast<std::int32_t>(fields.tm_gmtoff);
    return t;
}

CalendarTime utc_calendar_time(std::chrono::system_clock::time_point time) {
    // floor, not truncation, keeps the remainder non-negative before 1970: -0.25 s floors to -1 s
    // plus 750000000 ns.
    const auto whole = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(whole);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return calendar_time_of(
        fields, static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(time - whole).count()));
}

std::string rfc3339_text(const CalendarTime& t) {
    std::string out =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (t.nanosecond != 0) {
        // This picks the fewest digits that hold the fraction exactly: 120000000 ns gives ".120",
        // 120500000 gives ".120500", and 120500001 gives nine digits.
        if (t.nanosecond % 1000000 == 0)
            out += fmt::format(".{:03}", t.nanosecond / 1000000);
        else if (t.nanosecond % 1000 == 0)
            out += fmt::format(".{:06}", t.nanosecond / 1000);
        else
            out += fmt::format(".{:09}", t.nanosecond);
    }
    const std::int32_t offset = t.utc_offset_seconds;
    // The offset is the magnitude in whole minutes, with leftover seconds dropped and the sign
    // written apart, so -5400 becomes "-01:30".
    const std::int32_t minutes = (offset < 0 ? -offset : offset) / 60;
    out += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return out;
}

}  // namespace corvalite
