// Every statement the library runs gives the same rows on both engines' demo data: the same
// columns, the same cells (numbers exact, dates to the second), in the order the statement
// asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/error_statements.h"
#include "framework/shared_routines.h"
#include "orders/order_statements.h"
#include "platform/core/clock.h"
#include "platform/db/database_error.h"
#include "platform/db/sql_lines.h"
#include "search/search_condition.h"
#include "tests/differential/engine_pair.h"
#include "tests/framework/demo_accounting_error.h"
#include "tests/search/client_name_search.h"

namespace differential {
namespace {

using Rows = std::vector<std::string>;

// What one statement gives on one engine: its rows, or the error it raised.
struct Outcome {
    // The header and rows as run gives them; empty when the statement raised.
    Rows rows;
    // The DatabaseError text; empty when the statement ran, which expectSameRows checks first.
    std::string error;
};

// A statement of the library with the parameters it runs with, as one user.
struct StatementCase {
    std::string name;
    std::string user;
    std::string sql;
    // Sets the statement's parameters before it opens; empty for statements without parameters.
    std::function<void(db::Query&)> bind;
    // The columns the statement orders by: rows that tie on them may come in any order.
    std::vector<std::string> orderedBy;
};

// Each call opens its own session as the case's user and closes it on return, so the folder's
// session is gone before the server's opens. Only DatabaseError is caught; any other exception
// ends the test.
Outcome outcomeOn(Engine engine, const StatementCase& c) {
    LibrarySession session(engine, c.user);
    Outcome outcome;
    try {
        outcome.rows = run(c.sql, c.bind);
    } catch (const db::DatabaseError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    // Splits on every bar, so n bars give n + 1 cells: "a||b" gives "a", "" and "b", and a row
    // without bars gives one cell.
    for (size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(row.substr(start, bar - start));
        start = bar + 1;
    }
    cells.push_back(row.substr(start));
    return cells;
}

// The rows reduced to the columns they are ordered by, in their order.
Rows orderKeys(const Rows& rows, const std::vector<std::string>& columns) {
    // rows.front() is the header, so rows must hold at least one entry; expectSameRows asserts
    // this for the folder before calling here.
    const std::vector<std::string> header = cellsOf(rows.front());
    std::vector<size_t> positions;
    for (const std::string& column : columns) {
        const auto at = std::find(header.begin(), header.end(), column);
        // A column absent from the header fails the test but is left out of the key, so the
        // remaining columns are still compared.
        EXPECT_NE(at, header.end()) << "no column " << column;
        if (at != header.end())
            positions.push_back(static_cast<size_t>(at - header.begin()));
    }
    Rows keys;
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string> cells = cellsOf(rows[r]);
        std::string key;
        // Each key ends with a bar: cells 5 and x in the ordering columns give "5|x|".
        for (size_t p : positions)
            key += cells[p] + "|";
        keys.push_back(key);
    }
    return keys;
}

// Drops the header and sorts the rest, so this comparison ignores row order entirely; the order is
// checked through orderKeys alone.
Rows sortedBody(const Rows& rows) {
    Rows body(rows.begin() + 1, rows.end());
    std::sort(body.begin(), body.end());
    return body;
}

void expectSameRows(const Outcome& folder, const Outcome& server,
                    const std::vector<std::string>& orderedBy) {
    // An error on either engine stops the case here, before any rows are compared.
    ASSERT_EQ(folder.error, "") << "the folder refused it";
    ASSERT_EQ(server.error, "") << "the server refused it";
    ASSERT_FALSE(folder.rows.empty());
    EXPECT_EQ(server.rows.front(), folder.rows.front()) << "columns";
    // First, both engines must give the same rows regardless of order. Second, the ordering
    // columns alone must come in the same sequence, because rows that tie on them may legitimately
    // come in different orders.
    EXPECT_EQ(sortedBody(server.rows), sortedBody(folder.rows));
    if (!orderedBy.empty()) {
        EXPECT_EQ(orderKeys(server.rows, orderedBy), orderKeys(folder.rows, orderedBy));
    }
}

// The demo is made once per test program, so each group of statements is one test. Returns
// the rows the folder gave, over all the statements.
size_t expectSameRowsForEach(const std::vector<StatementCase>& cases) {
    size_t rows = 0;
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name + " as " + c.user);
        const Outcome folder = outcomeOn(Engine::Folder, c);
        expectSameRows(folder, outcomeOn(Engine::Server, c), c.orderedBy);
        // Counts data rows without the header; a folder error leaves rows empty and adds nothing.
        rows += folder.rows.empty() ? 0 : folder.rows.size() - 1;
    }
    return rows;
}

