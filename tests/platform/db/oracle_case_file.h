#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace db::testing {

// One record of a case file (oracle_cases/README): a statement with the rows Oracle gives for
// it, the Oracle error it raises, or nothing expected but that it runs.
struct OracleCase {
    enum class Expect { Rows, Error, Success };
    std::string name;  // what the record's header line says after its keyword
    int line = 0;      // of the header, for the failure message
    std::string sql;
    Expect expect = Expect::Rows;
    std::vector<std::string> rows;  // each row's columns joined by "|"
    std::string error;              // the start of the error's message
};

// The records of one case file, in order; raises std::runtime_error naming the file and line of
// a record it cannot read.
std::vector<OracleCase> readCaseFile(const std::filesystem::path& file);

// The case files (*.test) of a folder, by name.
std::vector<std::filesystem::path> caseFiles(const std::filesystem::path& folder);

}  // namespace db::testing
