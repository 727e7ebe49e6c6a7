/*
 * Checks DateTime as a count of days from 1899-12-30, with the time of day as a fraction. It also
 * covers the civil round trip, the sortable "yyyy-mm-dd hh:nn:ss" text and pattern formatting.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(DateTimeTest, CountsDaysFromTheEpoch) {
    EXPECT_EQ(DateTime::fromDate(1899, 12, 30).days(), 0);
    // 1899-12-31 is day 1, so 1900-01-01 is day 2.
    EXPECT_EQ(DateTime::fromDate(1900, 1, 1).days(), 2);
    EXPECT_EQ(DateTime::fromDate(2026, 12, 15).days(), 46371);
    // Noon adds half a day.
    EXPECT_EQ(DateTime::fromCivil({2000, 1, 1, 12, 0, 0, 0}).days(), 36526.5);
}

TEST(DateTimeTest, CivilRoundTripKeepsTheSecond) {
    const CivilTime t{2024, 2, 29, 23, 59, 59, 0};
    const CivilTime back = DateTime::fromCivil(t).toCivil();
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hour, 23);
    EXPECT_EQ(back.minute, 59);
    EXPECT_EQ(back.second, 59);
}

TEST(DateTimeTest, DaysBeforeTheEpochKeepAPositiveTime) {
    const DateTime d = DateTime::fromCivil({1899, 12, 29, 6, 0, 0, 0});
    // A day back at 06:00 is -1.25, not -1 + 0.25 = -0.75: before day 0 the fraction runs away
    // from zero, and the time read back stays 06:00.
    EXPECT_EQ(d.days(), -1.25);
    EXPECT_EQ(d.toCivil().day, 29);
    EXPECT_EQ(d.toCivil().hour, 6);
}

TEST(DateTimeTest, SortableTextRoundTrips) {
    const auto d = DateTime::parseSortable("2026-03-05 07:08:09");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->toSortable(), "2026-03-05 07:08:09");
    // A date alone parses, with the time at midnight.
    EXPECT_EQ(DateTime::parseSortable("2026-03-05")->toSortable(), "2026-03-05 00:00:00");
}

TEST(DateTimeTest, RejectsTextThatIsNotADate) {
    // Refused in turn: a day past the month's end, month 13, missing zero padding, a T between
    // date and time, hour 24, and text that is no date.
    for (const char* text : {"2026-02-30", "2026-13-01", "2026-3-5", "2026-03-05T07:08:09",
                             "2026-03-05 24:00:00", "abc", ""}) {
        EXPECT_FALSE(DateTime::parseSortable(text)) << text;
    }
}

TEST(DateTimeTest, FormatsWithPatternLetters) {
    const DateTime d = DateTime::fromCivil({2026, 1, 2, 3, 4, 5, 0});
    EXPECT_EQ(d.format("dd/mm/yyyy"), "02/01/2026");
    EXPECT_EQ(d.format("d/m/yy hh:nn:ss"), "2/1/26 03:04:05");
    // Quoted text is copied as it stands, without its quotes.
    EXPECT_EQ(d.format("\"dia\" dd"), "dia 02");
}

TEST(DateTimeTest, FourDigitYearsKeepTheirLeadingZeros) {
    // Year 26 is not read as 2026: yyyy pads it to four digits, while yy gives its last two.
    EXPECT_EQ(DateTime::fromDate(26, 11, 6).format("dd/mm/yyyy"), "06/11/0026");
    EXPECT_EQ(DateTime::fromDate(1, 1, 1).toSortable(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::fromDate(26, 11, 6).format("dd/mm/yy"), "06/11/26");
    EXPECT_EQ(DateTime::parseSortable("0026-11-06")->toSortable(), "0026-11-06 00:00:00");
}

}  // namespace
}  // namespace core
