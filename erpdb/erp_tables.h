#pragma once

#include <string>
#include <vector>

namespace erpdb {

// The ERP's tables as the substitute database keeps them, in Oracle's type names (NUMBER,
// VARCHAR2(n), CHAR(n), DATE, INTEGER); each engine's schema is written from this one list, so
// that the embedded folder and a server hold the same columns in the same order.
struct ColumnDef {
    std::string name;
    std::string type;
    bool notNull = false;
};

struct TableDef {
    std::string schema;
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<std::string> primaryKey;  // empty: none; its columns are never NULL, as on Oracle
};

// How an index keys its text columns: as stored, or in capitals or small letters as the Oracle
// dialect's UPPER and LOWER fold them, for searches by how a folded name begins.
enum class Folding { None, Upper, Lower };

struct IndexDef {
    std::string schema;
    std::string name;
    std::string table;
    std::vector<std::string> columns;
    Folding folding = Folding::None;
    // Columns carried beside the key, as they are stored, so that a lookup reading only the
    // key and these never visits the table.
    std::vector<std::string> carried = {};
};

// Every schema the library reads or calls, in the order they are created.
const std::vector<std::string>& erpSchemaNames();
const std::vector<TableDef>& erpTables();
const std::vector<IndexDef>& erpIndexes();

}  // namespace erpdb
