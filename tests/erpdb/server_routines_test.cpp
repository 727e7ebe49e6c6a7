/*
 * Tests, through DemoConnection as the DEMO user on the shared small demo folder, the Oracle-style
 * statements and packages the demo engine answers: enabling the role, setting the session's
 * company, the role password's storage, error wording, recording accounting inconsistencies,
 * session rows, lookups, and the statements the search dialogs wrap around a caller's SELECT.
 * settingValue reads the private settings file; errorOf turns a DatabaseError into its message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "erpdb/role_password.h"
#include "platform/db/database_error.h"
#include "tests/erpdb/demo_folder.h"

namespace erpdb_test {
namespace {

// Returns the rest of the first line that starts with "name=": "ROLE PASSWORD=ABC" gives "ABC".
// Returns "" when no line matches. rfind(…, 0) == 0 is a prefix test.
std::string settingValue(const std::string& name) {
    std::ifstream file(smallDemoFolder() / erpdb::settingsFileName);
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    }
    return "";
}

std::vector<Row> rowsOf(DemoConnection& c, const std::string& sql) {
    auto q = c.query(sql);
    q->open();
    return readRows(*q);
}

void run(DemoConnection& c, const std::string& sql) {
    c.query(sql)->execSql();
}

// Only DatabaseError is caught; any other exception propagates. A statement that succeeds gives
// "no error", so comparisons fail with a readable message.
std::string errorOf(DemoConnection& c, const std::string& sql) {
    try {
        run(c, sql);
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    return "no error";
}

// The company set in one connection is read back as 3, while a second connection sees null, which
// shows the setting belongs to the session.
TEST(ServerRoutines, ConnectStepsSetRoleLanguageAndCompany) {
    DemoConnection c("DEMO");
    run(c, "SET ROLE VORTA_USER IDENTIFIED BY " + settingValue("ROLE PASSWORD"));
    run(c, "BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    auto set = c.query("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
    set->paramByName("empresa").setAsFloat(3);
    set->execSql();
    const std::vector<Row> rows = rowsOf(c, "select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("EMPRESA").toDouble(), 3);
    DemoConnection other("DEMO");
    EXPECT_TRUE(rowsOf(other, "select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual")[0]
                    .at("EMPRESA")
                    .isNull());
}

TEST(ServerRoutines, RolePasswordLivesOnlyInThePrivateSettingsFile) {
    const std::string password = settingValue("ROLE PASSWORD");
    // Failure prints only the length, not the password itself.
    EXPECT_TRUE(std::regex_match(password, std::regex("[A-Z0-9]{29}"))) << password.size();
    const auto status = std::filesystem::status(smallDemoFolder() / erpdb::settingsFileName);
    // Masked to the permission bits, the file must be readable and writable by its owner alone
    // (0600).
    EXPECT_EQ(status.permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    DemoConnection c("DEMO");
    const std::vector<Row> roles = rowsOf(c, "select salt, password_sha256 from sys.roles");
    ASSERT_EQ(roles.size(), 1u);
    // The catalogue holds only a salt and a hash; the hash must equal passwordHash of that salt
    // and the password from the settings file.
    EXPECT_EQ(roles[0].at("PASSWORD_SHA256").toString(),
              erpdb::passwordHash(roles[0].at("SALT").toString(), password));
    EXPECT_EQ(errorOf(c, "SET ROLE VORTA_USER IDENTIFIED BY WRONG"),
              "ORA-01979: missing or invalid password for role 'VORTA_USER'");
}

// As on Oracle, a primary key is never NULL; the engine then also knows each client row apart
// without sorting a lookup's rows for DISTINCT.
TEST(ServerRoutines, APrimaryKeyRefusesNull) {
    DemoConnection c("DEMO");
    run(c, "SET ROLE VORTA_USER IDENTIFIED BY " + settingValue("ROLE PASSWORD"));
    for (const char* table :
         {"VORTA_FIN.CLIENTE (CODIGO_CLIENTE", "VORTA_VEN.PEDIDO (SEQUENCIAL_PEDIDO",
          "VORTA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO"}) {
        // The table strings leave the column list open, and the closing parenthesis is added here:
        // "INSERT INTO VORTA_FIN.CLIENTE (CODIGO_CLIENTE) VALUES (NULL)".
        EXPECT_EQ(errorOf(c, std::string("INSERT INTO ") + table + ") VALUES (NULL)")
                      .rfind("ORA-01400: cannot insert NULL into", 0),
                  0u)
            << table;
    }
}

TEST(ServerRoutines, ErrorMessagesAreWordedForTheUser) {
    DemoConnection c("DEMO");
    auto q = c.query("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q->paramByName("1").setAsString("ORA-00942: table or view does not exist");
    q->open();
    // A known Oracle error is reworded for the user, while an unknown message comes back
    // unchanged.
    EXPECT_EQ(
        q->fieldByName("mensagem").asString(),
        "Tabela ou visão inexistente ou sem permissão de acesso. Avise o suporte do sistema.");
    // The query is closed before its parameter changes and it is opened again.
    q->close();
    q->paramByName("1").setAsString("Falha desconhecida");
    q->open();
    EXPECT_EQ(q->fieldByName("mensagem").asString(), "Falha desconhecida");
}

TEST(ServerRoutines, AccountingErrorIsRecordedShownAndCleared) {
    DemoConnection c("DEMO");
    const std::string error = errorOf(
        c,
        "insert into vorta_fis.lancamento_contabil (codigo_empresa, data, especie, documento, "
        "conta, valor) values (1, to_date('10/11/2026','DD/MM/YYYY'), 'NF', '5001', '9.9.99', 10)");
    // The insert posts to account 9.9.99 and must fail with an error that mentions CTB_ONLINE.
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos) << error;
    run(c, "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    const std::vector<Row> recorded =
        rowsOf(c,
               "select i.*, substr(i.descricao_erro, 1, 250) descricao from "
               "vorta_fis.inconsistencia_contabilizacao i order by i.data, i.especie");
    // grava_inconsistencia records exactly one row, holding the document and, in its description,
    // the account.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].at("DOCUMENTO").toString(), "5001");
    EXPECT_NE(recorded[0].at("DESCRICAO").toString().find("9.9.99"), std::string::npos);
    run(c,
        "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    // After clearing, all three tables are empty; the empty lancamento_contabil shows that the
    // failed insert left no row behind.
    EXPECT_TRUE(rowsOf(c, "select * from vorta_fis.inconsistencia_contabilizacao").empty());
    EXPECT_TRUE(rowsOf(c, "select * from vorta_fis.inconsistencia_pendente").empty());
    EXPECT_TRUE(rowsOf(c, "select * from vorta_fis.lancamento_contabil").empty());
}

TEST(ServerRoutines, SessionRowsAreReadAndConsumed) {
    DemoConnection c("DEMO");
    // In LIKE, '*' is literal. The third name holds *BDE* in the middle, so the pattern '*BDE*%'
    // matches only the first two rows, and ordering by n_value (1, then 2) puts DEFAULT COMPANY
    // first.
    run(c,
        "insert into vorta.vorta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', "
        "2)");
    run(c,
        "insert into vorta.vorta_session (name, c_value, n_value) values ('*BDE*DEFAULT COMPANY', "
        "'1', 1)");
    run(c,
        "insert into vorta.vorta_session (name, c_value, n_value) values ('OUTRO*BDE*', 'x', 3)");
    const std::vector<Row> rows =
        rowsOf(c, "select * from vorta.vorta_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("NAME").toString(), "*BDE*DEFAULT COMPANY");
    auto del = c.query("delete vorta.vorta_session where name like '*BDE*%'");
    del->execSql();
    EXPECT_EQ(del->rowsAffected(), 2);
    // The remaining row is deleted too, since every test in the program shares the same demo
    // folder.
    run(c, "delete vorta.vorta_session");
}

TEST(ServerRoutines, SharedLookupsAndClientDetail) {
    DemoConnection c("DEMO");
    // The quoted alias keeps its mixed case as the column name.
    EXPECT_EQ(rowsOf(c, "SELECT SYSDATE \"Data\" FROM DUAL")[0].count("Data"), 1u);
    auto name = c.query("SELECT RAZAO_SOCIAL FROM VORTA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1");
    // The code is bound as the string "2", yet exactly one client must match.
    name->paramByName("1").setAsString("2");
    name->open();
    EXPECT_EQ(readRows(*name).size(), 1u);
    auto company =
        c.query("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    company->paramByName("empresa").setAsFloat(1);
    company->open();
    EXPECT_EQ(company->fieldByName("NOME").asString(), "Distribuidora São Jorge de Alimentos Ltda");
    auto client = c.query(
        "SELECT /*PRG #7662*/ c.contato, c.e_mail, c.fone, c.fax, c.endereco||' '||c.numero "
        "endereco, "
        "c.bairro, c.cidade, c.cep, c.uf FROM vorta_fin.cliente c WHERE codigo_cliente = "
        ":codigo_cliente");
    client->paramByName("codigo_cliente").setAsFloat(1);
    client->open();
    const std::vector<Row> rows = readRows(*client);
    ASSERT_EQ(rows.size(), 1u);
    // The concatenated address counts as one of the nine columns and must hold the joining space.
    EXPECT_EQ(client->fieldCount(), 9u);
    EXPECT_NE(rows[0].at("ENDERECO").toString().find(' '), std::string::npos);
}

}  // namespace
}  // namespace erpdb_test

