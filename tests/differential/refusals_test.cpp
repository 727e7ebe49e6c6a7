// What goes wrong on the way to the server reaches the library as the same Oracle error on both
// engines, and the session goes on.
#include <gtest/gtest.h>

#include "framework/shared_routines.h"
#include "orders/order_statements.h"
#include "platform/db/database_error.h"
#include "tests/differential/engine_pair.h"
#include "tests/postgres/private_server.h"

namespace differential {
namespace {

// The error a statement raises; "no error" when it runs.
std::string errorOf(const std::string& sql) {
    try {
        run(sql);
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    return "no error";
}

std::string oracleCodeOf(const std::string& message) {
    const size_t at = message.find("ORA-");
    return at == std::string::npos ? "no Oracle code in: " + message : message.substr(at, 9);
}

struct RefusedCase {
    const char* fault;
    const char* sql;
    const char* code;
};

TEST(RefusedStatements, RaiseTheSameOracleErrorOnBothEnginesAndTheSessionGoesOn) {
    const RefusedCase cases[] = {
        {"unknown column", "select nada from vorta_fin.cliente", "ORA-00904"},
        {"unknown table", "select 1 from vorta_fin.nada", "ORA-00942"},
        {"division by zero", "select 1 / 0 from dual", "ORA-01476"},
        {"text that is no number", "select to_number('doze') from dual", "ORA-01722"},
        {"date against its model", "select to_date('1x/02/2026', 'DD/MM/YYYY') from dual",
         "ORA-01861"},
        {"day beyond its month", "select to_date('31/02/2026', 'DD/MM/YYYY') from dual",
         "ORA-01839"},
    };
    for (Engine engine : {Engine::Folder, Engine::Server}) {
        LibrarySession session(engine, "DEMO");
        for (const RefusedCase& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + " on the " + nameOf(engine));
            const std::string message = errorOf(c.sql);
            EXPECT_EQ(oracleCodeOf(message), c.code) << message;
            EXPECT_EQ(EmpresaPadrao().toString(), "1");
        }
    }
}

// The folder has no rights per table; the server grants the ERP's role what the library needs.
TEST(RefusedStatements, TheServerRefusesAWriteTheRoleIsNotGranted) {
    LibrarySession session(Engine::Server, "DEMO");
    db::Query update("Data_Base");
    update.setSql("update vorta_fin.cliente set razao_social = 'x' where codigo_cliente = 1");
    std::string message;
    try {
        update.execSql();
    } catch (const db::DatabaseError& e) {
        message = e.what();
    }
    EXPECT_EQ(oracleCodeOf(message), "ORA-01031") << message;
    EXPECT_EQ(EmpresaPadrao().toString(), "1");
}

// The backend of the library's session, ended by the server's administrator as a failing
// network or a restarted server would end it.
void endServerSession(const std::string& user) {
    pg_test::adminConnection(DemoPair::instance().serverDatabase())
        ->run("select pg_terminate_backend(pid) from pg_stat_activity where usename = '" + user +
              "' and datname = current_database()");
}

TEST(LostConnection, FailsOneReloadWithAClearErrorAndTheNextReconnectsWithTheSession) {
    LibrarySession session(Engine::Server, "DEMO");
    auto bind = [](db::Query& q) {
        q.paramByName("codigo_empresa").setAsFloat(1);
        q.paramByName("codigo_cliente").setAsFloat(0);
        q.paramByName("data_ini").setAsDateTime(core::DateTime(demoDay().days() - 31));
        q.paramByName("data_fim").setAsDateTime(demoDay());
    };
    const std::vector<std::string> before = run(kPedidoFaturamentoSql, bind);
    ASSERT_GT(before.size(), 1u);
    run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(2); END;");

    endServerSession("DEMO");
    std::string message;
    try {
        run(kPedidoFaturamentoSql, bind);
    } catch (const db::DatabaseError& e) {
        message = e.what();
    }
    EXPECT_EQ(message.rfind("ORA-03113: ", 0), 0u) << message;
    // It names the server's database.
    EXPECT_NE(message.find(DemoPair::instance().serverDatabase()), std::string::npos) << message;

    // The role and the company come back with the connection.
    EXPECT_EQ(EmpresaPadrao().toString(), "2");
    run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;");
    EXPECT_EQ(run(kPedidoFaturamentoSql, bind), before);
}

}  // namespace
}  // namespace differential
