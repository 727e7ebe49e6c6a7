#include "platform/xls/excel_date.h"

namespace xls {
namespace {

// Date-times count days from 30 December 1899, so 1 January 1900 is day 2.
constexpr double kFirstOfJanuary1900 = 2;
// Excel counts 1900 as a leap year, so its serial numbers run one ahead of the date-time's
// day count until the fictitious 29 February 1900.
constexpr double kFirstOfMarch1900 = 61;
constexpr double kFirstOfJanuary10000 = 2958466;

}  // namespace

std::optional<double> excelSerial(core::DateTime value) {
    const double days = value.days();
    if (!(days >= kFirstOfJanuary1900 && days < kFirstOfJanuary10000)) {
        return std::nullopt;
    }
    return days < kFirstOfMarch1900 ? days - 1 : days;
}

}  // namespace xls
