/*
 * Unit tests for the string builders behind the search dialog: quoting of literals and
 * identifiers, the predicate for each operator, case folding of column and value, the statement
 * framed by WHERE and ORDER BY marker lines, and text-level sorting that flips direction. Each
 * test calls a free function and compares its exact string output, so spaces and trailing blanks
 * are part of every expectation.
 */
#include <gtest/gtest.h>

#include "platform/db/sql_lines.h"
#include "search/marked_statement.h"
#include "search/search_condition.h"
#include "search/sort_grid_by_column.h"
#include "search/sql_literal.h"

namespace search {
namespace {

using Items = std::vector<std::string>;

// Quotes are escaped only by doubling them. A backslash is no escape, so "a\\'" becomes 'a\'''.
// The NUL at byte 1 of the three-byte "A\0B" is dropped, which gives 'AB'. In identifiers, double
// quotes are doubled and non-ASCII letters are kept.
TEST(SqlLiteral, QuotesAreDoubledAndNulIsLeftOut) {
    EXPECT_EQ(sqlStringLiteral("O'HARA"), "'O''HARA'");
    EXPECT_EQ(sqlStringLiteral("''"), "''''''");
    EXPECT_EQ(sqlStringLiteral(std::string("A\0B", 3)), "'AB'");
    EXPECT_EQ(sqlStringLiteral("a\\'"), "'a\\'''");
    EXPECT_EQ(sqlQuotedIdentifier("Razão Social"), "\"Razão Social\"");
    EXPECT_EQ(sqlQuotedIdentifier("A\"B"), "\"A\"\"B\"");
}

struct PredicadoCase {
    const char* operador;
    const char* valor;
    const char* expected;
};

TEST(Predicado, EachOperatorGivesItsComparisonWithAStringLiteral) {
    // Every expected predicate ends in a space. The value is trimmed of blanks, tabs and CR/LF at
    // both ends, so " \t O'HARA \r\n" gives 'O''HARA%', while inner spaces stay as typed. The %
    // and _ in "50%_x" are not escaped, so they keep their LIKE wildcard meaning. An empty value
    // with Iniciado gives LIKE '%'.
    const PredicadoCase cases[] = {
        {"Contendo", "ABC", "LIKE '%ABC%' "},
        {"Iniciado", "ABC", "LIKE 'ABC%' "},
        {"Finalizado", "ABC", "LIKE '%ABC' "},
        {"=", "12", "= '12' "},
        {"<", "12", "< '12' "},
        {"<=", "12", "<= '12' "},
        {">", "12", "> '12' "},
        {">=", "12", ">= '12' "},
        {"<>", "12", "<> '12' "},
        {"Iniciado", "", "LIKE '%' "},
        {"Contendo", "", "LIKE '%%' "},
        {"Iniciado", " \t O'HARA \r\n", "LIKE 'O''HARA%' "},
        {"Contendo", "A B  C", "LIKE '%A B  C%' "},
        {"Contendo", "50%_x", "LIKE '%50%_x%' "},
    };
    for (const PredicadoCase& c : cases) {
        // The streamed operator and value label the failing case in the output.
        EXPECT_EQ(Predicado(c.operador, c.valor), c.expected) << c.operador << " " << c.valor;
    }
}

TEST(CaseFolding, OnlyUnaccentedLettersChangeInTheValue) {
    // Only unaccented letters change. Folding "ação x" to upper turns a, o and x into A, O and X
    // but leaves ç and ã, which gives "AçãO X". In Identico mode the value is kept and the column
    // is only quoted.
    const FoldedSearch upper = foldCase("Razão Social", "ação x", CaseMode::Maiusculas);
    EXPECT_EQ(upper.columnExpression, "UPPER(\"Razão Social\")");
    EXPECT_EQ(upper.value, "AçãO X");
    const FoldedSearch lower = foldCase("N", "AÇÃO X", CaseMode::Minusculas);
    EXPECT_EQ(lower.columnExpression, "LOWER(\"N\")");
    EXPECT_EQ(lower.value, "aÇÃo x");
    const FoldedSearch same = foldCase("N", "AçÃo", CaseMode::Identico);
    EXPECT_EQ(same.columnExpression, "\"N\"");
    EXPECT_EQ(same.value, "AçÃo");
}

TEST(MarkedStatement, MarkersAreFoundByTheirLastOccurrence) {
    db::SqlLines sql;
    // kPlainFrame wraps the statement in "SELECT * FROM (" … ")" and adds the WHERE and ORDER BY
    // marker lines after it.
    buildMarkedStatement(sql, kPlainFrame, "SELECT 1 A FROM DUAL");
    EXPECT_EQ(sql.items(), (Items{"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")",
                                  "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    // The marker is matched as a substring of an item, and the last match wins. At first that is
    // item 3. After a line holding the marker mid-text is added, it is item 5. With no match the
    // result is 0.
    EXPECT_EQ(lastItemContaining(sql, kWhereMarker), 3u);
    sql.add("x /* Clausula WHERE */ y");
    EXPECT_EQ(lastItemContaining(sql, kWhereMarker), 5u);
    EXPECT_EQ(lastItemContaining(sql, "/* nowhere */"), 0u);
}

TEST(MarkedStatement, SearchesAndTitleClicksKeepEachOther) {
    db::SqlLines sql;
    // Replacing the condition after setting an ordering keeps the ORDER BY line, and the reverse
    // also holds. Each replacement sits right after its own marker and takes the place of the one
    // before it. The ordering column is quoted with its inner quote doubled.
    buildMarkedStatement(sql, kAliasedFrame, "S");
    replaceSearchCondition(sql, "WHERE A");
    replaceOrdering(sql, "Nome");
    replaceSearchCondition(sql, "WHERE B");
    EXPECT_EQ(sql.items(), (Items{"SELECT T.*  FROM (", "S", ") T ", "/* Clausula WHERE */",
                                  "WHERE B", "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
    replaceOrdering(sql, "Có\"digo");
    EXPECT_EQ(sql.items(),
              (Items{"SELECT T.*  FROM (", "S", ") T ", "/* Clausula WHERE */", "WHERE B",
                     "/* Clausula ORDER BY */", "ORDER BY \"Có\"\"digo\""}));
}

struct SortCase {
    const char* text;
    const char* field;
    const char* expected;
};

TEST(SortedStatementText, SplitsAtWhereAndOrderByAndTogglesTheDirection) {
    // The trailing CR/LF is dropped. An existing WHERE clause is lower-cased and kept after an
    // extra space. An existing ORDER BY is discarded. The same field flips from ASC to DESC and
    // back, and a new field starts at ASC. In the last case, an ORDER BY on "A" with no direction
    // comment gives back the bare statement with no ordering at all.
    const SortCase cases[] = {
        {"select * from t\r\n", "A", "select * from t\r\n order by \"A\" ASC /* ORDER ASC */"},
        {"select * from t where x = 1\r\n", "A",
         "select * from t  where x = 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select * from t order by b\r\n", "A",
         "select * from t  order by \"A\" ASC /* ORDER ASC */"},
        {"select * from t WHERE x = 1 ORDER BY \"A\" ASC /* ORDER ASC */\r\n", "A",
         "select * from t  where x = 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select * from t where x = 1 order by \"A\" ASC /* ORDER ASC */\r\n", "A",
         "select * from t  where x = 1 order by \"A\" DESC /* ORDER DESC */"},
        {"select * from t where x = 1 order by \"A\" DESC /* ORDER DESC */\r\n", "A",
         "select * from t  where x = 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select * from t order by \"A\"\r\n", "A", "select * from t "},
    };
    for (const SortCase& c : cases) {
        EXPECT_EQ(sortedStatementText(c.text, c.field), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace search
