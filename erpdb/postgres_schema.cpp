/*
 * Builds the SQL text that creates the ERP's database on a PostgreSQL server. tablesSql turns the
 * schema, table and index lists of erp_tables.h into CREATE statements, and postgresSchemaSql
 * appends a fixed script of routines and a trigger. postgresGrantsSql is a separate script for the
 * application role. Its grants cover only the tables and functions that exist when it runs, so it
 * runs after the schema and the views. Names are double-quoted throughout so the server keeps
 * their upper case.
 */
#include "erpdb/postgres_schema.h"

#include "erpdb/erp_tables.h"

namespace erpdb {
namespace {

// Wraps the name in double quotes so the server does not fold it to lower case.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Oracle's types as the server has them: NUMBER exact, DATE with its time to the second.
std::string serverType(const std::string& oracleType) {
    // For example, "NUMBER" becomes numeric, and "VARCHAR2(40)" keeps its "(40)" and becomes
    // varchar(40).
    if (oracleType == "NUMBER")
        return "numeric";
    if (oracleType == "INTEGER")
        return "numeric(38)";
    if (oracleType == "DATE")
        return "timestamp(0)";
    if (oracleType == "CLOB")
        return "text";
    // rfind from position 0 only tests whether the type starts with VARCHAR2.
    if (oracleType.rfind("VARCHAR2", 0) == 0)
        return "varchar" + oracleType.substr(8);
    // Every type not matched above is taken as CHAR(n): dropping four characters of "CHAR(3)"
    // leaves "(3)", which gives char(3).
    return "char" + oracleType.substr(4);  // CHAR(n)
}

// A folded key is computed by the dialect's UPPER and LOWER, as the translation of
// UPPER(column) LIKE 'start%' compares it; byte order (text_pattern_ops) lets the planner
// serve the LIKE's fixed start from it whatever the database's collation.
std::string indexKey(const std::string& column, Folding folding) {
    // With Upper, the column "NOME" gives ("ORACLE"."UPPER"("NOME")) text_pattern_ops; with None,
    // the quoted column is used as it is.
    switch (folding) {
        case Folding::Upper:
            return "(\"ORACLE\".\"UPPER\"(" + column + ")) text_pattern_ops";
        case Folding::Lower:
            return "(\"ORACLE\".\"LOWER\"(" + column + ")) text_pattern_ops";
        case Folding::None:
            break;
    }
    return column;
}

// Schemas come first, then tables, then indexes, because each statement needs the object the one
// before makes.
std::string tablesSql() {
    std::string sql;
    for (const std::string& schema : erpSchemaNames())
        sql += "CREATE SCHEMA " + quoted(schema) + ";\n";
    for (const TableDef& table : erpTables()) {
        sql += "CREATE TABLE " + quoted(table.schema) + "." + quoted(table.name) + " (";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const ColumnDef& c = table.columns[i];
            // The separator is empty before the first column, so no comma leads the list.
            sql += (i ? ", " : "") + quoted(c.name) + " " + serverType(c.type) +
                   (c.notNull ? " NOT NULL" : "");
        }
        // A table with no primary-key columns gets no PRIMARY KEY clause.
        if (!table.primaryKey.empty()) {
            sql += ", PRIMARY KEY (";
            for (size_t i = 0; i < table.primaryKey.size(); ++i)
                sql += (i ? ", " : "") + quoted(table.primaryKey[i]);
            sql += ")";
        }
        sql += ");\n";
    }
    for (const IndexDef& index : erpIndexes()) {
        sql += "CREATE INDEX " + quoted(index.name) + " ON " + quoted(index.schema) + "." +
               quoted(index.table) + " (";
        for (size_t i = 0; i < index.columns.size(); ++i)
            sql += (i ? ", " : "") + indexKey(quoted(index.columns[i]), index.folding);
        sql += ")";
        // Carried columns are stored in the index without being part of its key. The first one
        // opens " INCLUDE (" and the rest follow after commas, so carried {A, B} gives INCLUDE
        // ("A", "B").
        for (size_t i = 0; i < index.carried.size(); ++i)
            sql += (i ? ", " : " INCLUDE (") + quoted(index.carried[i]);
        // The extra parenthesis closes the INCLUDE list only when one was opened.
        sql += index.carried.empty() ? ";\n" : ");\n";
    }
    return sql;
}

// The server routines, each doing what its namesake in the folder's catalogue does
// (server_catalogue.cpp). Package variables are the Oracle dialect's package state.
constexpr const char* kRoutinesSql = R"sql(
CREATE FUNCTION "VORTA"."SET_NLS_PARAMETERS"() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM "ORACLE"."SET_PACKAGE_STATE"('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE');
    PERFORM "ORACLE"."SET_PACKAGE_STATE"('NLS_TERRITORY', 'BRAZIL');
    PERFORM "ORACLE"."SET_PACKAGE_STATE"('NLS_NUMERIC_CHARACTERS', ',.');
    PERFORM "ORACLE"."SET_PACKAGE_STATE"('NLS_DATE_FORMAT', 'DD/MM/RR');
END $$;

CREATE FUNCTION "VORTA"."PKG_VORTA.SET_EMPRESA"("P_CODIGO_EMPRESA" numeric) RETURNS void
    LANGUAGE sql AS $$
    SELECT "ORACLE"."SET_PACKAGE_STATE"('VORTA.PKG_VORTA.EMPRESA',
                                       "ORACLE"."NUMBER_TEXT"("P_CODIGO_EMPRESA"))
$$;

CREATE FUNCTION "VORTA"."PKG_VORTA.GET_EMPRESA"() RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT "ORACLE"."PACKAGE_STATE"('VORTA.PKG_VORTA.EMPRESA')::numeric
$$;

-- Known errors are found by the first Oracle code in the message.
CREATE FUNCTION "VORTA"."PKG_ERRO.MENSAGEM_ERRO"("P_MENSAGEM" text) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT m."MENSAGEM" FROM "VORTA"."MENSAGEM_ERRO" m
                      WHERE m."CODIGO" = substr("P_MENSAGEM", strpos("P_MENSAGEM", 'ORA-'), 9)
                        AND strpos("P_MENSAGEM", 'ORA-') > 0), "P_MENSAGEM")
