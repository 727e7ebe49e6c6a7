# The Oracle dialect: one translator, with a target for the embedded engine (SQLite) and one for
# PostgreSQL; paths are relative to platform/db.
set(ORACLE_DIALECT_SOURCES
    oracle/catalogue_privileges.cpp
    oracle/catalogue_schemas.cpp
    oracle/catalogue_views.cpp
    oracle/letter_case.cpp
    oracle/like_bounds.cpp
    oracle/number_sql.cpp
    oracle/oracle_calendar.cpp
    oracle/oracle_dates.cpp
    oracle/oracle_dialect.cpp
    oracle/oracle_error_text.cpp
    oracle/oracle_functions.cpp
    oracle/oracle_number_functions.cpp
    oracle/oracle_numbers.cpp
    oracle/oracle_postgres_dialect.cpp
    oracle/oracle_text_functions.cpp
    oracle/oracle_translator.cpp
    oracle/outer_join.cpp
    oracle/postgres_builtins.cpp
    oracle/postgres_error_text.cpp
    oracle/postgres_support.cpp
    oracle/postgres_target.cpp
    oracle/server_routines.cpp
    oracle/sha256_hex.cpp
    oracle/sql_tokenizer.cpp
    oracle/sqlite_statement.cpp
    oracle/sqlite_target.cpp
    oracle/sqlite_values.cpp)

# SET ROLE checks passwords against salted SHA-256 hashes.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
cmake_language(DEFER CALL target_link_libraries platform_db PRIVATE OpenSSL::Crypto)
