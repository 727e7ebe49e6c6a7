#pragma once

#include <string>

namespace db::postgres {
class PgConnection;
}

namespace db::oracle {

// The objects the Oracle dialect needs on a PostgreSQL server, in the schema "ORACLE": DUAL,
// Oracle's functions where the server's own differ (exact division, TO_CHAR and TO_DATE with
// Oracle's models, SUBSTR, ...), date arithmetic by days, package variables that outlive a
// failed statement, and roles enabled by password (salted hashes in "ORACLE"."ROLES", checked
// by challenge and answer so that the password itself never reaches the server).

// The version of those objects that this program expects.
inline constexpr int postgresSupportVersion = 3;

// Creates them in the connection's database; the connection's role becomes their owner and
// must be allowed to grant the roles that passwords enable. Raises DatabaseError when the
// database has them already.
void installPostgresSupport(postgres::PgConnection& connection);

// Raises DatabaseError naming the database when it has no support objects of this version.
void requirePostgresSupport(postgres::PgConnection& connection);

// Makes `role` (an existing role of the server) one that "SET ROLE role IDENTIFIED BY ..."
// enables with the password whose salted hash is given (hex SHA-256 of salt and password).
void setRolePassword(postgres::PgConnection& connection, const std::string& role,
                     const std::string& salt, const std::string& passwordSha256);

// The answer to the server's challenge for enabling a role: hex SHA-256 of the challenge, a
// colon and the hex SHA-256 of the salt followed by the password.
std::string roleChallengeAnswer(const std::string& challenge, const std::string& salt,
                                const std::string& password);

}  // namespace db::oracle