// ---- the order query ------------------------------------------------------------------------

std::vector<StatementCase> orderCases() {
    // Every period ends on the demo day, where both demos' orders were moved.
    const core::DateTime last = demoDay();
    struct Period {
        const char* name;
        double days;
    };
    struct Statement {
        const char* name;
        const std::string* sql;
    };
    const Statement statements[] = {{"orders by invoicing", &kPedidoFaturamentoSql},
                                    {"orders by emission", &kPedidoEmissaoSql},
                                    {"lines by invoicing", &kItemPedidoFaturamentoSql},
                                    {"lines by emission", &kItemPedidoEmissaoSql}};
    struct Filter {
        const char* user;
        double client;
        Period period;
    };
    // Each of the four statements runs under each of these five filters, giving 20 cases.
    const Filter filters[] = {{"DEMO", 0, {"month", 31}},
                              {"DEMO", 0, {"year", 366}},
                              {"DEMO", 3, {"month", 31}},
                              {"VENDEDOR", 0, {"month", 31}},
                              {"SUPERVISOR", 0, {"year", 366}}};
    std::vector<StatementCase> cases;
    for (const Statement& s : statements) {
        for (const Filter& f : filters) {
            StatementCase c;
            c.name = std::string(s.name) + ", client " + std::to_string(int(f.client)) + ", " +
                     f.period.name;
            c.user = f.user;
            c.sql = *s.sql;
            // With the demo day at 46000, a month runs from 45969 to 46000 + 1 - 1/86400, the last
            // second before the next midnight.
            const core::DateTime from(last.days() - f.period.days);
            const core::DateTime to(last.days() + 1 - 1.0 / 86400);
            const double client = f.client;
            // The values are captured by copy, because the lambda runs after this loop iteration
            // has ended.
            c.bind = [from, to, client](db::Query& q) {
                q.paramByName("codigo_empresa").setAsFloat(1);
                q.paramByName("codigo_cliente").setAsFloat(client);
                q.paramByName("data_ini").setAsDateTime(from);
                q.paramByName("data_fim").setAsDateTime(to);
            };
            // Rows that tie on all three columns may come in any order on either engine.
            c.orderedBy = {"CODIGO_EMPRESA", "DATA_EMISSAO", "NUMERO_PEDIDO"};
            cases.push_back(std::move(c));
        }
    }
    // The company statement is run once per user, ordered by RAZAO_SOCIAL.
    for (const char* user : {"DEMO", "VENDEDOR", "DUPLICADO"})
        cases.push_back({"companies", user, kEmpresaSql, {}, {"RAZAO_SOCIAL"}});
    // The detail statement is run for four client codes with no ordering columns, so only the
    // sorted rows are compared.
    for (int client : {1, 2, 3, 999}) {
        cases.push_back(
            {"client detail " + std::to_string(client),
             "DEMO",
             kDetalheClienteSql,
             [client](db::Query& q) { q.paramByName("codigo_cliente").setAsFloat(client); },
             {}});
    }
    return cases;
}

TEST(OrderQuery, StatementsGiveTheSameRowsOnBothEngines) {
    // Requiring more than 300 data rows in total keeps the comparisons from passing on empty
    // results.
    EXPECT_GT(expectSameRowsForEach(orderCases()), 300u);
}

// ---- the search dialogs ---------------------------------------------------------------------

