// erpctl orders in the table, CSV and JSON formats, against the order query read in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/number_format.h"
#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/order_reference.h"

namespace erpctl_test {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Reads CSV as RFC 4180 has it: quoted cells may hold commas, doubled quotes and line breaks.
Table parseCsv(const std::string& text) {
    // Cells build up in cell and rows in row; a comma closes a cell, and a line break closes a
    // cell and a row. For a,"x""y" and a line break the result is one row {a, x"y}.
    Table rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and i skips the second; a lone
            // quote ends the quoting.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n') {
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            cell += c;
        }
    }
    // Leftover cells, or a quote still open, mean the last record had no closing line break; those
    // cells are dropped from the result and only flagged. An empty text gives an empty table and
    // passes.
    EXPECT_TRUE(row.empty() && cell.empty() && !quoted) << "CSV does not end with a line break";
    return rows;
}

// The characters of a UTF-8 line, one string each, so that table columns can be cut by
// the positions a terminal shows them at.
std::vector<std::string> characters(const std::string& line) {
    std::vector<std::string> chars;
    for (char c : line) {
        // A byte of the form 10xxxxxx is a UTF-8 continuation byte and joins the character before
        // it, so "Emissão" takes seven positions, not eight. A continuation byte at the very start
        // becomes an entry of its own.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !chars.empty()) {
            chars.back() += c;
        } else {
            chars.emplace_back(1, c);
        }
    }
    return chars;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each line break ends a line, and nothing is added after the last one; start reaches
    // text.size() only when the text ends with a break, so trailing text without one is flagged
    // and not returned. For example, "a\n\nb\n" gives {"a", "", "b"}.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "output does not end with a line break";
    return lines;
}

// Cuts a table line at the columns where the header's names start.
std::vector<std::string> tableCells(const std::string& line, const std::vector<size_t>& starts) {
    const std::vector<std::string> chars = characters(line);
    std::vector<std::string> cells;
    for (size_t c = 0; c < starts.size(); ++c) {
        // Cell c runs from starts[c] to the next start, and the last one runs to the end of the
        // line; a line shorter than a start gives an empty cell. With starts {0, 5}, the line "ab
        // 12 " gives {"ab", "12"}.
        const size_t end = c + 1 < starts.size() ? starts[c + 1] : chars.size();
        std::string cell;
        for (size_t i = starts[c]; i < std::min(end, chars.size()); ++i) {
            cell += chars[i];
        }
        // Only trailing spaces go. For an all-space cell find_last_not_of returns npos, and npos +
        // 1 wraps to 0, giving the empty string that expectPlainCell expects for null.
        cells.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
    }
    return cells;
}

// One listing run: the period kind passed as --kind and whether --lines is given. columns() and
// rowsOf() pick the matching header and reference rows, so every test loops over the cases the
// same way.
struct ListCase {
    const char* kind;
    bool lines;

    const std::vector<std::string>& columns() const { return lines ? kLineColumns : kOrderColumns; }
    const std::vector<erpdb_test::Row>& rowsOf(const OrderLists& lists) const {
        return lines ? lists.lines : lists.orders;
    }
    std::string name() const { return std::string(kind) + (lines ? " lines" : " orders"); }
};

// Both kinds, each listed as orders and as lines; the table test takes only the first and the last
// of these.
constexpr ListCase kListCases[] = {{"F", false}, {"F", true}, {"E", false}, {"E", true}};

TEST(OrdersListingTest, CsvCarriesTheColumnsByNameAndEveryRowOfTheQuery) {
    bool sawNull = false;
    bool sawThousands = false;
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name());
        OrderRequest request;
        request.kind = c.kind;
        // Read anew for each case, so the in-process query and the --kind of the run always change
        // together.
        const auto expected = c.rowsOf(readOrderLists(request));
        // With no reference rows, the comparison below would pass without checking any cell.
        ASSERT_FALSE(expected.empty());
        const ErpctlRun run = runErpctl(withOptions(request.arguments(), c.lines, "csv"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Table csv = parseCsv(run.out);
        // One header row plus one row per reference row. Rows are paired by position, so the
        // command must keep the query's row order.
        ASSERT_EQ(csv.size(), expected.size() + 1);
        EXPECT_EQ(csv[0], c.columns());
        for (size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(csv[r + 1].size(), c.columns().size()) << "row " << r;
            for (size_t col = 0; col < c.columns().size(); ++col) {
                const core::Variant& value = expected[r].at(c.columns()[col]);
                sawNull = sawNull || value.isNull();
                // A value of 1000 or more would show any grouping: 1,000 breaks the cell count,
                // and 1.000 reads back as 1.
                sawThousands = sawThousands || (value.asFloat() && *value.asFloat() >= 1000);
                expectPlainCell(csv[r + 1][col], value,
                                "row " + std::to_string(r) + " " + c.columns()[col]);
            }
        }
    }
    // Without them the demo data would not show nulls or digit grouping going wrong.
    EXPECT_TRUE(sawNull);
    EXPECT_TRUE(sawThousands);
}

