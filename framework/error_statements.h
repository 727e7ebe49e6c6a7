#pragma once

#include <string>
#include <vector>

// The error translator's statements, sent to the server exactly as they stand here.

// Records the accounting inconsistencies the session's check found.
extern const char* const kGravaInconsistenciaSql;
// Forgets them and clears the recorded ones.
extern const char* const kZeraInconsistenciaSql;
// The database's wording of an error message; names the parameter 1.
extern const char* const kMensagemErroSql;
// The recorded inconsistencies, as the report lists them, line by line.
extern const std::vector<std::string> kInconsistenciaSqlLines;
