#pragma once

struct sqlite3;

namespace db::oracle {

struct ConnectionState;

// Server-side routines and roles come from the database folder itself, as on a real server:
//
//   SYS.ROUTINES (NAME, KIND, PARAMETERS, BODY)
//     NAME        "OWNER.PACKAGE.ROUTINE" or "OWNER.ROUTINE", upper case
//     KIND        'FUNCTION' or 'PROCEDURE'
//     PARAMETERS  the parameter names in call order, separated by commas
//     BODY        Oracle SQL: for a function one SELECT whose first column of the first row
//                 is the result; for a procedure one statement or a BEGIN ... END block.
//                 Arguments are read as :NAME parameters.
//   SYS.ROLES (ROLE, SALT, PASSWORD_SHA256)  hex SHA-256 of SALT followed by the password
//
// Registers oracle_call(name, args...), which the translated SQL uses for every
// schema.package.routine reference, and oracle_set_role(role, password) for SET ROLE.
void registerServerRoutines(sqlite3* connection, ConnectionState* state);

}  // namespace db::oracle
