#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/db/param_list.h"

namespace db {

// The connection parameter that bounds how long one statement may run, in seconds (a decimal
// point allowed). A statement still running then is cancelled with an error, so that a server
// answering slowly or a lock held elsewhere never freezes the program waiting for it.
inline constexpr const char* kStatementTimeLimit = "STATEMENT TIME LIMIT";

// The limit the parameters set; none when absent, empty or 0. Raises DatabaseError for a value
// that is not a number of seconds.
std::optional<std::chrono::milliseconds> statementTimeLimit(const ParamList& params);

// Adds the parameter to connection parameters when a setting gives it a value.
void addStatementTimeLimit(ParamList& params, const std::string& seconds);

}  // namespace db