// The client search as the dialog builds it: the caller's statement framed, a condition typed
// in the search panel, an ordering by a clicked column.
std::vector<StatementCase> searchCases() {
    struct Search {
        const char* field;
        const char* typed;
        search::CaseMode mode;
        const char* op;
        const char* orderBy;
    };
    const Search searches[] = {
        {"Razão Social", "a", search::CaseMode::Maiusculas, "Contendo", "Razão Social"},
        {"Razão Social", "com", search::CaseMode::Minusculas, "Iniciado", "Código"},
        {"Razão Social", "a", search::CaseMode::Maiusculas, "Iniciado", "Razão Social"},
        {"Razão Social", "Ltda", search::CaseMode::Identico, "Finalizado", "Razão Social"},
        {"Código", "1", search::CaseMode::Identico, "Contendo", "Código"},
        {"Código", "10", search::CaseMode::Identico, "<", "Razão Social"},
        {"Código", "3", search::CaseMode::Identico, "=", "Código"},
        {"Razão Social", "O'Brien", search::CaseMode::Identico, "=", "Código"},
    };
    std::vector<StatementCase> cases;
    for (const Search& s : searches) {
        // The clicked column must appear under that name in the built statement's header, or
        // orderKeys fails the case.
        cases.push_back({std::string("client search ") + s.field + " " + s.op + " " + s.typed,
                         "DEMO",
                         search_test::clientSearch(s.field, s.typed, s.mode, s.op, s.orderBy),
                         {},
                         {s.orderBy}});
    }
    return cases;
}

TEST(SearchDialogs, StatementsGiveTheSameRowsOnBothEngines) {
    // Requiring more than 20 data rows in total keeps the comparisons from passing on empty
    // results.
    EXPECT_GT(expectSameRowsForEach(searchCases()), 20u);
}

// ---- the shared routines and the error translator -------------------------------------------

// What the shared routines answer, one line each.
Rows sharedRoutineAnswers(Engine engine) {
    LibrarySession session(engine, "DEMO");
    const core::Variant name =
        BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", std::int64_t{3});
    // The same lookup of client 3 with an added condition on UF; a null answer is written as
    // "<null>" so both engines' lists compare as text.
    const core::Variant none = BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL",
                                               "CODIGO_CLIENTE", "UF = 'ZZ'", std::int64_t{3});
    // The gap between server time and the program's clock, in days; times 86400 gives seconds. The
    // gap is reduced to a yes-or-no line because the exact times may differ between engines.
    const double clockGap = std::abs(DataHoraServidor().days() - core::Clock::now().days());
    return {EmpresaPadrao().toString(),
            DescricaoEmpresa(1),
            DescricaoEmpresa(2),
            DescricaoEmpresa(0),
            name.toString(),
            none.isNull() ? "<null>" : none.toString(),
            clockGap * 86400 < 120 ? "clock within two minutes" : "clock off"};
}

TEST(SharedRoutines, AnswerTheSameOnBothEngines) {
    const Rows folder = sharedRoutineAnswers(Engine::Folder);
    // The folder's clock line is checked on its own, since the comparison with the server would
    // pass if both were off.
    EXPECT_EQ(folder.back(), "clock within two minutes");
    EXPECT_EQ(sharedRoutineAnswers(Engine::Server), folder);
}

// SYSDATE while the program's clock stands still, and once it has been moved past midnight.
Rows sysdates(Engine engine) {
    LibrarySession session(engine, "DEMO");
    const std::string sql = "select sysdate agora, trunc(sysdate) - 1 ontem from dual";
    Rows seen = run(sql);
    // Runs the query again two seconds later, as the expected rows show. The clock is moved back
    // afterwards so the tests after this one see the clock where it stood.
    core::Clock::advance(2);
    seen.push_back(run(sql).back());
    core::Clock::advance(-2);
    return seen;
}

