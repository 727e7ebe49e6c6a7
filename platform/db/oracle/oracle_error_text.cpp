/*
 * Rewords SQLite error messages as Oracle's ORA- texts by matching fixed English prefixes. The
 * first prefix that matches decides, and the comparison is case-sensitive.
 */
#include "platform/db/oracle/oracle_error_text.h"

#include "platform/db/oracle/catalogue_privileges.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace db::oracle {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string oracleErrorText(std::string_view message) {
    if (startsWith(message, "no such table:") || startsWith(message, "no such view:")) {
        return "ORA-00942: table or view does not exist";
    }
    if (startsWith(message, "no such column: ")) {
        // The name after the prefix is uppercased, so "no such column: qty" becomes ORA-00904
        // naming "QTY".
        return "ORA-00904: \"" + upper(message.substr(16)) + "\": invalid identifier";
    }
    if (startsWith(message, "ambiguous column name: ")) {
        return "ORA-00918: column ambiguously defined";
    }
    if (startsWith(message, "UNIQUE constraint failed: ")) {
        // The constraint text after the prefix is kept exactly as SQLite gave it.
        return "ORA-00001: unique constraint (" + std::string(message.substr(26)) + ") violated";
    }
    if (startsWith(message, "NOT NULL constraint failed: ")) {
        return "ORA-01400: cannot insert NULL into (" + std::string(message.substr(28)) + ")";
    }
    if (startsWith(message, "FOREIGN KEY constraint failed")) {
        return "ORA-02291: integrity constraint violated - parent key not found";
    }
    if (startsWith(message, "no such function: ")) {
        return "ORA-00904: \"" + upper(message.substr(18)) + "\": invalid identifier";
    }
    if (startsWith(message, "ESCAPE expression must be a single character")) {
        return "ORA-01425: escape character must be character string of length 1";
    }
    if (startsWith(message, "not authorized")) {
        return insufficientPrivileges;
    }
    // Both the prefix and the view phrase must be present.
    if (startsWith(message, "cannot modify ") &&
        message.find("because it is a view") != std::string_view::npos) {
        return "ORA-01732: data manipulation operation not legal on this view";
    }
    // A message matching no prefix, including one that already carries an ORA- code, is returned
    // unchanged.
    return std::string(message);
}

}  // namespace db::oracle
