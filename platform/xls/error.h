#pragma once

#include "platform/core/errors.h"

namespace xls {

// A workbook could not be built or saved: bad input (a sheet name Excel refuses, a cell outside
// the grid, text too long for a cell) or a file that could not be written. The message is
// worded for the user, in Portuguese: it reaches the screen's error display as it stands.
class Error : public core::Error {
  public:
    using core::Error::Error;
};

}  // namespace xls
