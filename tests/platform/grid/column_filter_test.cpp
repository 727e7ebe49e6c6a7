/*
 * Tests how ColumnFilter::parse reads what a user types for a column's kind, and how matches then
 * judges a cell's value and shown text. Text filters match letters without regard to case or
 * accents, as "ção" finds "Conceicao". Number and date filters take an optional comparison or an
 * inclusive range "a..b". Text that a kind cannot read throws core::Error with a Portuguese
 * message.
 */
#include "platform/grid/column_filter.h"

#include <gtest/gtest.h>

#include "platform/core/date_time.h"
#include "platform/core/errors.h"

namespace grid {
namespace {

using Kind = ColumnFilter::Kind;

struct Case {
    const char* typed;
    Kind kind;
    core::Variant value;
    const char* shown;
    bool passes;
};

// Adds a fraction of a day to the date's day count; hours 15 adds 15/24 = 0.625.
core::Variant day(int year, int month, int dayOfMonth, double hours = 0) {
    return core::DateTime(core::DateTime::fromDate(year, month, dayOfMonth).days() + hours / 24);
}

TEST(ColumnFilterTest, ReadsWhatIsTypedForTheColumnsKind) {
    // Numbers are typed with dots for thousands and a comma for decimals. Date filters compare
    // whole days, so 15:00 on 01/11/2026 equals 01/11/2026 and is not before it. A range keeps the
    // whole of its last day but refuses the day after, and an empty value passes no number filter.
    const std::vector<Case> cases = {
        {"alv", Kind::Text, std::string("Álvaro"), "Álvaro", true},
        {"ÁLVARO", Kind::Text, std::string("alvaro"), "alvaro", true},
        {"ção", Kind::Text, std::string("Conceicao"), "Conceicao", true},
        {"beatriz", Kind::Text, std::string("Álvaro"), "Álvaro", false},
        {"100", Kind::Number, 100.0, "100,00", true},
        {"= 1.234.567,89", Kind::Number, 1234567.891, "1.234.567,89", true},
        {"> 100", Kind::Number, 100.0, "100,00", false},
        {">= 100", Kind::Number, 100.0, "100,00", true},
        {"< 0", Kind::Number, -50.25, "(50,25)", true},
        {"10..20", Kind::Number, 20.0, "20,00", true},
        {"10..20", Kind::Number, 20.5, "20,50", false},
        {"> 1", Kind::Number, core::Variant(), "", false},
        {"01/11/2026", Kind::Date, day(2026, 11, 1, 15), "01/11/2026", true},
        {"< 01/11/2026", Kind::Date, day(2026, 11, 1, 15), "01/11/2026", false},
        {"<= 01/11/2026", Kind::Date, day(2026, 11, 1, 15), "01/11/2026", true},
        {"01/11/2026..30/11/2026", Kind::Date, day(2026, 11, 30, 23), "30/11/2026", true},
        {"01/11/2026..30/11/2026", Kind::Date, day(2026, 12, 1), "01/12/2026", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ColumnFilter::parse(c.typed, c.kind).matches(c.value, c.shown), c.passes);
    }
}

TEST(ColumnFilterTest, RefusesWhatTheColumnCannotReadInTheUsersWords) {
    // Refused: a comparison with no number, an open range, an impossible day, year-first order and
    // a two-digit year.
    const std::vector<std::pair<const char*, Kind>> refused = {
        {"abc", Kind::Number},      {"> ", Kind::Number},       {"1..", Kind::Number},
        {"31/02/2026", Kind::Date}, {"2026-11-01", Kind::Date}, {"1/11/26", Kind::Date},
    };
    for (const auto& [typed, kind] : refused) {
        SCOPED_TRACE(typed);
        EXPECT_THROW(ColumnFilter::parse(typed, kind), core::Error);
    }
    // Checks the message itself, quoting the typed text.
    try {
        ColumnFilter::parse("abc", Kind::Number);
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "\"abc\" não é um número");
    }
}

}  // namespace
}  // namespace grid
