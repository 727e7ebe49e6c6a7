/*
 * Turns demo rows into COPY's text form and sends each table's rows to the server in one COPY.
 * insert appends one line per row to that table's buffer in rows_, and appendField writes each
 * value. flush sends the buffers one table at a time, in the map's name order, and then empties
 * the map, so rows inserted after a flush wait for the next one.
 */
#include "erpdb/postgres_demo_writer.h"

#include <charconv>

#include "platform/db/postgres/pg_connection.h"

namespace erpdb {
namespace {

// COPY's text form: tab between columns, \N for null, backslash escapes.
void appendField(std::string& out, const Value& value) {
    if (const auto* whole = std::get_if<long long>(&value)) {
        out += std::to_string(*whole);
    } else if (const auto* number = std::get_if<double>(&value)) {
        // The shortest text that reads back as the same double: the decimal the folder's
        // engine stands for with it.
        char buf[64];
        // to_chars without a format writes the shortest text that reads back as the same double,
        // so 0.1 becomes "0.1" and not a 17-digit expansion.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, *number).ptr);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // Only these four characters are escaped: a raw tab would split a column, a newline or
        // carriage return would end the row, and a lone backslash would start an escape.
        for (char c : *text) {
            switch (c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                default:
                    out += c;
            }
        }
    } else {
        // The variant's remaining alternative is null and becomes \N; an empty string writes
        // nothing, so COPY keeps it apart from NULL.
        out += "\\N";
    }
}

std::string quotedTable(const std::string& table) {
    // Names arrive as SCHEMA.TABLE; each part is quoted on its own so the server keeps its upper
    // case.
    const size_t dot = table.find('.');
    return "\"" + table.substr(0, dot) + "\".\"" + table.substr(dot + 1) + "\"";
}

}  // namespace

void PostgresDemoWriter::insert(const std::string& table, const std::vector<Value>& values) {
    // operator[] makes an empty buffer the first time a table is seen.
    std::string& out = rows_[table];
    for (size_t i = 0; i < values.size(); ++i) {
        // A tab goes between columns, not before the first; every row ends with a newline.
        if (i)
            out += '\t';
        appendField(out, values[i]);
    }
    out += '\n';
}

void PostgresDemoWriter::flush() {
    for (const auto& [table, data] : rows_)
        connection_.copyIn("COPY " + quotedTable(table) + " FROM STDIN", data);
    rows_.clear();
}

}  // namespace erpdb