namespace erpdb_test {
namespace {

// The statements the search dialogs build around a caller's SELECT.
TEST(SearchDialogStatements, WrappedCallerStatementsFilterAndSort) {
    DemoConnection c("DEMO");
    const std::string caller =
        "select distinct codigo_cliente \"Código\", razao_social \"Razão Social\" from "
        "vorta_fin.cliente";
    // The caller's SELECT becomes a subquery, followed by marker comments under which the dialog
    // adds its WHERE and ORDER BY.
    const std::string wrapped = "SELECT * FROM (\n" + caller + "\n)\n/* Clausula WHERE */\n";
    // The quoted alias is compared with the string '5' and must match exactly one client.
    const std::vector<Row> byCode = rowsOf(
        c, wrapped + "WHERE \"Código\" = '5' \n/* Clausula ORDER BY */\nORDER BY \"Código\"");
    ASSERT_EQ(byCode.size(), 1u);
    EXPECT_EQ(byCode[0].at("Código").toDouble(), 5);
    const std::vector<Row> startingWith =
        rowsOf(c, wrapped +
                      "WHERE Upper(\"Código\") LIKE '1%' \n/* Clausula ORDER BY */\nORDER BY "
                      "\"Razão Social\"");
    EXPECT_EQ(startingWith.size(), 11u);  // 1 and 10 to 19
    const std::vector<Row> quote =
        rowsOf(c, "SELECT T.*  FROM (\n" + caller +
                      "\n) T \n/* Clausula WHERE */\nWHERE \"Razão Social\" LIKE '%O''HARA%' ");
    EXPECT_TRUE(quote.empty());
}

}  // namespace
}  // namespace erpdb_test
