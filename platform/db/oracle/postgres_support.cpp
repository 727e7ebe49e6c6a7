/*
 * Sets up and checks the schema "ORACLE" on a PostgreSQL database so that translated Oracle SQL
 * can run there. It holds a script of functions, operators and tables that imitate Oracle's
 * division, conversions, text functions, package variables and password-enabled roles, followed by
 * the built-ins of postgres_builtins.h. installPostgresSupport builds these objects on a database
 * that lacks them, and requirePostgresSupport checks that the schema's SUPPORT_VERSION matches
 * postgresSupportVersion. Password roles use both sides: setRolePassword stores a role's salt and
 * salted hash, the server's ROLE_CHALLENGE gives a session that salt and a fresh challenge, and
 * roleChallengeAnswer computes the answer that SET_ROLE passes on to GRANT_ROLE.
 */
#include "platform/db/oracle/postgres_support.h"

#include "platform/db/database_error.h"
#include "platform/db/oracle/postgres_builtins.h"
#include "platform/db/oracle/sha256_hex.h"
#include "platform/db/postgres/pg_connection.h"

namespace db::oracle {
namespace {

// Each function follows the one of the embedded engine's dialect that has the same name
// (oracle_numbers.cpp, oracle_dates.cpp, oracle_functions.cpp), so that both engines give the
// same text and the same numbers.
constexpr const char* kSupportSql = R"sql(
CREATE SCHEMA "ORACLE";
GRANT USAGE ON SCHEMA "ORACLE" TO PUBLIC;

CREATE FUNCTION "ORACLE"."SUPPORT_VERSION"() RETURNS integer
    LANGUAGE sql IMMUTABLE AS 'SELECT 3';

CREATE TABLE "ORACLE"."DUAL" ("DUMMY" varchar(1));
INSERT INTO "ORACLE"."DUAL" VALUES ('X');
GRANT SELECT ON "ORACLE"."DUAL" TO PUBLIC;

-- Numbers -----------------------------------------------------------------------------------

-- A quotient rounded half away from zero to 38 significant digits, as Oracle's NUMBER keeps it.
CREATE FUNCTION "ORACLE"."DIVIDE_ROUNDED"(a numeric, b numeric) RETURNS numeric
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s integer;
    t numeric;
    len integer;
    unit numeric;
    q numeric;
BEGIN
    IF b = 0 THEN
        RETURN a / b;
    END IF;
    IF a = 0 THEN
        RETURN 0;
    END IF;
    -- Enough decimals for 39 digits at least: the digits beyond the 38th decide the rounding.
    s := 40 - (floor(log(abs(a))) - floor(log(abs(b))))::integer;
    LOOP
        t := div(abs(a) * ('1e' || s)::numeric, abs(b));
        len := length(t::text);
        EXIT WHEN len >= 39;
        s := s + 39 - len;
    END LOOP;
    unit := ('1e' || (len - 38))::numeric;
    q := div(t, unit);
    IF (t - q * unit) * 2 >= unit THEN
        q := q + 1;
    END IF;
    q := trim_scale(q * ('1e' || (len - 38 - s))::numeric);
    RETURN CASE WHEN (a < 0) <> (b < 0) THEN -q ELSE q END;
END $$;

-- Oracle's division: exact quotients as they are, the others to 38 digits. The planner writes
-- the body into the calling statement.
CREATE FUNCTION "ORACLE"."DIVIDE"(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
                WHEN (a / b) * b = a THEN a / b
                ELSE "ORACLE"."DIVIDE_ROUNDED"(a, b) END
$$;

CREATE FUNCTION "ORACLE"."MOD"(a numeric, b numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END
$$;

CREATE FUNCTION "ORACLE"."ROUND"(n numeric, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT round(n, trunc(places)::integer)';
CREATE FUNCTION "ORACLE"."TRUNC"(n numeric, places numeric DEFAULT 0) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT trunc(n, trunc(places)::integer)';
CREATE FUNCTION "ORACLE"."ROUND"(t timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT date_trunc('day', t + interval '12 hours')$$;
CREATE FUNCTION "ORACLE"."TRUNC"(t timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT date_trunc('day', t)$$;

-- The session's NLS_NUMERIC_CHARACTERS (its package state, below): the decimal mark, then the
-- group mark.
CREATE FUNCTION "ORACLE"."NUMERIC_CHARACTERS"() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS
    $$SELECT coalesce(nullif(current_setting('oracle_package.nls_numeric_characters', true), ''), '.,')$$;

-- Text read as a number with the session's decimal mark; a point is no decimal mark then.
CREATE FUNCTION "ORACLE"."TO_NUMBER"(t text) RETURNS numeric
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT (CASE WHEN t ~* '(nan|inf)' OR (mark <> '.' AND strpos(t, '.') > 0) THEN '#' || t
                 ELSE replace(t, mark, '.') END)::numeric
      FROM (SELECT left("ORACLE"."NUMERIC_CHARACTERS"(), 1) AS mark) AS session
$$;
CREATE FUNCTION "ORACLE"."TO_NUMBER"(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT n';

-- How Oracle writes a number without a model: no trailing zeros, no zero before the point,
-- an exponent beyond 40 digits.
CREATE FUNCTION "ORACLE"."NUMBER_TEXT"(n numeric) RETURNS text
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    t text := trim_scale(abs(n))::text;
    point integer := position('.' in t);
    digits text;
    exponent integer;
    count integer;
    whole integer;
    plain integer;
    sign text := CASE WHEN n < 0 THEN '-' ELSE '' END;
BEGIN
    IF n = 0 THEN
        RETURN '0';
    END IF;
    IF point > 0 THEN
        exponent := -(length(t) - point);
        digits := ltrim(replace(t, '.', ''), '0');
    ELSE
        digits := rtrim(t, '0');
        exponent := length(t) - length(digits);
    END IF;
    count := length(digits);
    whole := count + exponent;
    plain := CASE WHEN exponent >= 0 THEN whole ELSE greatest(count, -exponent) END;
    IF plain <= 40 THEN
        IF exponent >= 0 THEN
            RETURN sign || digits || repeat('0', exponent);
        ELSIF whole > 0 THEN
            RETURN sign || left(digits, whole) || '.' || substr(digits, whole + 1);
        END IF;
        RETURN sign || '.' || repeat('0', -whole) || digits;
    END IF;
    RETURN sign || left(digits, 1) || CASE WHEN count > 1 THEN '.' || substr(digits, 2) ELSE '' END
        || CASE WHEN whole - 1 < 0 THEN 'E-' ELSE 'E+' END || abs(whole - 1)::text;
END $$;

-- TO_CHAR(number, model) for models of 0, 9, "," "." "G" "D" and the prefix FM; G and D are the
-- marks of `marks` (decimal, then group), "," and "." stand as they are.
CREATE FUNCTION "ORACLE"."FORMAT_NUMBER"(value numeric, model text, marks text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    point text := '.';
    m text := model;
    fill boolean := false;
    width integer;
    integer_part text := '';
    fraction_part text := '';
    has_point boolean := false;
    c text;
    r numeric;
    negative boolean;
    whole text;
    fraction text;
    slots integer;
    zero_from integer;
    chars text[];
    digit_index integer;
    first_shown integer;
    result text;
    keep integer;
BEGIN
    IF upper(left(m, 2)) = 'FM' THEN
        fill := true;
        m := substr(m, 3);
    END IF;
    width := length(m);
    FOR i IN 1..width LOOP
        c := upper(substr(m, i, 1));
        IF c IN ('0', '9') THEN
            IF has_point THEN fraction_part := fraction_part || c;
            ELSE integer_part := integer_part || c; END IF;
        ELSIF c IN (',', 'G') AND NOT has_point THEN
            integer_part := integer_part || CASE WHEN c = 'G' THEN substr(marks, 2, 1) ELSE ',' END;
        ELSIF c IN ('.', 'D') AND NOT has_point THEN
            has_point := true;
            point := CASE WHEN c = 'D' THEN left(marks, 1) ELSE '.' END;
        ELSE
            RAISE EXCEPTION 'ORA-01481: invalid number format model';
        END IF;
    END LOOP;
    r := round(value, length(fraction_part));
    negative := r < 0;
    whole := CASE WHEN trunc(abs(r)) = 0 THEN '' ELSE trunc(abs(r))::text END;
    fraction := lpad(trunc((abs(r) - trunc(abs(r))) * ('1e' || length(fraction_part))::numeric)::text,
                     length(fraction_part), '0');
    slots := length(regexp_replace(integer_part, '[^09]', '', 'g'));
    IF length(whole) > slots THEN
        RETURN repeat('#', width + 1);
    END IF;
    IF whole = '' AND length(fraction_part) = 0 AND slots > 0 THEN
        whole := '0';
    END IF;
    zero_from := position('0' in integer_part);
    chars := array_fill(' '::text, ARRAY[length(integer_part)]);
    digit_index := length(whole);
    first_shown := length(integer_part) + 1;
    FOR i IN REVERSE length(integer_part)..1 LOOP
        CONTINUE WHEN substr(integer_part, i, 1) NOT IN ('0', '9');
        IF digit_index > 0 THEN
            chars[i] := substr(whole, digit_index, 1);
            digit_index := digit_index - 1;
        ELSIF zero_from > 0 AND i >= zero_from THEN
            chars[i] := '0';
        ELSE
            CONTINUE;
        END IF;
        first_shown := i;
    END LOOP;
    FOR i IN first_shown..length(integer_part) LOOP
        IF substr(integer_part, i, 1) NOT IN ('0', '9') THEN
            chars[i] := substr(integer_part, i, 1);
        END IF;
    END LOOP;
    result := coalesce(array_to_string(chars[1:first_shown - 1], ''), '')
        || CASE WHEN negative THEN '-' ELSE ' ' END
        || coalesce(array_to_string(chars[first_shown:], ''), '');
    IF has_point THEN
        result := result || point || fraction;
    END IF;
    IF NOT fill THEN
        RETURN result;
    END IF;
    IF has_point THEN
        keep := length(result);
        FOR i IN REVERSE length(fraction_part)..1 LOOP
            EXIT WHEN substr(fraction_part, i, 1) <> '9' OR substr(result, keep, 1) <> '0';
            keep := keep - 1;
        END LOOP;
        result := left(result, keep);
    END IF;
    RETURN nullif(ltrim(result, ' '), '');
END $$;

-- Dates ---------------------------------------------------------------------------------------

-- The date element of a model at the start of `rest`, longest first; '' when none.
CREATE FUNCTION "ORACLE"."DATE_ELEMENT"(rest text) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce((SELECT e FROM unnest(ARRAY['MONTH', 'HH24', 'HH12', 'YYYY', 'RRRR', 'MON',
        'YY', 'RR', 'MM', 'DD', 'DY', 'HH', 'MI', 'SS', 'AM', 'PM', 'A.M.', 'P.M.'])
        WITH ORDINALITY AS x(e, n) WHERE upper(left(rest, length(e))) = e ORDER BY n LIMIT 1), '')
$$;

-- TO_CHAR(date, model) with Portuguese month and day names.
CREATE FUNCTION "ORACLE"."FORMAT_DATE"(value timestamp, model text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    abbreviations text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET',
                                  'OUT', 'NOV', 'DEZ'];
    names text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO',
                          'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
    days text[] := ARRAY['SÁB', 'DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX'];
    hour integer := extract(hour FROM value);
    formatted text := '';
    i integer := 1;
    e text;
    quote_end integer;
BEGIN
    WHILE i <= length(model) LOOP
        IF substr(model, i, 1) = '"' THEN
            quote_end := position('"' in substr(model, i + 1));
            IF quote_end = 0 THEN
                RAISE EXCEPTION 'ORA-01821: date format not recognized';
            END IF;
            formatted := formatted || substr(model, i + 1, quote_end - 1);
            i := i + quote_end + 1;
            CONTINUE;
        END IF;
        IF substr(model, i, 1) IN ('-', '/', ':', '.', ',', ' ', ';') THEN
            formatted := formatted || substr(model, i, 1);
            i := i + 1;
            CONTINUE;
        END IF;
        e := "ORACLE"."DATE_ELEMENT"(substr(model, i));
        formatted := formatted || CASE e
            WHEN '' THEN NULL
            WHEN 'YYYY' THEN lpad(extract(year FROM value)::text, 4, '0')
            WHEN 'RRRR' THEN lpad(extract(year FROM value)::text, 4, '0')
            WHEN 'YY' THEN to_char(value, 'YY')
            WHEN 'RR' THEN to_char(value, 'YY')
            WHEN 'MM' THEN to_char(value, 'MM')
            WHEN 'MON' THEN abbreviations[extract(month FROM value)::integer]
            WHEN 'MONTH' THEN names[extract(month FROM value)::integer]
            WHEN 'DD' THEN to_char(value, 'DD')
            WHEN 'DY' THEN days[(extract(dow FROM value)::integer + 1) % 7 + 1]
            WHEN 'HH24' THEN to_char(value, 'HH24')
            WHEN 'HH' THEN to_char(value, 'HH12')
            WHEN 'HH12' THEN to_char(value, 'HH12')
            WHEN 'MI' THEN to_char(value, 'MI')
            WHEN 'SS' THEN to_char(value, 'SS')
            WHEN 'AM' THEN CASE WHEN hour >= 12 THEN 'PM' ELSE 'AM' END
            WHEN 'PM' THEN CASE WHEN hour >= 12 THEN 'PM' ELSE 'AM' END
            ELSE CASE WHEN hour >= 12 THEN 'P.M.' ELSE 'A.M.' END END;
        IF formatted IS NULL THEN
            RAISE EXCEPTION 'ORA-01821: date format not recognized';
        END IF;
        i := i + length(e);
    END LOOP;
    RETURN nullif(formatted, '');
END $$;

-- TO_DATE(text, model) for the numeric elements of FORMAT_DATE.
CREATE FUNCTION "ORACLE"."PARSE_DATE"(text_value text, model text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    year integer := 1;
    month integer := 1;
    day integer := 1;
    hour integer := 0;
    minute integer := 0;
    second integer := 0;
    afternoon boolean := false;
    twelve_hour boolean := false;
    pos integer := 1;
    i integer := 1;
    e text;
    digits text;
    width integer;
    n integer;
    result timestamp;
BEGIN
    WHILE i <= length(model) LOOP
        IF substr(model, i, 1) IN ('-', '/', ':', '.', ',', ' ', ';') THEN
            IF substr(text_value, pos, 1) IN ('-', '/', ':', '.', ',', ' ', ';') THEN
                pos := pos + 1;
            END IF;
            i := i + 1;
            CONTINUE;
        END IF;
        e := "ORACLE"."DATE_ELEMENT"(substr(model, i));
        IF e IN ('', 'MON', 'MONTH', 'DY') THEN
            RAISE EXCEPTION 'ORA-01821: date format not recognized';
        END IF;
        i := i + length(e);
        IF e IN ('AM', 'PM', 'A.M.', 'P.M.') THEN
            afternoon := upper(substr(text_value, pos, 1)) = 'P';
            twelve_hour := true;
            pos := pos + length(e);
            CONTINUE;
        END IF;
        width := CASE WHEN e IN ('YYYY', 'RRRR') THEN 4 ELSE 2 END;
        digits := substring(substr(text_value, pos, width) FROM '^[0-9]+');
        IF digits IS NULL THEN
            RAISE EXCEPTION 'ORA-01861: literal does not match format string';
        END IF;
        pos := pos + length(digits);
        n := digits::integer;
        CASE e
            WHEN 'YYYY', 'RRRR' THEN year := n;
            WHEN 'YY' THEN year := 2000 + n;
            WHEN 'RR' THEN year := CASE WHEN n < 50 THEN 2000 + n ELSE 1900 + n END;
            WHEN 'MM' THEN month := n;
            WHEN 'DD' THEN day := n;
            WHEN 'HH24' THEN hour := n;
            WHEN 'HH', 'HH12' THEN hour := n % 12; twelve_hour := true;
            WHEN 'MI' THEN minute := n;
            ELSE second := n;
        END CASE;
    END LOOP;
    IF twelve_hour AND afternoon THEN
        hour := hour + 12;
    END IF;
    IF rtrim(substr(text_value, pos), ' ') <> '' THEN
        RAISE EXCEPTION 'ORA-01861: literal does not match format string';
    ELSIF month NOT BETWEEN 1 AND 12 THEN
        RAISE EXCEPTION 'ORA-01843: not a valid month';
    ELSIF day NOT BETWEEN 1 AND 31 THEN
        RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month';
    ELSIF hour > 23 THEN
        RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23';
    ELSIF minute > 59 THEN
        RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59';
    ELSIF second > 59 THEN
        RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59';
    END IF;
    BEGIN
        result := make_timestamp(year, month, day, hour, minute, second);
    EXCEPTION WHEN datetime_field_overflow THEN
        RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
    END;
    RETURN result;
END $$;

-- A number as text follows the session's decimal mark.
CREATE FUNCTION "ORACLE"."TO_CHAR"(n numeric) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT translate("ORACLE"."NUMBER_TEXT"(n), '.', left("ORACLE"."NUMERIC_CHARACTERS"(), 1))
$$;
CREATE FUNCTION "ORACLE"."TO_CHAR"(n numeric, model text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."FORMAT_NUMBER"(n, model, "ORACLE"."NUMERIC_CHARACTERS"())';
CREATE FUNCTION "ORACLE"."TO_CHAR"(t timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT "ORACLE"."FORMAT_DATE"(t, 'DD/MM/RR')$$;
CREATE FUNCTION "ORACLE"."TO_CHAR"(t timestamp, model text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "ORACLE"."FORMAT_DATE"(t, model)';
CREATE FUNCTION "ORACLE"."TO_CHAR"(t text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT t';

CREATE FUNCTION "ORACLE"."TO_DATE"(t text) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT "ORACLE"."PARSE_DATE"(t, 'DD/MM/RR')$$;
CREATE FUNCTION "ORACLE"."TO_DATE"(t text, model text) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "ORACLE"."PARSE_DATE"(t, model)';
CREATE FUNCTION "ORACLE"."TO_DATE"(t timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT t';

-- Date arithmetic by days, as Oracle's DATE has it. The translation names these operators
-- where an operand may be a date; on two numbers they are the server's own.
CREATE FUNCTION "ORACLE"."ADD_DAYS"(t timestamp, days numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    $$SELECT (t + days * interval '1 day')::timestamp(0)$$;
CREATE FUNCTION "ORACLE"."ADD_DAYS"(days numeric, t timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "ORACLE"."ADD_DAYS"(t, days)';
CREATE FUNCTION "ORACLE"."SUBTRACT_DAYS"(t timestamp, days numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "ORACLE"."ADD_DAYS"(t, -days)';
CREATE FUNCTION "ORACLE"."DAYS_BETWEEN"(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."DIVIDE"(extract(epoch FROM a - b), 86400)';
CREATE OPERATOR "ORACLE".+ (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = numeric_add);
CREATE OPERATOR "ORACLE".+ (LEFTARG = timestamp, RIGHTARG = numeric,
                            FUNCTION = "ORACLE"."ADD_DAYS");
CREATE OPERATOR "ORACLE".+ (LEFTARG = numeric, RIGHTARG = timestamp,
                            FUNCTION = "ORACLE"."ADD_DAYS");
CREATE OPERATOR "ORACLE".- (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = numeric_sub);
CREATE OPERATOR "ORACLE".- (LEFTARG = timestamp, RIGHTARG = numeric,
                            FUNCTION = "ORACLE"."SUBTRACT_DAYS");
CREATE OPERATOR "ORACLE".- (LEFTARG = timestamp, RIGHTARG = timestamp,
                            FUNCTION = "ORACLE"."DAYS_BETWEEN");

-- Text -----------------------------------------------------------------------------------------

CREATE FUNCTION "ORACLE"."SUBSTR"(s text, start numeric, take numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p < 1 OR p > char_length(s) OR trunc(take) < 1 THEN NULL
                ELSE substr(s, p::integer, least(trunc(take), 2147483647)::integer) END
      FROM (SELECT CASE WHEN trunc(start) = 0 THEN 1
                        WHEN trunc(start) < 0 THEN char_length(s) + trunc(start) + 1
                        ELSE trunc(start) END AS p) AS position
$$;
CREATE FUNCTION "ORACLE"."SUBSTR"(s text, start numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."SUBSTR"(s, start, char_length(s))';
CREATE FUNCTION "ORACLE"."SUBSTR"(n numeric, start numeric, take numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."SUBSTR"("ORACLE"."NUMBER_TEXT"(n), start, take)';
CREATE FUNCTION "ORACLE"."SUBSTR"(n numeric, start numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT "ORACLE"."SUBSTR"("ORACLE"."NUMBER_TEXT"(n), start)';

-- UPPER, LOWER and LENGTH take numbers and dates as Oracle does, through their text.
CREATE FUNCTION "ORACLE"."UPPER"(t text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT upper(t)';
CREATE FUNCTION "ORACLE"."UPPER"(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT "ORACLE"."NUMBER_TEXT"(n)';
CREATE FUNCTION "ORACLE"."UPPER"(t timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT upper("ORACLE"."TO_CHAR"(t))';
CREATE FUNCTION "ORACLE"."LOWER"(t text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT lower(t)';
CREATE FUNCTION "ORACLE"."LOWER"(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT lower("ORACLE"."NUMBER_TEXT"(n))';
CREATE FUNCTION "ORACLE"."LOWER"(t timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT lower("ORACLE"."TO_CHAR"(t))';
CREATE FUNCTION "ORACLE"."LENGTH"(t text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT char_length(t)::numeric';
CREATE FUNCTION "ORACLE"."LENGTH"(n numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
    'SELECT char_length("ORACLE"."NUMBER_TEXT"(n))::numeric';
CREATE FUNCTION "ORACLE"."INSTR"(t text, part text) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT strpos(t, part)::numeric';
CREATE FUNCTION "ORACLE"."REPLACE"(t text, part text, replacement text DEFAULT NULL)
    RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(CASE WHEN part IS NULL THEN t
                       ELSE replace(t, part, coalesce(replacement, '')) END, '')
$$;

-- Package variables ----------------------------------------------------------------------------

-- Package state lives in the session's settings. A change is announced to the client, which
-- sets it again when the statement that made it fails: Oracle keeps package variables when a
-- statement is rolled back, the server's settings go back with the transaction.
CREATE FUNCTION "ORACLE"."PACKAGE_STATE"(name text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE AS
    $$SELECT nullif(current_setting('oracle_package.' || lower(name), true), '')$$;
CREATE FUNCTION "ORACLE"."SET_PACKAGE_STATE"(name text, value text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('oracle_package.' || lower(name), coalesce(value, ''), false);
    IF value IS NULL THEN
        RAISE NOTICE USING MESSAGE = 'ORACLE PACKAGE STATE', DETAIL = name, ERRCODE = 'OR001';
    ELSE
        RAISE NOTICE USING MESSAGE = 'ORACLE PACKAGE STATE', DETAIL = name, HINT = value,
                           ERRCODE = 'OR001';
    END IF;
END $$;

-- Roles enabled by password ---------------------------------------------------------------------

CREATE TABLE "ORACLE"."ROLES" (
    "ROLE" varchar(128) PRIMARY KEY,
    "SALT" varchar(64) NOT NULL,
    "PASSWORD_SHA256" varchar(64) NOT NULL);
-- One challenge per session, used once.
CREATE TABLE "ORACLE"."ROLE_CHALLENGES" (
    "BACKEND" integer PRIMARY KEY,
    "ROLE" varchar(128) NOT NULL,
    "CHALLENGE" varchar(64) NOT NULL);
REVOKE ALL ON "ORACLE"."ROLES", "ORACLE"."ROLE_CHALLENGES" FROM PUBLIC;

CREATE FUNCTION "ORACLE"."ROLE_CHALLENGE"(role_name text, OUT salt text, OUT challenge text)
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    SELECT r."SALT" INTO salt FROM "ORACLE"."ROLES" r WHERE r."ROLE" = role_name;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = format('ORA-01919: role ''%s'' does not exist', role_name);
    END IF;
    challenge := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
    INSERT INTO "ORACLE"."ROLE_CHALLENGES" VALUES (pg_backend_pid(), role_name, challenge)
        ON CONFLICT ("BACKEND") DO UPDATE SET "ROLE" = excluded."ROLE",
                                              "CHALLENGE" = excluded."CHALLENGE";
END $$;

-- Every membership GRANT_ROLE gives is taken back when its transaction commits, whoever called
-- it and however: a login that knows the role password and calls GRANT_ROLE in a transaction
-- of its own would otherwise stay a member for good, on every database of the server, and
-- inherit the role's rights without even SET ROLE. The role a session has set stays the
-- session's; the membership that let it set the role does not. (A rolled-back transaction
-- takes the grant back with it.) The trigger fires at commit, or at the end of the statement
-- when the session asks for SET CONSTRAINTS ALL IMMEDIATE; either way before the grant is kept.
CREATE TABLE "ORACLE"."ROLE_GRANTS" (
    "ROLE" varchar(128) NOT NULL,
    "LOGIN" name NOT NULL);
REVOKE ALL ON "ORACLE"."ROLE_GRANTS" FROM PUBLIC;

CREATE FUNCTION "ORACLE"."END_ROLE_GRANT"() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM "ORACLE"."ROLE_GRANTS" g WHERE g."ROLE" = NEW."ROLE" AND g."LOGIN" = NEW."LOGIN";
    IF pg_has_role(NEW."LOGIN", NEW."ROLE", 'MEMBER') THEN
        EXECUTE format('REVOKE %I FROM %I', NEW."ROLE", NEW."LOGIN");
    END IF;
    RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER "END_ROLE_GRANT" AFTER INSERT ON "ORACLE"."ROLE_GRANTS"
    DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "ORACLE"."END_ROLE_GRANT"();

-- Checks the answer to the session's challenge and makes the session's login a member of the
-- role for the rest of the calling statement, at most until its transaction commits; true when
-- it did so.
CREATE FUNCTION "ORACLE"."GRANT_ROLE"(role_name text, answer text) RETURNS boolean
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    expected text;
BEGIN
    DELETE FROM "ORACLE"."ROLE_CHALLENGES" c USING "ORACLE"."ROLES" r
     WHERE c."BACKEND" = pg_backend_pid() AND c."ROLE" = role_name AND r."ROLE" = c."ROLE"
    RETURNING encode(sha256(convert_to(c."CHALLENGE" || ':' || r."PASSWORD_SHA256", 'UTF8')),
                     'hex') INTO expected;
    IF expected IS NULL OR answer IS NULL OR answer <> expected THEN
        RAISE EXCEPTION USING
            MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', role_name);
    END IF;
    IF pg_has_role(session_user, role_name, 'MEMBER') THEN
        RETURN false;
    END IF;
    INSERT INTO "ORACLE"."ROLE_GRANTS" VALUES (role_name, session_user);
    EXECUTE format('GRANT %I TO %I', role_name, session_user);
    RETURN true;
END $$;

CREATE FUNCTION "ORACLE"."RELEASE_ROLE"(role_name text) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    EXECUTE format('REVOKE %I FROM %I', role_name, session_user);
END $$;

-- SET ROLE role IDENTIFIED BY password, after ROLE_CHALLENGE: the login is a member of the role
-- only while this statement runs, long enough to make the role the session's.
CREATE FUNCTION "ORACLE"."SET_ROLE"(role_name text, answer text) RETURNS void
    LANGUAGE plpgsql AS $$
DECLARE
    granted boolean;
BEGIN
    IF upper(role_name) = 'NONE' THEN
        PERFORM set_config('role', 'none', false);
        RETURN;
    END IF;
    granted := "ORACLE"."GRANT_ROLE"(role_name, answer);
    PERFORM set_config('role', role_name, false);
    IF granted THEN
        PERFORM "ORACLE"."RELEASE_ROLE"(role_name);
    END IF;
END $$;
)sql";

}  // namespace

// Builds the dialect objects in the connection's current database. The script begins with a plain
// CREATE SCHEMA and plain CREATE TABLE and CREATE FUNCTION statements, so it fails on a database
// that already has the schema "ORACLE"; it only fits a database without one. Its role functions
// are SECURITY DEFINER and run GRANT and REVOKE as the role that created them. The login used here
// must therefore be able to grant and revoke the password roles, or GRANT_ROLE, RELEASE_ROLE and
// END_ROLE_GRANT fail later.
void installPostgresSupport(postgres::PgConnection& connection) {
    // The script's SQL-language bodies refer only to functions created above them (DIVIDE after
    // DIVIDE_ROUNDED, TO_CHAR after NUMBER_TEXT, UPPER of a timestamp after TO_CHAR). Reordering
    // it can therefore break creation when the server checks function bodies. Worked case of
    // DIVIDE(1, 3): (1/3)*3 is not 1, so DIVIDE_ROUNDED runs. With s = 40, t = div(1e40, 3) has 40
    // digits, so unit = 100, q keeps 38 threes, and the dropped 33 doubled is 66 < 100, so q is
    // not rounded up. Scaling q by 1e-40 gives .333… with 38 threes.
    connection.runScript(kSupportSql);
    // Runs after the script because the built-ins are created in the schema the script makes. They
    // add the functions postgres_builtins.h names, such as INSTR with an occurrence, ADD_MONTHS
    // and TRUNC or ROUND of a date to a format's unit. The script itself only rounds a timestamp
    // to its day, as date_trunc('day', t + 12 hours). So 11:59 stays on its day and 12:00 moves to
    // the next one.
    installPostgresBuiltins(connection);
}

// Fails, with a DatabaseError naming connection.server(), unless the database carries dialect
// objects of the version this program expects. It does not create or change anything, so a
// database that fails here must be set up or rebuilt by other means before the connection is used
// for translated statements.
void requirePostgresSupport(postgres::PgConnection& connection) {
    // One row, holding the result of SUPPORT_VERSION, comes back when pg_namespace has a schema
    // spelled exactly ORACLE, the quoted upper-case name, so a schema named oracle does not count.
    // That schema must also hold a function named SUPPORT_VERSION. The pg_proc match is by name
    // only, whatever the function's arguments. The function sits in a scalar subselect, so the row
    // has a single column, and the script's version of the function never yields NULL.
    const postgres::Result found = connection.run(
        "SELECT (SELECT \"ORACLE\".\"SUPPORT_VERSION\"()) FROM pg_namespace "
        "WHERE nspname = 'ORACLE' AND EXISTS (SELECT 1 FROM pg_proc p WHERE p.pronamespace = "
        "pg_namespace.oid AND p.proname = 'SUPPORT_VERSION')");
    // No row means pg_namespace has no schema ORACLE holding a function named SUPPORT_VERSION.
    // installPostgresSupport did not build this database, so the message names the server and the
    // command that creates a database with these objects.
    if (found.rows() == 0) {
        // The text names the server through connection.server() so that a setup with several
        // databases shows which one lacks the schema. DatabaseError carries only this message, not
        // the server's SQLSTATE.
        throw DatabaseError("The database " + connection.server() +
                            " has no Oracle dialect objects (schema \"ORACLE\"); create the ERP "
                            "database with erpctl demo-db create");
    }
    // The version arrives as text and is compared as text with the decimal spelling of
    // postgresSupportVersion. The script's SUPPORT_VERSION returns 3, so a database built by this
    // script passes only while postgresSupportVersion is 3. A database whose objects report
    // another number is refused here, before any statement reaches functions whose arguments or
    // results may differ from what this program sends.
    if (found.text(0, 0) != std::to_string(postgresSupportVersion)) {
        // The message gives both the number found and the number needed. installPostgresSupport
        // cannot bring an existing schema to another version, because its script starts with
        // CREATE SCHEMA and fails where the schema exists already.
        throw DatabaseError("The database " + connection.server() +
                            " has Oracle dialect objects of version " +
                            std::string(found.text(0, 0)) + "; this program needs version " +
                            std::to_string(postgresSupportVersion));
    }
}

// Stores the salt and hash that GRANT_ROLE checks answers against. For an answer from
// roleChallengeAnswer to pass, passwordSha256 must equal sha256Hex(salt + password) spelled as the
// server's encode(…, 'hex') spells it, in lower case, because GRANT_ROLE compares the answer as
// exact text. The role name is matched exactly as well, and GRANT uses it quoted, so it must carry
// the server role's spelling. The columns hold at most 128 characters of role, and 64 each of salt
// and hash, which is exactly a SHA-256 in hex.
void setRolePassword(postgres::PgConnection& connection, const std::string& role,
                     const std::string& salt, const std::string& passwordSha256) {
    // An upsert keyed by role, so a second call for the same role replaces its salt and hash. A
    // challenge already issued stays in ROLE_CHALLENGES, but GRANT_ROLE reads ROLES when it
    // checks, so its answer must then be built from the new hash. The three values are bound as
    // text parameters rather than spliced into the statement. Storing a row does not create the
    // server role: GRANT_ROLE's GRANT fails for a role name the server does not have.
    connection.run(
        "INSERT INTO \"ORACLE\".\"ROLES\" VALUES ($1, $2, $3) ON CONFLICT (\"ROLE\") DO UPDATE "
        "SET \"SALT\" = excluded.\"SALT\", \"PASSWORD_SHA256\" = excluded.\"PASSWORD_SHA256\"",
        {{postgres::TypeId::Text, role},
         {postgres::TypeId::Text, salt},
         {postgres::TypeId::Text, passwordSha256}});
}

// Computes, on the client, the answer SET_ROLE passes to GRANT_ROLE. Challenge and salt are the
// two values ROLE_CHALLENGE returned for this session; the challenge is 64 hex characters from two
// random UUIDs without their dashes. A challenge is bound to the server process through
// pg_backend_pid, so an answer used on another connection fails. A new ROLE_CHALLENGE call
// replaces the session's earlier challenge, and a GRANT_ROLE that succeeds deletes it, so each
// answer is accepted at most once.
std::string roleChallengeAnswer(const std::string& challenge, const std::string& salt,
                                const std::string& password) {
    // The inner hash rebuilds the stored PASSWORD_SHA256 from salt and password, joined with no
    // separator: salt "ab" and password "cd" hash the text "abcd". The outer hash matches
    // GRANT_ROLE's sha256 of challenge || ':' || PASSWORD_SHA256, which the server encodes as
    // UTF-8, so the password itself never reaches the server. Only hashes of it do.
    return sha256Hex(challenge + ":" + sha256Hex(salt + password));
}

}  // namespace db::oracle
