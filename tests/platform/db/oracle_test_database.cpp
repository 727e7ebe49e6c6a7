#include "tests/platform/db/oracle_test_database.h"

#include "platform/db/database_error.h"
#include "platform/db/oracle/sha256_hex.h"
#include "tests/platform/db/cell_text.h"

namespace db::testing {

OracleTestDatabase::OracleTestDatabase(const std::string& user) {
    folder_.addSchema("S", R"(
        CREATE TABLE T (ID NUMBER, NAME VARCHAR2(30), D DATE, N NUMBER);
        INSERT INTO T VALUES (1, 'Ana', '2026-11-01 00:00:00', 10);
        INSERT INTO T VALUES (2, 'João', '2026-11-15 08:30:00', NULL);
        INSERT INTO T VALUES (3, 'ana', '2026-12-01 00:00:00', 5);
        CREATE TABLE A (ID NUMBER);
        CREATE TABLE B (A_ID NUMBER, VAL VARCHAR2(10));
        CREATE TABLE C (B_VAL VARCHAR2(10), X NUMBER);
        INSERT INTO A VALUES (1); INSERT INTO A VALUES (2); INSERT INTO A VALUES (3);
        INSERT INTO B VALUES (1, 'b1'); INSERT INTO B VALUES (2, 'b2');
        INSERT INTO C VALUES ('b1', 100);
        CREATE TABLE LOG (MSG VARCHAR2(100));
    )");
    const std::string salt = "0011223344556677";
    folder_.addSchema("SYS", R"(
        CREATE TABLE ROUTINES (NAME VARCHAR2(200) PRIMARY KEY, KIND VARCHAR2(9), PARAMETERS VARCHAR2(2000), BODY CLOB);
        CREATE TABLE ROLES (ROLE VARCHAR2(30), SALT VARCHAR2(64), PASSWORD_SHA256 VARCHAR2(64));
        CREATE TABLE VIEWS (OWNER VARCHAR2(30), NAME VARCHAR2(30), TEXT CLOB);
        CREATE TABLE SERVER_CLOCK (OFFSET_SECONDS NUMBER);
        INSERT INTO SERVER_CLOCK VALUES (0);
        INSERT INTO ROUTINES VALUES ('S.PKG.DOBRO', 'FUNCTION', 'P_X', 'SELECT :P_X * 2 FROM DUAL');
        INSERT INTO ROUTINES VALUES ('S.PKG.AGORA', 'FUNCTION', '', 'SELECT NVL((SELECT VALUE FROM PACKAGE_STATE WHERE NAME = ''S.PKG.V''), -1) FROM DUAL');
        INSERT INTO ROUTINES VALUES ('S.PKG.GUARDA', 'PROCEDURE', 'P_V', 'BEGIN DELETE PACKAGE_STATE WHERE NAME = ''S.PKG.V''; INSERT INTO PACKAGE_STATE (NAME, VALUE) VALUES (''S.PKG.V'', :P_V); END;');
        INSERT INTO ROUTINES VALUES ('S.REGISTRA', 'PROCEDURE', 'P_MSG', 'INSERT INTO S.LOG (MSG) VALUES (:P_MSG)');
        INSERT INTO ROUTINES VALUES ('S.PKG.NLS', 'PROCEDURE', 'P_CHARS', 'BEGIN DELETE PACKAGE_STATE WHERE NAME = ''NLS_NUMERIC_CHARACTERS''; INSERT INTO PACKAGE_STATE (NAME, VALUE) VALUES (''NLS_NUMERIC_CHARACTERS'', :P_CHARS); END;');
        INSERT INTO ROUTINES VALUES ('S.PKG.QUEBRADA', 'FUNCTION', '', 'SELECT X FROM S.NADA');
        INSERT INTO VIEWS VALUES ('S', 'V_PESSOAS', 'SELECT T.ID, T.NAME, B.VAL FROM S.T T, S.B B WHERE B.A_ID(+) = T.ID');
        INSERT INTO ROLES VALUES ('APP_ROLE', ')" +
                                 salt + "', '" + oracle::sha256Hex(salt + "SENHA123") + R"(');
    )");
    database_ = connect(user);
}

OracleTestDatabase::~OracleTestDatabase() = default;

std::unique_ptr<Database> OracleTestDatabase::connect(const std::string& user) {
    auto db = std::make_unique<Database>("oracle_test_" + std::to_string(++connections_) + "_" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    db->setDriverName("ORACLE");
    db->setParams(folder_.params(user));
    db->open();
    return db;
}

std::unique_ptr<Query> OracleTestDatabase::query(const std::string& sql, Database* on) {
    auto q = std::make_unique<Query>((on ? on : database_.get())->name());
    q->setSql(sql);
    return q;
}

std::string OracleTestDatabase::rows(const std::string& sql, Database* on) {
    auto q = query(sql, on);
    q->open();
    return rowsText(*q);
}

std::int64_t OracleTestDatabase::execute(const std::string& sql, Database* on) {
    auto q = query(sql, on);
    q->execSql();
    return q->rowsAffected();
}

std::string OracleTestDatabase::errorOf(const std::string& sql) {
    try {
        execute(sql);
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "no error";
}

std::vector<std::string> rowLines(Query& query) {
    std::vector<std::string> lines;
    for (query.first(); !query.eof(); query.next()) {
        std::string line;
        for (size_t c = 0; c < query.fieldCount(); ++c)
            line += (c ? "|" : "") + cellText(query.field(c));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string rowsText(Query& query) {
    std::string text;
    for (const std::string& line : rowLines(query))
        text += (text.empty() ? "" : ";") + line;
    return text;
}

}  // namespace db::testing
