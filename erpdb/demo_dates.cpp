/*
 * Shifts the demo's order, invoice and call-history dates by one whole number of days, so that the
 * latest invoicing day lands on a given day. It works either on the SQLite schema files of a
 * folder or on a PostgreSQL server. Both paths compute the shift from the maximum DATA_FATURAMENTO
 * of VORTA_VEN.PEDIDO and return early on zero or null. They then update every pair in
 * kDateColumns inside one transaction.
 */
#include "erpdb/demo_dates.h"

#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/errors.h"
#include "platform/db/postgres/pg_connection.h"

namespace erpdb {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// Schema-qualified table and column pairs; each schema must be one that moveDemoOrdersTo attaches.
constexpr const char* kDateColumns[][2] = {
    {"VORTA_VEN.PEDIDO", "DATA_EMISSAO"},
    {"VORTA_VEN.PEDIDO", "DATA_FATURAMENTO"},
    {"VORTA_VEN.PEDIDO", "DATA_ENTREGA"},
    {"VORTA_VEN.PEDIDO", "DATA_INCLUSAO_ROMANEIO"},
    {"VORTA_MAT.NOTA_SAIDA", "DATA_EMISSAO_NOTA"},
    {"VORTA_CRM.HISTORICO_OCORRENCIA", "DATA_OCORRENCIA"},
};

void run(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw core::Error("Cannot move the demo's order dates: " + message);
    }
}

void attach(sqlite3* db, const std::filesystem::path& folder, const char* schema) {
    const std::filesystem::path file = folder / (std::string(schema) + ".db");
    std::error_code ec;
    // Checked first, because ATTACH on a missing file would create an empty database rather than
    // fail.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw core::Error("Cannot move the demo's order dates: " + file.string() +
                          " does not exist");
    }
    sqlite3_stmt* stmt = nullptr;
    // The file name is bound as ?1, but the alias is pasted into the text, since an alias cannot
    // be bound.
    sqlite3_prepare_v2(db, (std::string("ATTACH DATABASE ?1 AS ") + schema).c_str(), -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        throw core::Error("Cannot open " + file.string() + ": " + sqlite3_errmsg(db));
    }
}

// The first day of the period the orders move to, as YYYY-MM-DD.
std::string dayText(core::DateTime day) {
    return core::DateTime(std::trunc(day.days())).toSortable().substr(0, 10);
}

// Whole days from the latest invoicing day to `day`; none when no order was invoiced.
long long daysToMove(sqlite3* db, core::DateTime day) {
    sqlite3_stmt* stmt = nullptr;
    // Compares days, not times: a target of 2026-03-10 and a latest invoicing of 2026-03-01 14:00
    // give 9. No invoiced order gives NULL, which is read as zero.
    sqlite3_prepare_v2(db,
                       "SELECT CAST(julianday(?1) - julianday(max(date(DATA_FATURAMENTO))) AS "
                       "INTEGER) FROM VORTA_VEN.PEDIDO",
                       -1, &stmt, nullptr);
    const std::string target = dayText(day);
    sqlite3_bind_text(stmt, 1, target.c_str(), -1, SQLITE_TRANSIENT);
    long long days = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        days = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return days;
}

}  // namespace

void moveDemoOrdersTo(const std::filesystem::path& folder, core::DateTime day) {
    sqlite3* raw = nullptr;
    // An empty in-memory database acts as host, and the schema files are attached under their
    // schema names so that names like VORTA_VEN.PEDIDO resolve.
    sqlite3_open(":memory:", &raw);
    Connection db(raw, sqlite3_close);
    for (const char* schema : {"VORTA_VEN", "VORTA_MAT", "VORTA_CRM"}) {
        attach(db.get(), folder, schema);
    }
    const long long days = daysToMove(db.get(), day);
    if (days == 0) {
        return;
    }
    // E.g. 9 becomes '+9 days' and -4 becomes '-4 days', with std::to_string supplying the minus
    // sign.
    const std::string shift =
        "'" + std::string(days > 0 ? "+" : "") + std::to_string(days) + " days'";
    run(db.get(), "BEGIN");
    // Null dates stay null, and the others keep their time of day.
    for (const auto& [table, column] : kDateColumns) {
        run(db.get(), std::string("UPDATE ") + table + " SET " + column + " = datetime(" + column +
                          ", " + shift + ") WHERE " + column + " IS NOT NULL");
    }
    run(db.get(), "COMMIT");
}

void moveServerDemoOrdersTo(const std::string& adminUri, core::DateTime day) {
    db::postgres::PgConnection connection(db::postgres::Login{adminUri, "", "", ""}, "");
    const db::postgres::Result found = connection.run(
        "SELECT $1::date - max(\"DATA_FATURAMENTO\")::date FROM \"VORTA_VEN\".\"PEDIDO\"",
        {{db::postgres::TypeId::Text, dayText(day)}});
    // In PostgreSQL a date minus a date is an integer count of days; the text "0" means the orders
    // already end on the day.
    if (found.isNull(0, 0) || found.text(0, 0) == "0")
        return;
    std::string script = "BEGIN;\n";
    for (const auto& [table, column] : kDateColumns) {
        const std::string t(table);
        // "VORTA_VEN.PEDIDO" becomes "VORTA_VEN"."PEDIDO"; each part is quoted so that the
        // uppercase names match.
        const std::string quotedTable =
            "\"" + t.substr(0, t.find('.')) + "\".\"" + t.substr(t.find('.') + 1) + "\"";
        script += "UPDATE " + quotedTable + " SET \"" + column + "\" = \"" + column + "\" + " +
                  std::string(found.text(0, 0)) + " * interval '1 day';\n";
    }
    connection.runScript(script + "COMMIT;");
}

}  // namespace erpdb
