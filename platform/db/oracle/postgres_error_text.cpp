#include "platform/db/oracle/postgres_error_text.h"

#include <string_view>

namespace db::oracle {
namespace {

struct CodeMapping {
    std::string_view sqlstate;
    std::string_view oracleCode;
    // Oracle's own wording, which the host's messages know and translate; empty keeps the
    // server's, which names the fault more precisely.
    std::string_view oracleWording = {};
};

// SQLSTATE of the server and the Oracle error of the same fault.
constexpr CodeMapping kCodes[] = {
    {"42P01", "ORA-00942"},  // undefined table
    {"42703", "ORA-00904"},  // undefined column
    {"42883", "ORA-00904"},  // undefined function
    {"42702", "ORA-00918"},  // ambiguous column
    {"42601", "ORA-00900"},  // syntax error
    {"42501", "ORA-01031"},  // insufficient privilege
    {"23505", "ORA-00001"},  // unique violation
    {"23502", "ORA-01400"},  // not null violation
    {"23503", "ORA-02291"},  // foreign key violation
    {"22012", "ORA-01476", "divisor is equal to zero"},
    {"22025", "ORA-01425", "escape character must be character string of length 1"},
    {"22P02", "ORA-01722"},  // invalid text representation (a number from text)
    {"22003", "ORA-01426"},  // numeric value out of range
    {"22007", "ORA-01861"},  // invalid datetime format
    {"22008", "ORA-01841"},  // datetime field overflow
    {"22001", "ORA-12899"},  // value too long for the column
    {"55P03", "ORA-00054"},  // lock not available
    {"40P01", "ORA-00060"},  // deadlock
    {"57014", "ORA-01013"},  // statement cancelled
    {"28P01", "ORA-01017"},  // password authentication failed
    {"28000", "ORA-01017"},  // invalid authorization (an unknown user)
    {"3D000", "ORA-12514"},  // no such database: the service is unknown
    {"08001", "ORA-12541"},  // no server answers
};

}  // namespace

std::string oracleErrorText(const postgres::ServerError& error) {
    if (error.message.rfind("ORA-", 0) == 0 || error.message.find(": ORA-") != std::string::npos)
        return error.message;
    if (error.connectionLost && error.sqlstate != "28P01" && error.sqlstate != "28000" &&
        error.sqlstate != "3D000" && error.sqlstate != "08001") {
        return "ORA-03113: " + error.message;
    }
    for (const CodeMapping& m : kCodes) {
        if (m.sqlstate == error.sqlstate) {
            return std::string(m.oracleCode) + ": " +
                   std::string(m.oracleWording.empty() ? error.message : m.oracleWording);
        }
    }
    return error.message;
}

}  // namespace db::oracle
