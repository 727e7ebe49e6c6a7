#include "erpdb/folder_schema.h"

#include <algorithm>

#include "erpdb/catalogue_writer.h"
#include "erpdb/erp_tables.h"
#include "erpdb/server_catalogue.h"

namespace erpdb {
namespace {

// Column types keep Oracle's names so that the engine reports numbers as floating-point,
// dates as date-times and the rest as text. Dates are stored as "YYYY-MM-DD HH:MM:SS".
std::string tableDdl(const TableDef& table) {
    std::string sql = "CREATE TABLE " + table.schema + "." + table.name + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef& c = table.columns[i];
        sql += (i ? ", " : "") + c.name + " " + c.type;
        // Oracle compares a CHAR value blank-padded: 'SP ' matches a CHAR(2) holding 'SP'.
        if (c.type.starts_with("CHAR("))
            sql += " COLLATE RTRIM";
        const bool keyed = std::find(table.primaryKey.begin(), table.primaryKey.end(), c.name) !=
                           table.primaryKey.end();
        // SQLite lets a key that is not an INTEGER rowid hold NULL; Oracle never does. A key
        // known never NULL also tells the engine that rows holding it need no DISTINCT sort.
        if (c.notNull || keyed)
            sql += " NOT NULL";
        if (table.primaryKey.size() == 1 && keyed)
            sql += " PRIMARY KEY";
    }
    if (table.primaryKey.size() > 1) {
        sql += ", PRIMARY KEY (";
        for (size_t i = 0; i < table.primaryKey.size(); ++i)
            sql += (i ? ", " : "") + table.primaryKey[i];
        sql += ")";
    }
    return sql + ")";
}

// A folded key is computed by the dialect's own UPPER and LOWER (oracle_functions.h), the
// functions its translation of UPPER(column) LIKE 'start%' compares.
std::string indexKey(const std::string& column, Folding folding) {
    switch (folding) {
        case Folding::Upper:
            return "oracle_upper(" + column + ")";
        case Folding::Lower:
            return "oracle_lower(" + column + ")";
        case Folding::None:
            break;
    }
    return column;
}

std::string indexDdl(const IndexDef& index) {
    std::string sql =
        "CREATE INDEX " + index.schema + "." + index.name + " ON " + index.table + " (";
    for (size_t i = 0; i < index.columns.size(); ++i)
        sql += (i ? ", " : "") + indexKey(index.columns[i], index.folding);
    // SQLite has no INCLUDE: carried columns follow the key.
    for (const std::string& column : index.carried)
        sql += ", " + column;
    return sql + ")";
}

// What only a folder has: the catalogue in SYS, and the accounting check as a trigger that keeps
// its inconsistencies in a table of its own (a server keeps them in package state).
void addFolderCatalogue(std::vector<SchemaDdl>& schemas) {
    schemas.insert(
        schemas.begin(),
        {"SYS",
         {"CREATE TABLE SYS.ROUTINES (NAME VARCHAR2(200) PRIMARY KEY, KIND VARCHAR2(9) NOT NULL "
          "CHECK (KIND IN ('FUNCTION', 'PROCEDURE')), PARAMETERS VARCHAR2(2000), "
          "BODY CLOB NOT NULL)",
          "CREATE TABLE SYS.ROLES (ROLE VARCHAR2(30) PRIMARY KEY, SALT VARCHAR2(64) NOT NULL, "
          "PASSWORD_SHA256 VARCHAR2(64) NOT NULL)",
          "CREATE TABLE SYS.VIEWS (OWNER VARCHAR2(30) NOT NULL, NAME VARCHAR2(30) NOT NULL, "
          "TEXT CLOB NOT NULL, PRIMARY KEY (OWNER, NAME))"}});
    for (SchemaDdl& schema : schemas) {
        if (schema.schema != "VORTA_FIS")
            continue;
        schema.statements.insert(
            schema.statements.end(),
            {// Inconsistencies found by the accounting trigger, per database user, until the
             // error handler records or clears them.
             "CREATE TABLE VORTA_FIS.INCONSISTENCIA_PENDENTE (USUARIO VARCHAR2(30), "
             "CODIGO_EMPRESA NUMBER, DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), "
             "DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO VARCHAR2(4000))",
             // Online accounting: an entry on an account missing from the chart is kept as a
             // pending inconsistency and the change fails with the CTB_ONLINE marker. FAIL
             // keeps the pending row that the trigger wrote before it.
             "CREATE TRIGGER VORTA_FIS.LANCAMENTO_CONTABIL_CTB_ONLINE "
             "BEFORE INSERT ON LANCAMENTO_CONTABIL "
             "WHEN NOT EXISTS (SELECT 1 FROM PLANO_CONTA P WHERE P.CODIGO_EMPRESA = "
             "NEW.CODIGO_EMPRESA AND P.CONTA = NEW.CONTA) "
             "BEGIN "
             "INSERT INTO INCONSISTENCIA_PENDENTE (USUARIO, CODIGO_EMPRESA, DATA, CHAVE, "
             "ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (oracle_user(), NEW.CODIGO_EMPRESA, "
             "NEW.DATA, NEW.SEQUENCIAL_LANCAMENTO, NEW.ESPECIE, NEW.DOCUMENTO, "
             "'Conta contábil ' || ifnull(NEW.CONTA, '(vazia)') || ' não cadastrada no plano "
             "de contas da empresa ' || NEW.CODIGO_EMPRESA); "
             "SELECT RAISE(FAIL, 'ORA-20900: CTB_ONLINE - Existem inconsistências na "
             "contabilização on-line'); "
             "END"});
    }
}

}  // namespace

const std::vector<SchemaDdl>& folderSchemas() {
    static const std::vector<SchemaDdl> schemas = [] {
        std::vector<SchemaDdl> out;
        for (const std::string& name : erpSchemaNames())
            out.push_back({name, {}});
        for (const TableDef& table : erpTables()) {
            for (SchemaDdl& schema : out) {
                if (schema.schema == table.schema)
                    schema.statements.push_back(tableDdl(table));
            }
        }
        for (const IndexDef& index : erpIndexes()) {
            for (SchemaDdl& schema : out) {
                if (schema.schema == index.schema)
                    schema.statements.push_back(indexDdl(index));
            }
        }
        addFolderCatalogue(out);
        return out;
    }();
    return schemas;
}

void writeFolderCatalogue(SchemaWriter& w, const std::string& salt, const std::string& hash) {
    for (const ServerRoutine& r : serverRoutines())
        writeServerRoutine(w, r);
    for (const CatalogueView& v : catalogueViews())
        writeCatalogueView(w, v);
    writeRole(w, applicationRole, salt, hash);
}

}  // namespace erpdb