$$;

-- The inconsistencies the accounting check found in this session, until recorded or cleared.
CREATE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"() RETURNS jsonb
    LANGUAGE sql STABLE AS $$
    SELECT coalesce("ORACLE"."PACKAGE_STATE"('VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES'),
                    '[]')::jsonb
$$;

CREATE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"() RETURNS void
    LANGUAGE sql AS $$
    INSERT INTO "VORTA_FIS"."INCONSISTENCIA_CONTABILIZACAO"
        ("CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO")
    SELECT p."CODIGO_EMPRESA", p."DATA", p."CHAVE", p."ESPECIE", p."DOCUMENTO",
           p."DESCRICAO_ERRO"
      FROM jsonb_to_recordset("VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"())
           AS p("CODIGO_EMPRESA" numeric, "DATA" timestamp(0), "CHAVE" numeric,
                "ESPECIE" varchar, "DOCUMENTO" varchar, "DESCRICAO_ERRO" varchar)
$$;

CREATE FUNCTION "VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"() RETURNS void
    LANGUAGE sql AS $$
    SELECT "ORACLE"."SET_PACKAGE_STATE"('VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES', NULL)
$$;

-- Online accounting: an entry on an account missing from the chart is kept as a pending
-- inconsistency and the change fails with the CTB_ONLINE marker. The pending list is package
-- state, so it outlives the failed statement.
CREATE FUNCTION "VORTA_FIS"."LANCAMENTO_CONTABIL_CTB_ONLINE"() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM "VORTA_FIS"."PLANO_CONTA" p
                    WHERE p."CODIGO_EMPRESA" = NEW."CODIGO_EMPRESA" AND p."CONTA" = NEW."CONTA")
    THEN
        PERFORM "ORACLE"."SET_PACKAGE_STATE"(
            'VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES',
            ("VORTA_FIS"."PKG_INCONSISTENCIA_CONTABIL.PENDENTES"() || jsonb_build_array(
                jsonb_build_object(
                    'CODIGO_EMPRESA', NEW."CODIGO_EMPRESA", 'DATA', NEW."DATA",
                    'CHAVE', NEW."SEQUENCIAL_LANCAMENTO", 'ESPECIE', NEW."ESPECIE",
                    'DOCUMENTO', NEW."DOCUMENTO",
                    'DESCRICAO_ERRO', 'Conta contábil ' || coalesce(NEW."CONTA", '(vazia)')
                        || ' não cadastrada no plano de contas da empresa '
                        || "ORACLE"."NUMBER_TEXT"(NEW."CODIGO_EMPRESA"))))::text);
        RAISE EXCEPTION 'ORA-20900: CTB_ONLINE - Existem inconsistências na contabilização on-line';
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER "LANCAMENTO_CONTABIL_CTB_ONLINE" BEFORE INSERT
    ON "VORTA_FIS"."LANCAMENTO_CONTABIL" FOR EACH ROW
    EXECUTE FUNCTION "VORTA_FIS"."LANCAMENTO_CONTABIL_CTB_ONLINE"();

