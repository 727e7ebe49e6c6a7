#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/xls/biff_writer.h"
#include "platform/xls/worksheet.h"

namespace xls {

// The records of one row's cells (sorted by column): a number that the RK form holds exactly
// as RK, a run of such numbers in adjacent columns as one MULRK, any other number as NUMBER;
// texts as LABELSST, booleans as BOOLERR, blanks as BLANK.
void writeCellRecords(BiffWriter& out, std::uint16_t row, const std::vector<Cell>& cells);

// The bytes writeCellRecords writes for `cells`, record headers included.
std::size_t cellRecordsSize(const std::vector<Cell>& cells);

}  // namespace xls