TEST(OrdersListingTest, JsonCarriesTheColumnsByNameAndEveryRowOfTheQuery) {
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name());
        OrderRequest request;
        request.kind = c.kind;
        const auto expected = c.rowsOf(readOrderLists(request));
        const ErpctlRun run = runErpctl(withOptions(request.arguments(), c.lines, "json"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // ordered_json keeps the keys in the order the output gives them, so the keys check tests
        // column order; plain nlohmann::json would sort them.
        const auto json = nlohmann::ordered_json::parse(run.out);
        ASSERT_TRUE(json.is_array());
        ASSERT_EQ(json.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r) {
            std::vector<std::string> keys;
            for (const auto& item : json[r].items()) {
                keys.push_back(item.key());
            }
            ASSERT_EQ(keys, c.columns()) << "row " << r;
            for (const std::string& column : c.columns()) {
                const core::Variant& value = expected[r].at(column);
                const auto& cell = json[r][column];
                const std::string where = "row " + std::to_string(r) + " " + column;
                // A null must be JSON null, not an empty string; a date the sortable text; a
                // number a JSON number, not quoted text, compared exactly.
                if (value.isNull()) {
                    EXPECT_TRUE(cell.is_null()) << where;
                } else if (const auto* date = value.asDateTime()) {
                    EXPECT_EQ(cell, date->toSortable()) << where;
                } else if (const auto* number = value.asFloat()) {
                    ASSERT_TRUE(cell.is_number()) << where << ": " << cell.dump();
                    EXPECT_EQ(cell.get<double>(), *number) << where;
                } else {
                    EXPECT_EQ(cell, *value.asText()) << where;
                }
            }
        }
    }
}

TEST(OrdersListingTest, TableShowsEveryRowInAlignedColumns) {
    // Only the F orders and the E lines, which still covers both column sets.
    for (const ListCase& c : {kListCases[0], kListCases[3]}) {
        SCOPED_TRACE(c.name());
        OrderRequest request;
        request.kind = c.kind;
        const auto expected = c.rowsOf(readOrderLists(request));
        const ErpctlRun run = runErpctl(withOptions(request.arguments(), c.lines, "table"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = splitLines(run.out);
        ASSERT_EQ(lines.size(), expected.size() + 1);
        std::vector<size_t> starts;
        const std::vector<std::string> header = characters(lines[0]);
        for (size_t i = 0; i < header.size(); ++i) {
            // A column starts at a non-space character that begins the line or follows a space.
            // Header names therefore must hold no spaces and be separated by at least one, or the
            // count of starts would not match.
            if (header[i] != " " && (i == 0 || header[i - 1] == " ")) {
                starts.push_back(i);
            }
        }
        ASSERT_EQ(starts.size(), c.columns().size());
        EXPECT_EQ(tableCells(lines[0], starts), c.columns());
        for (size_t r = 0; r < expected.size(); ++r) {
            // Rows are cut at the header's positions and leading spaces are kept. Each value must
            // therefore start under its column name; a right-aligned number would fail the number
            // pattern.
            const auto cells = tableCells(lines[r + 1], starts);
            for (size_t col = 0; col < c.columns().size(); ++col) {
                expectPlainCell(cells[col], expected[r].at(c.columns()[col]),
                                "row " + std::to_string(r) + " " + c.columns()[col]);
            }
        }
    }
}

TEST(OrdersListingTest, AClientFilterListsOnlyThatClientsOrdersAndLines) {
    OrderRequest request;
    request.kind = "E";
    const OrderLists all = readOrderLists(request);
    ASSERT_FALSE(all.orders.empty());
    // Takes the first order's client, so the filter is sure to match something; the size check
    // below makes sure it also leaves something out.
    request.client = *all.orders.front().at("CODIGO_CLIENTE").asFloat();
    const OrderLists expected = readOrderLists(request);
    ASSERT_LT(expected.orders.size(), all.orders.size());
    // Sequence numbers of that client's orders; every line printed with --lines must belong to one
    // of them.
    std::set<double> orderKeys;
    for (const auto& row : expected.orders) {
        orderKeys.insert(*row.at("SEQUENCIAL_PEDIDO").asFloat());
    }

    const ErpctlRun orders = runErpctl(withOptions(request.arguments(), false, "json"));
    ASSERT_EQ(orders.exitCode, 0) << orders.err;
    const auto orderJson = nlohmann::json::parse(orders.out);
    EXPECT_EQ(orderJson.size(), expected.orders.size());
    for (const auto& row : orderJson) {
        EXPECT_EQ(row["CODIGO_CLIENTE"].get<double>(), request.client);
    }
    const ErpctlRun lines = runErpctl(withOptions(request.arguments(), true, "json"));
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    const auto lineJson = nlohmann::json::parse(lines.out);
    EXPECT_EQ(lineJson.size(), expected.lines.size());
    // Without lines, the membership loop below would check nothing.
    EXPECT_FALSE(lineJson.empty());
    for (const auto& row : lineJson) {
        EXPECT_TRUE(orderKeys.count(row["SEQUENCIAL_PEDIDO"].get<double>())) << row.dump();
    }
}

TEST(OrdersListingTest, AFirstDayAfterTheLastGivesEmptyLists) {
    OrderRequest request;
    // The first day lies after the last, so no day falls in the period.
    request.from = core::DateTime::fromDate(2026, 11, 30);
    request.to = core::DateTime::fromDate(2026, 11, 1);
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name());
        request.kind = c.kind;
        const ErpctlRun csv = runErpctl(withOptions(request.arguments(), c.lines, "csv"));
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        // An empty list still prints the CSV header row, and JSON prints an empty array rather
        // than nothing.
        EXPECT_EQ(parseCsv(csv.out), Table{c.columns()});
        const ErpctlRun json = runErpctl(withOptions(request.arguments(), c.lines, "json"));
        ASSERT_EQ(json.exitCode, 0) << json.err;
        EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::array());
    }
}

