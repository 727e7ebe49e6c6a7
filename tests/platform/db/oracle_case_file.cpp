/*
 * Reads case files into OracleCase records, line by line. records skips blank lines and lines
 * starting with '#', and takes every other line as a header, which record completes. record reads
 * the statement lines that follow up to a blank line, and for a query reads rows after a "----"
 * line. Because the reader counts every line it reads, fail can name the file and line. caseFiles
 * lists a folder's .test files in sorted order.
 */
#include "tests/platform/db/oracle_case_file.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace db::testing {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The line must start with word; for example afterWord("statement error ORA-00904 x", "statement
// error") gives "ORA-00904 x".
std::string afterWord(const std::string& line, const std::string& word) {
    std::string rest = line.substr(word.size());
    rest.erase(0, rest.find_first_not_of(' '));
    return rest;
}

class CaseReader {
  public:
    explicit CaseReader(const std::filesystem::path& file) : file_(file), in_(file) {
        if (!in_)
            throw std::runtime_error("cannot read the case file " + file.string());
    }

    std::vector<OracleCase> records() {
        std::vector<OracleCase> out;
        std::string line;
        while (next(line)) {
            if (line.empty() || line[0] == '#')
                continue;
            out.push_back(record(line));
        }
        return out;
    }

  private:
    bool next(std::string& line) {
        if (!std::getline(in_, line))
            return false;
        ++lineNumber_;
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(file_.string() + ":" + std::to_string(lineNumber_) + ": " + what);
    }

    OracleCase record(const std::string& header) {
        OracleCase c;
        // The header's line number is stored before the statement lines advance lineNumber_.
        c.line = lineNumber_;
        // A "query" header keeps the default expectation, Rows; the two statement headers set
        // theirs explicitly.
        if (startsWith(header, "query")) {
            c.name = afterWord(header, "query");
        } else if (startsWith(header, "statement ok")) {
            c.expect = OracleCase::Expect::Success;
            c.name = afterWord(header, "statement ok");
        } else if (startsWith(header, "statement error")) {
            c.expect = OracleCase::Expect::Error;
            const std::string rest = afterWord(header, "statement error");
            // An expected error must start with an Oracle code, and that text serves as both the
            // prefix to match and the record's name.
            if (!startsWith(rest, "ORA-") && !startsWith(rest, "PLS-"))
                fail("statement error wants the Oracle code it expects");
            c.error = rest;
            c.name = rest;
        } else {
            fail("a record starts with query, statement ok or statement error: " + header);
        }
        const bool query = c.expect == OracleCase::Expect::Rows;
        std::string line;
        bool rowsFollow = false;
        // Statement lines are joined with "\n" until a blank line or the end of the file; in a
        // query, "----" ends the statement instead.
        while (next(line) && !line.empty()) {
            if (query && line == "----") {
                rowsFollow = true;
                break;
            }
            c.sql += (c.sql.empty() ? "" : "\n") + line;
        }
        if (c.sql.empty())
            fail("the record has no statement");
        if (query && !rowsFollow)
            fail("a query's rows follow a line ----");
        // Rows are read only after "----", one per line, until a blank line or the end of the
        // file; none at all is a valid result.
        while (rowsFollow && next(line) && !line.empty())
            c.rows.push_back(line);
        return c;
    }

    std::filesystem::path file_;
    std::ifstream in_;
    int lineNumber_ = 0;
};

}  // namespace

std::vector<OracleCase> readCaseFile(const std::filesystem::path& file) {
    return CaseReader(file).records();
}

std::vector<std::filesystem::path> caseFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".test")
            files.push_back(entry.path());
    }
    // Sorting makes the order of the files the same on every run, whatever order the directory
    // listing gives.
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw std::runtime_error("no case files (*.test) in " + folder.string());
    return files;
}

}  // namespace db::testing
