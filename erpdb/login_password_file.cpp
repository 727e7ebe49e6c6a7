#include "erpdb/login_password_file.h"

#include <sstream>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/whole_file.h"

namespace erpdb {
namespace {

// A password file holds a line per database and user: a megabyte is far more than any.
constexpr std::uintmax_t kLargestPasswordFile = 1 << 20;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ':' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The five fields of a line, unescaped; fewer when the line is not one of host, port,
// database, user and password.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            fields.back() += line[++i];
        else if (line[i] == ':' && fields.size() < 5)
            fields.emplace_back();
        else
            fields.back() += line[i];
    }
    return fields;
}

}  // namespace

std::string passwordFileLine(const std::string& database, const std::string& user,
                             const std::string& password) {
    return "*:*:" + escaped(database) + ":" + escaped(user) + ":" + escaped(password) + "\n";
}

std::map<std::string, std::string> readLoginPasswords(const std::filesystem::path& file) {
    std::map<std::string, std::string> passwords;
    std::istringstream lines(core::readWholeFile(file, kLargestPasswordFile));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() == 5)
            passwords.emplace(fields[3], fields[4]);
    }
    return passwords;
}

}  // namespace erpdb
