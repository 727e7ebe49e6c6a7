#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/decimal.h"

namespace db::oracle {

// Oracle's month arithmetic on DATE values; the time of day stays as it is.

// ADD_MONTHS: the same day `months` later, or the month's last day when the date is the last
// of its month or the later month is shorter; nullopt past the years 1 to 9999.
std::optional<core::DateTime> addMonths(core::DateTime date, std::int64_t months);
// LAST_DAY: the last day of the date's month.
core::DateTime lastDayOfMonth(core::DateTime date);
// MONTHS_BETWEEN(later, earlier): whole months when both dates fall on the same day of their
// months or on their last days, otherwise the rest counted in months of 31 days.
core::Decimal monthsBetween(core::DateTime later, core::DateTime earlier);

// TRUNC(date, format) and ROUND(date, format): the start of the unit the format names (CC,
// YYYY and its spellings, Q, MM/MON/MONTH, WW, IW, W, DD/DDD/J, D/DY/DAY with weeks from
// Sunday, HH, MI), or the start nearest the date for ROUND; nullopt for any other format.
std::optional<core::DateTime> truncatedDate(core::DateTime date, std::string_view format);
std::optional<core::DateTime> roundedDate(core::DateTime date, std::string_view format);

}  // namespace db::oracle
