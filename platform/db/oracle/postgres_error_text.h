#pragma once

#include <string>

#include "platform/db/postgres/pg_connection.h"

namespace db::oracle {

// The server's error with the Oracle code of the same fault in front ("ORA-00942: relation ...
// does not exist"), so that whatever words errors by their Oracle code (the ERP's error
// messages) recognises it; a text that carries an Oracle code already, and a fault Oracle has
// no code for, keep the server's text.
std::string oracleErrorText(const postgres::ServerError& error);

}  // namespace db::oracle