-- The value of an order line: the quantity that counts (weight for lines sold by weight,
-- shipped quantity once shipped, kilos for unit lines of products weighed in KG) times the unit
-- price, converted by the rate when the company is abroad, rounded. Written as one expression,
-- so the planner writes it into the calling statement.
CREATE FUNCTION "VORTA_VEN"."PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL"(
    "P_EXPEDIDO" text, "P_TIPO_UNIDADE_MEDIDA" text, "P_QUANTIDADE_PESO" numeric,
    "P_VALOR_UNITARIO" numeric, "P_QUANTIDADE_EXPEDIDO" numeric, "P_QUANTIDADE" numeric,
    "P_PESO_MEDIO_ESTOQUE" numeric, "P_CODIGO_UNIDADE_PESO" text,
    "P_CODIGO_UNIDADE_MEDIDA" text, "P_PESO_LIQUIDO" numeric, "P_CODIGO_PAIS" numeric,
    "P_COTACAO" numeric, "P_MOEDA" text, "P_CASAS_DECIMAIS" numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT round(
        (CASE WHEN "P_TIPO_UNIDADE_MEDIDA" = 'P' THEN coalesce("P_QUANTIDADE_PESO", "P_QUANTIDADE")
              WHEN coalesce("P_CODIGO_UNIDADE_PESO", "P_CODIGO_UNIDADE_MEDIDA") = 'KG'
              THEN (CASE "P_EXPEDIDO" WHEN 'S' THEN "P_QUANTIDADE_EXPEDIDO"
                                      ELSE "P_QUANTIDADE" END)
                   * coalesce("P_PESO_MEDIO_ESTOQUE", "P_PESO_LIQUIDO")
              ELSE (CASE "P_EXPEDIDO" WHEN 'S' THEN "P_QUANTIDADE_EXPEDIDO"
                                      ELSE "P_QUANTIDADE" END) END)
        * "P_VALOR_UNITARIO"
        * (CASE WHEN coalesce("P_CODIGO_PAIS", 1058) <> 1058 AND "P_MOEDA" IS NOT NULL
                     AND coalesce("P_COTACAO", 0) > 0 THEN "P_COTACAO" ELSE 1 END),
        trunc(coalesce("P_CASAS_DECIMAIS", 2))::integer)
$$;
)sql";

}  // namespace

// The tables come first because the routine script's trigger is created on
// "VORTA_FIS"."LANCAMENTO_CONTABIL". In that script, MENSAGEM_ERRO takes the 9 characters from the
// first 'ORA-' as the code, so 'x ORA-20900: y' looks up ORA-20900; with no match, or no 'ORA-',
// it returns the message as it came. CALCULAR_VALOR_TOTAL uses weight for lines of type 'P'. For a
// KG line not shipped, with quantity 10, average weight 2.5 and price 4, it gives 10 * 2.5 * 4 =
// 100, rounded to 2 places when no decimals are given.
std::string postgresSchemaSql() {
    return tablesSql() + kRoutinesSql;
}

// Run once the views exist: ALL TABLES covers the views present at that moment, and none made
// later.
std::string postgresGrantsSql(const std::string& role) {
    const std::string r = quoted(role);
    std::string sql;
    for (const std::string& schema : erpSchemaNames()) {
        const std::string s = quoted(schema);
        sql += "GRANT USAGE ON SCHEMA " + s + " TO " + r + ";\n";
        // Reading is granted on every table and view, but writing only on the three tables below.
        sql += "GRANT SELECT ON ALL TABLES IN SCHEMA " + s + " TO " + r + ";\n";
        // Functions are executable by PUBLIC when created, so this revoke makes the role the only
        // way to call them.
        sql += "REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA " + s + " FROM PUBLIC;\n";
        sql += "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA " + s + " TO " + r + ";\n";
    }
    // What the library writes: the host's session rows, and the accounting records.
    sql += "GRANT INSERT, DELETE ON \"VORTA\".\"VORTA_SESSION\" TO " + r + ";\n";
    sql +=
        "GRANT INSERT, DELETE ON \"VORTA_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" TO " + r + ";\n";
    // Only INSERT is granted on the entries, and each inserted row passes through the CTB_ONLINE
    // trigger.
    sql += "GRANT INSERT ON \"VORTA_FIS\".\"LANCAMENTO_CONTABIL\" TO " + r + ";\n";
    return sql;
}

}  // namespace erpdb
