/*
 * Creates, on a PostgreSQL server, SQL functions under the "ORACLE" schema that behave like
 * Oracle's number, padding, search, month, truncation and rounding built-ins, and raise Oracle's
 * ORA- messages where Oracle would fail. The whole set is one script constant, which the single
 * entry point hands to the connection in one call. Several functions call others of the same
 * schema, so both the order of statements and what the schema already holds matter. Empty text
 * results are turned into NULL, as Oracle treats the empty string. POWER with a negative whole
 * exponent divides 1 by the positive power, so POWER(2, -2) becomes DIVIDE(1, 4).
 */
#include "platform/db/oracle/postgres_builtins.h"

#include "platform/db/postgres/pg_connection.h"

namespace db::oracle {
namespace {

// PAD_WIDTH truncates, so LPAD('ab', 4.9, '*') pads to 4 and gives '**ab'; a width above 32767
// becomes NULL, and so does the result. INSTR with a negative start walks leftwards:
// INSTR('banana', 'an', -1) tries positions 6 and 5, then returns 4. A start of 0 gives 0, and an
// occurrence below 1 raises ORA-01428. MONTHS_BETWEEN divides the leftover days and time by
// 2678400 seconds, a 31-day month, so 15 March against 10 February gives 1 + 5/31. TRUNC with 'CC'
// maps 2023 to 1 January 2001.
constexpr const char* kBuiltinsSql = R"sql(
-- Numbers ---------------------------------------------------------------------------------------

CREATE FUNCTION "ORACLE"."FLOOR"(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT floor(n)';
CREATE FUNCTION "ORACLE"."CEIL"(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ceil(n)';
CREATE FUNCTION "ORACLE"."SIGN"(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT sign(n)';
-- A whole exponent is exact; a negative base takes no other.
CREATE FUNCTION "ORACLE"."POWER"(m numeric, n numeric) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF m < 0 AND n <> trunc(n) THEN
        RAISE EXCEPTION 'ORA-01428: argument is out of range';
    END IF;
    IF n = trunc(n) AND n < 0 THEN
        RETURN "ORACLE"."DIVIDE"(1, power(m, -n));
    END IF;
    RETURN trim_scale(power(m, n));
END $$;

-- Text ------------------------------------------------------------------------------------------

-- A width of LPAD and RPAD: Oracle drops the decimals, and no text is longer than 32767.
CREATE FUNCTION "ORACLE"."PAD_WIDTH"(width numeric) RETURNS integer
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT CASE WHEN trunc(width) <= 32767 THEN trunc(width)::integer END';
CREATE FUNCTION "ORACLE"."LPAD"(t text, width numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$SELECT nullif(lpad(t, "ORACLE"."PAD_WIDTH"(width), fill), '')$$;
CREATE FUNCTION "ORACLE"."RPAD"(t text, width numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$SELECT nullif(rpad(t, "ORACLE"."PAD_WIDTH"(width), fill), '')$$;
CREATE FUNCTION "ORACLE"."LPAD"(n numeric, width numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."LPAD"("ORACLE"."NUMBER_TEXT"(n), width, fill)';
CREATE FUNCTION "ORACLE"."RPAD"(n numeric, width numeric, fill text DEFAULT ' ') RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."RPAD"("ORACLE"."NUMBER_TEXT"(n), width, fill)';
CREATE FUNCTION "ORACLE"."INITCAP"(t text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT initcap(t)';
CREATE FUNCTION "ORACLE"."TRANSLATE"(t text, from_chars text, to_chars text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$SELECT nullif(translate(t, from_chars, to_chars), '')$$;
-- The occurrence-th match on from `start`, or backwards from the end for a negative start.
CREATE FUNCTION "ORACLE"."INSTR"(t text, part text, start numeric, occurrence numeric DEFAULT 1)
    RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    len integer := char_length(t);
    plen integer := char_length(part);
    s integer := trunc(start)::integer;
    nth integer := trunc(occurrence)::integer;
    found integer := 0;
    i integer;
BEGIN
    IF nth < 1 THEN
        RAISE EXCEPTION 'ORA-01428: argument is out of range';
    END IF;
    IF s = 0 THEN
        RETURN 0;
    END IF;
    i := CASE WHEN s > 0 THEN s ELSE len + s + 1 END;
    WHILE i >= 1 AND i <= len LOOP
        IF substr(t, i, plen) = part AND i + plen - 1 <= len THEN
            found := found + 1;
            IF found = nth THEN
                RETURN i;
            END IF;
        END IF;
        i := i + CASE WHEN s > 0 THEN 1 ELSE -1 END;
    END LOOP;
    RETURN 0;
END $$;
CREATE FUNCTION "ORACLE"."INSTR"(n numeric, part text, start numeric DEFAULT 1,
                                 occurrence numeric DEFAULT 1) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."INSTR"("ORACLE"."NUMBER_TEXT"(n), part, start, occurrence)';

-- Months ----------------------------------------------------------------------------------------

CREATE FUNCTION "ORACLE"."LAST_DAY"(t timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT date_trunc('month', t) + interval '1 month' - interval '1 day' + (t - date_trunc('day', t))
$$;
-- The server's month arithmetic already ends in a shorter month's last day; the last day of a
-- month goes to the last day of the later one.
CREATE FUNCTION "ORACLE"."ADD_MONTHS"(t timestamp, months numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN date_trunc('day', t) = date_trunc('day', "ORACLE"."LAST_DAY"(t))
                THEN "ORACLE"."LAST_DAY"(t + trunc(months)::integer * interval '1 month')
                ELSE t + trunc(months)::integer * interval '1 month' END
$$;
CREATE FUNCTION "ORACLE"."MONTHS_BETWEEN"(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN extract(day FROM a) = extract(day FROM b)
                  OR (date_trunc('day', a) = date_trunc('day', "ORACLE"."LAST_DAY"(a))
                      AND date_trunc('day', b) = date_trunc('day', "ORACLE"."LAST_DAY"(b)))
                THEN months
                ELSE months + "ORACLE"."DIVIDE"(
                    (extract(day FROM a) - extract(day FROM b)) * 86400
                    + extract(epoch FROM (a - date_trunc('day', a)))
                    - extract(epoch FROM (b - date_trunc('day', b))), 2678400) END
      FROM (SELECT ((extract(year FROM a) - extract(year FROM b)) * 12
                    + extract(month FROM a) - extract(month FROM b))::numeric AS months) AS m
$$;

-- The start of a format's unit; weeks from Sunday, as in Brazil.
CREATE FUNCTION "ORACLE"."TRUNC"(t timestamp, format text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    f text := upper(replace(format, ' ', ''));
    y integer := extract(year FROM t)::integer;
    day_start timestamp := date_trunc('day', t);
BEGIN
    CASE
        WHEN f IN ('CC', 'SCC') THEN RETURN make_timestamp((y - 1) / 100 * 100 + 1, 1, 1, 0, 0, 0);
        WHEN f IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN
            RETURN date_trunc('year', t);
        WHEN f = 'Q' THEN RETURN date_trunc('quarter', t);
        WHEN f IN ('MONTH', 'MON', 'MM', 'RM') THEN RETURN date_trunc('month', t);
        WHEN f = 'WW' THEN
            RETURN date_trunc('year', t) + ((extract(doy FROM t)::integer - 1) / 7 * 7) * interval '1 day';
        WHEN f = 'W' THEN
            RETURN date_trunc('month', t) + ((extract(day FROM t)::integer - 1) / 7 * 7) * interval '1 day';
        WHEN f = 'IW' THEN RETURN date_trunc('week', t);
        WHEN f IN ('DAY', 'DY', 'D') THEN
            RETURN day_start - extract(dow FROM t)::integer * interval '1 day';
        WHEN f IN ('DDD', 'DD', 'J') THEN RETURN day_start;
        WHEN f IN ('HH', 'HH12', 'HH24') THEN RETURN date_trunc('hour', t);
        WHEN f = 'MI' THEN RETURN date_trunc('minute', t);
        ELSE RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END CASE;
END $$;

-- Rounds up from the middle of the unit: the year ending in 50, July, the 16th day of a
-- quarter's second month, the 16th of a month, noon, half past, 30 seconds.
CREATE FUNCTION "ORACLE"."ROUND"(t timestamp, format text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    f text := upper(replace(format, ' ', ''));
    start timestamp := "ORACLE"."TRUNC"(t, format);
    y integer := extract(year FROM t)::integer;
    m integer := extract(month FROM t)::integer;
    d integer := extract(day FROM t)::integer;
BEGIN
    CASE
        WHEN f IN ('CC', 'SCC') THEN
            RETURN CASE WHEN y % 100 >= 50 THEN start + interval '100 years' ELSE start END;
        WHEN f IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN
            RETURN CASE WHEN m >= 7 THEN start + interval '1 year' ELSE start END;
        WHEN f = 'Q' THEN
            RETURN CASE WHEN (m - 1) % 3 = 2 OR ((m - 1) % 3 = 1 AND d >= 16)
                        THEN start + interval '3 months' ELSE start END;
        WHEN f IN ('MONTH', 'MON', 'MM', 'RM') THEN
            RETURN CASE WHEN d >= 16 THEN start + interval '1 month' ELSE start END;
        WHEN f IN ('DDD', 'DD', 'J') THEN
            RETURN CASE WHEN extract(hour FROM t) >= 12 THEN start + interval '1 day' ELSE start END;
        WHEN f IN ('HH', 'HH12', 'HH24') THEN
            RETURN CASE WHEN extract(minute FROM t) >= 30 THEN start + interval '1 hour' ELSE start END;
        WHEN f = 'MI' THEN
            RETURN CASE WHEN extract(second FROM t) >= 30 THEN start + interval '1 minute' ELSE start END;
        ELSE RAISE EXCEPTION 'ORA-01899: bad precision specifier';
    END CASE;
END $$;
)sql";

}  // namespace

// Expects the "ORACLE" schema to exist already, together with "DIVIDE" and "NUMBER_TEXT".
// MONTHS_BETWEEN and the numeric LPAD, RPAD and INSTR call these. With the default
// check_function_bodies, PostgreSQL resolves the calls in LANGUAGE sql bodies when the function is
// created. A plpgsql body such as POWER's resolves its calls only when run. The statements are
// plain CREATE FUNCTION, so a second call on the same database fails at the first function that
// already exists.
void installPostgresBuiltins(postgres::PgConnection& connection) {
    // The order of statements inside the script matters. PAD_WIDTH comes before the LPAD and RPAD
    // that call it. The text LPAD, RPAD and INSTR come before their numeric overloads. LAST_DAY
    // comes before ADD_MONTHS and MONTHS_BETWEEN. In ADD_MONTHS, a month's last day stays a last
    // day: 28 February 2023 plus one month gives LAST_DAY of 28 March, which is 31 March. By
    // contrast, the server cuts 31 January plus one month to 28 February. ROUND to 'Q' moves 16
    // May to 1 July but 15 May to 1 April.
    connection.runScript(kBuiltinsSql);
}

}  // namespace db::oracle
