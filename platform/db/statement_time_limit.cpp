/*
 * Reads the statement time limit from the connection parameters as decimal seconds and returns it
 * in milliseconds. addStatementTimeLimit puts a non-empty setting into the parameters for it to
 * read.
 */
#include "platform/db/statement_time_limit.h"

#include <charconv>
#include <cmath>

#include "platform/db/database_error.h"

namespace db {

std::optional<std::chrono::milliseconds> statementTimeLimit(const ParamList& params) {
    const std::string text = params.value(kStatementTimeLimit).value_or("");
    if (text.empty())
        return std::nullopt;
    double seconds = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A day is far beyond any statement the program runs; larger values are typing errors.
    if (ec != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > 86400) {
        throw DatabaseError(std::string(kStatementTimeLimit) +
                            " takes a number of seconds from 0 to 86400, not '" + text + "'");
    }
    // Rounds to the nearest millisecond: "1.5" gives 1500, while "0.0004" rounds to 0 and so sets
    // no limit.
    const auto limit = std::chrono::milliseconds(std::llround(seconds * 1000));
    if (limit.count() == 0)
        return std::nullopt;
    return limit;
}

void addStatementTimeLimit(ParamList& params, const std::string& seconds) {
    if (!seconds.empty())
        params.add(std::string(kStatementTimeLimit) + "=" + seconds);
}

}  // namespace db
