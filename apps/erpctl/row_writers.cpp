#include "apps/erpctl/row_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/db/query.h"

namespace {

// The shortest decimal that reads back as the value, in plain notation: 28524.08, never
// 28524.079999999998 nor 1e+14.
std::string numberText(double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A number field's value as scripts read it: every digit the engine gave, where the double
// alone would end a long number in digits of its own.
std::string numberText(const db::Field& field) {
    if (const std::optional<core::Decimal> exact = field.exactNumber()) {
        return exact->toString();
    }
    return numberText(field.asFloat());
}

// The cell as scripts read it; nullopt for null.
std::optional<std::string> plainText(db::Field& field) {
    const core::Variant value = field.value();
    if (value.isNull()) {
        return std::nullopt;
    }
    switch (field.dataType()) {
        case db::FieldType::DateTime:
            return field.asDateTime().toSortable();
        case db::FieldType::Integer:
            return std::to_string(field.asInteger());
        case db::FieldType::Float:
            return numberText(field);
        case db::FieldType::String:
            break;
    }
    return field.asString();
}

std::string csvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// A text that is not valid UTF-8 (a byte written by another program) keeps its readable part:
// each invalid byte becomes U+FFFD, so that one bad cell never stops the listing.
std::string jsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Written here rather than by the JSON library, whose numbers are not always the shortest.
std::string jsonCell(db::Field& field) {
    const core::Variant value = field.value();
    if (value.isNull()) {
        return "null";
    }
    switch (field.dataType()) {
        case db::FieldType::Integer:
            return std::to_string(field.asInteger());
        case db::FieldType::Float:
            return std::isfinite(field.asFloat()) ? numberText(field) : "null";
        case db::FieldType::DateTime:
            return jsonString(field.asDateTime().toSortable());
        case db::FieldType::String:
            break;
    }
    return jsonString(field.asString());
}

// Width of a text as a terminal shows it: UTF-8 continuation bytes take no column.
size_t displayWidth(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

RowBlocks allRowsOf(db::Query& query) {
    return [&query](const std::function<void(db::Query&)>& eachBlock) { eachBlock(query); };
}

void writeCsv(const RowBlocks& rows, std::ostream& out) {
    bool header = true;
    rows([&](db::Query& query) {
        for (size_t c = 0; header && c < query.fieldCount(); ++c) {
            out << (c ? "," : "") << csvCell(query.field(c).fieldName());
        }
        out << (header ? "\n" : "");
        header = false;
        for (query.first(); !query.eof(); query.next()) {
            for (size_t c = 0; c < query.fieldCount(); ++c) {
                out << (c ? "," : "") << csvCell(plainText(query.field(c)).value_or(""));
            }
            out << "\n";
        }
    });
}

void writeJson(const RowBlocks& rows, std::ostream& out) {
    out << "[";
    bool anyRow = false;
    rows([&](db::Query& query) {
        for (query.first(); !query.eof(); query.next()) {
            out << (anyRow ? ",\n  {" : "\n  {");
            for (size_t c = 0; c < query.fieldCount(); ++c) {
                out << (c ? ",\n    " : "\n    ") << jsonString(query.field(c).fieldName()) << ": "
                    << jsonCell(query.field(c));
            }
            out << (query.fieldCount() ? "\n  }" : "}");
            anyRow = true;
        }
    });
    out << (anyRow ? "\n]\n" : "]\n");
}

void writeTable(db::Query& query, std::ostream& out) {
    std::vector<std::vector<std::string>> cells(1);
    for (size_t c = 0; c < query.fieldCount(); ++c) {
        cells[0].push_back(query.field(c).fieldName());
    }
    for (query.first(); !query.eof(); query.next()) {
        cells.emplace_back();
        for (size_t c = 0; c < query.fieldCount(); ++c) {
            cells.back().push_back(plainText(query.field(c)).value_or(""));
        }
    }
    std::vector<size_t> widths(query.fieldCount(), 0);
    for (const auto& row : cells) {
        for (size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    }
    for (const auto& row : cells) {
        for (size_t c = 0; c < row.size(); ++c) {
            out << row[c];
            if (c + 1 < row.size()) {
                out << std::string(widths[c] - displayWidth(row[c]) + 2, ' ');
            }
        }
        out << "\n";
    }
}