// Order 1001 totals 459 + 508.725 rounded half away from zero: 967.73, which doubles would
// write as 967.72 or 967.7299999999999.
TEST(OrdersListingTest, NumbersAreWrittenAsTheShortestDecimalOfTheirValue) {
    OrderRequest request;
    const ErpctlRun csv = runErpctl(withOptions(request.arguments(), false, "csv"));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const Table rows = parseCsv(csv.out);
    // Looks a column up by its header name, so this test does not depend on where VALOR_TOTAL or
    // NUMERO_PEDIDO sit.
    const auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(rows[0].begin(), rows[0].end(), name) -
                                   rows[0].begin());
    };
    // The header row is searched too; its cell holds the column name, so it never matches "1001".
    const auto order = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row[column("NUMERO_PEDIDO")] == "1001";
    });
    ASSERT_NE(order, rows.end());
    EXPECT_EQ((*order)[column("VALOR_TOTAL")], "967.73");

    const ErpctlRun json = runErpctl(withOptions(request.arguments(), false, "json"));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The JSON is searched as raw text, so the exact digits count, along with the space after the
    // colon and a following key.
    EXPECT_NE(json.out.find("\"VALOR_TOTAL\": 967.73,"), std::string::npos);
    const ErpctlRun lines = runErpctl(withOptions(request.arguments(), true, "table"));
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    // In the lines table the item total must stand as a whole cell between spaces.
    EXPECT_NE(lines.out.find(" 508.73 "), std::string::npos);

    // 12.75 × 39.9 is 508.725; the database's own round to two places must print 508.73, the same
    // figure the listing shows for the line.
    const ErpctlRun sql =
        runErpctl({"sql", "--db", erpdb_test::smallDemoFolder().string(), "--user", "DEMO",
                   "select round(12.75*39.9,2) valor from dual"});
    ASSERT_EQ(sql.exitCode, 0) << sql.err;
    EXPECT_EQ(sql.out, "VALOR\n508.73\n");
}

// A typist's name with bytes that are not UTF-8, as another program may have written it: the
// JSON stays whole and valid, the bad bytes become U+FFFD, every other order is as ever.
TEST(OrdersListingTest, ATextThatIsNotUtf8StillGivesTheWholeJson) {
    const OrderRequest request;
    const auto expected = readOrderLists(request).orders;
    ASSERT_GT(expected.size(), 1u);
    // The first order's sequence number picks the row to change in a scratch copy, so the shared
    // demo folder stays as it is.
    const double order = *expected[0].at("SEQUENCIAL_PEDIDO").asFloat();
    erpdb_test::ScratchDemoFolder demo;
    erpdb_test::runOnSchemaFile(demo.path(), "VORTA_VEN",
                                "UPDATE PEDIDO SET USUARIO_DIGITACAO = CAST(X'4AFF6FC3' AS TEXT) "
                                "WHERE SEQUENCIAL_PEDIDO = " +
                                    core::formatGeneral(order));
    std::vector<std::string> args = withOptions(request.arguments(), false, "json");
    args.at(2) = demo.path().string();  // the value of --db

    const ErpctlRun run = runErpctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // Rows are paired with the untouched reference by position; the changed one is found by its
    // sequence number.
    ASSERT_EQ(json.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) {
        const auto& typist = json[r]["USUARIO_DIGITACAO"];
        if (json[r]["SEQUENCIAL_PEDIDO"].get<double>() == order) {
            EXPECT_EQ(typist, "J\uFFFDo\uFFFD");
        } else if (const auto* text = expected[r].at("USUARIO_DIGITACAO").asText()) {
            EXPECT_EQ(typist, *text) << "row " << r;
        } else {
            EXPECT_TRUE(typist.is_null()) << "row " << r;
        }
    }
}

// The error must reach stderr with a non-zero exit and nothing on stdout, so a failing expression
// is not shown as an empty result.
TEST(OrdersListingTest, DivisionByZeroIsAnErrorNotAnEmptyCell) {
    const ErpctlRun sql = runErpctl({"sql", "--db", erpdb_test::smallDemoFolder().string(),
                                     "--user", "DEMO", "select 1/0 from dual"});
    EXPECT_NE(sql.exitCode, 0);
    EXPECT_NE(sql.err.find("ORA-01476: divisor is equal to zero"), std::string::npos) << sql.err;
    EXPECT_EQ(sql.out, "");
}

}  // namespace
}  // namespace erpctl_test