TEST(Sysdate, IsTheProgramsClockOnBothEnginesWhileItIsFixed) {
    const Rows folder = sysdates(Engine::Folder);
    // The fixed clock stands one second before midnight, so two seconds later both columns move on
    // to the next day.
    EXPECT_EQ(folder, (Rows{"AGORA|ONTEM", "2026-11-16 23:59:59|2026-11-15 00:00:00",
                            "2026-11-17 00:00:01|2026-11-16 00:00:00"}));
    EXPECT_EQ(sysdates(Engine::Server), folder);
}

// A CHAR column compares blank-padded, as Oracle compares it, on both engines.
Rows clientsByState(Engine engine) {
    LibrarySession session(engine, "DEMO");
    return run(
        "select (select count(*) from vorta_fin.cliente where uf = 'SP') sp, "
        "(select count(*) from vorta_fin.cliente where uf = 'SP  ') sp_padded, "
        "(select count(*) from vorta_fin.cliente where uf like 'SP ') sp_like from dual");
}

TEST(CharColumns, CompareBlankPaddedOnBothEngines) {
    const Rows folder = clientsByState(Engine::Folder);
    ASSERT_EQ(folder.size(), 2u);
    // The single data row holds the three counts in the select's order.
    const std::vector<std::string> counts = cellsOf(folder[1]);
    ASSERT_EQ(counts.size(), 3u);
    // A zero count would make the padded comparison pass trivially, so at least one client must
    // match 'SP'.
    EXPECT_NE(counts[0], "0");
    EXPECT_EQ(counts[1], counts[0]);  // '=' pads
    EXPECT_EQ(counts[2], "0");        // LIKE does not
    EXPECT_EQ(clientsByState(Engine::Server), folder);
}

// The accounting error and what the error translator then runs: the wording of the error,
// recording the inconsistencies, their listing, clearing them.
Rows errorTranslatorOutcome(Engine engine) {
    LibrarySession session(engine, "DEMO");
    std::string error;
    try {
        // Expected to raise a DatabaseError whose text names CTB_ONLINE; any other text is kept in
        // the first line so that the comparison shows it.
        GerarErroContabilDemonstracao();
    } catch (const db::DatabaseError& e) {
        error = e.what();
    }
    Rows outcome;
    outcome.push_back(error.find("CTB_ONLINE") != std::string::npos ? "CTB_ONLINE raised"
                                                                    : "no CTB_ONLINE: " + error);
    // Runs the wording statement for a unique-constraint message and for an unrecognized one, each
    // bound to the parameter named 1.
    for (const std::string& message :
         {std::string("ORA-00001: unique constraint violated"), std::string("anything else")}) {
        const Rows worded =
            run(kMensagemErroSql, [&](db::Query& q) { q.paramByName("1").setAsString(message); });
        outcome.insert(outcome.end(), worded.begin(), worded.end());
    }
    db::Query record("Data_Base");
    record.setSql(kGravaInconsistenciaSql);
    // The steps run in order: record, list, clear, list again. The last listing must therefore be
    // empty on both engines.
    record.execSql();
    db::SqlLines listing;
    listing.assign(kInconsistenciaSqlLines);
    Rows listed = run(listing.text());
    outcome.insert(outcome.end(), listed.begin(), listed.end());
    db::Query clear("Data_Base");
    clear.setSql(kZeraInconsistenciaSql);
    clear.execSql();
    listed = run(listing.text());
    // listed always holds its header, so its size minus one is the count of remaining rows.
    outcome.push_back("after clearing: " + std::to_string(listed.size() - 1) + " rows");
    return outcome;
}

TEST(ErrorTranslator, StatementsGiveTheSameRowsOnBothEngines) {
    const Rows folder = errorTranslatorOutcome(Engine::Folder);
    // The folder's run is checked first, so that a server run equal to a failing folder run cannot
    // pass.
    ASSERT_EQ(folder.front(), "CTB_ONLINE raised");
    EXPECT_EQ(folder.back(), "after clearing: 0 rows");
    EXPECT_EQ(errorTranslatorOutcome(Engine::Server), folder);
}

}  // namespace
}  // namespace differential
