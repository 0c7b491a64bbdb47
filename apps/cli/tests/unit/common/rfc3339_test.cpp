/*
 * Checks how rfc3339_text writes a CalendarTime: the date and time as given, then a fraction only
 * when the nanosecond is nonzero, then the offset as a sign with hours and minutes. The fraction
 * is cut to the fewest of three, six or nine digits that hold it exactly. The second test goes
 * through utc_calendar_time, so its offset is always +00:00.
 */
#include "common/rfc3339.hpp"

#include <gtest/gtest.h>

namespace corvalite {
namespace {

using namespace std::chrono;

TEST(Rfc3339, LocalTimesCarryTheirOffset) {
    // The last two fields are the nanosecond and the offset in seconds: 3600 prints as +01:00, and
    // a zero nanosecond prints no fraction.
    CalendarTime t{2026, 3, 9, 7, 5, 3, 0, 3600};
    EXPECT_EQ(rfc3339_text(t), "2026-03-09T07:05:03+01:00");
    t.nanosecond = 120000000;
    t.utc_offset_seconds = 0;
    EXPECT_EQ(rfc3339_text(t), "2026-03-09T07:05:03.120+00:00");
    t.nanosecond = 123456000;
    // -(5 x 3600 + 30 x 60) is -19800 seconds, written as -05:30.
    t.utc_offset_seconds = -(5 * 3600 + 30 * 60);
    EXPECT_EQ(rfc3339_text(t), "2026-03-09T07:05:03.123456-05:30");
    t.nanosecond = 1;
    EXPECT_EQ(rfc3339_text(t), "2026-03-09T07:05:03.000000001-05:30");
}

TEST(Rfc3339, UtcShowsTheFewestFractionDigits) {
    // 2026-03-17 09:05:01 UTC.
    const system_clock::time_point when = sys_days{year{2026} / 3 / 17} + hours{9} + minutes{5} + seconds{1};
    const struct {
        nanoseconds extra;
        const char* text;
    } cases[] = {
        {nanoseconds{0}, "2026-03-17T09:05:01+00:00"},
        {milliseconds{500}, "2026-03-17T09:05:01.500+00:00"},
        {microseconds{123456}, "2026-03-17T09:05:01.123456+00:00"},
        {microseconds{1000}, "2026-03-17T09:05:01.001+00:00"},
        {nanoseconds{1}, "2026-03-17T09:05:01.000000001+00:00"},
    };
    for (const auto& c : cases) {
        // The extra is added to the time point before it is split, so 1000 microseconds is a whole
        // millisecond and shows three digits.
        EXPECT_EQ(rfc3339_text(utc_calendar_time(when + duration_cast<system_clock::duration>(c.extra))), c.text);
    }
}

}  // namespace
}  // namespace corvalite
