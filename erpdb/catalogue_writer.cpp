/*
 * Checks each name a catalogue entry carries against the plain-identifier rule of the Oracle SQL
 * tokenizer. Only when every name passes does it insert the entry into SYS.VIEWS, SYS.ROUTINES or
 * SYS.ROLES through the schema writer. A failing name raises core::Error before the insert, so no
 * part of that entry is written.
 */
#include "erpdb/catalogue_writer.h"

#include <vector>

#include "platform/core/errors.h"
#include "platform/db/oracle/sql_tokenizer.h"

namespace erpdb {
namespace {

// The parts of `list` between `separator`s, blanks around them dropped.
std::vector<std::string> split(const std::string& list, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = list.find(separator, start);
        // When no separator is left, npos as the length takes the rest of the string; e.g. "A. B"
        // split on '.' gives "A" and "B", and "A..B" gives an empty middle part.
        std::string part = list.substr(start, end == std::string::npos ? end : end - start);
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        // A part made only of blanks becomes empty, and an empty part then fails the identifier
        // check.
        parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

void requireIdentifier(const std::string& name, const std::string& what) {
    if (!db::oracle::isPlainIdentifier(name)) {
        throw core::Error("The catalogue cannot take " + what + " '" + name +
                          "': it is not a valid identifier");
    }
}

}  // namespace

void writeCatalogueView(SchemaWriter& writer, const CatalogueView& view) {
    requireIdentifier(view.owner, "the view owner");
    requireIdentifier(view.name, "the view name");
    writer.insert("SYS.VIEWS", {view.owner, view.name, view.text});
}

void writeServerRoutine(SchemaWriter& writer, const ServerRoutine& routine) {
    const std::vector<std::string> parts = split(routine.name, '.');
    // Two parts mean OWNER.ROUTINE and three mean OWNER.PACKAGE.ROUTINE; any other count,
    // including a name with no dot, is refused.
    if (parts.size() < 2 || parts.size() > 3) {
        throw core::Error("The catalogue cannot take the routine '" + routine.name +
                          "': it must be OWNER.ROUTINE or OWNER.PACKAGE.ROUTINE");
    }
    for (const std::string& part : parts)
        requireIdentifier(part, "the routine name part");
    // An empty list is allowed, because splitting it would give one empty part that fails the
    // check.
    if (!routine.parameters.empty()) {
        for (const std::string& parameter : split(routine.parameters, ','))
            requireIdentifier(parameter, "the parameter");
    }
    writer.insert("SYS.ROUTINES", {routine.name, routine.kind, routine.parameters, routine.body});
}

void writeRole(SchemaWriter& writer, const std::string& role, const std::string& salt,
               const std::string& passwordHash) {
    requireIdentifier(role, "the role");
    writer.insert("SYS.ROLES", {role, salt, passwordHash});
}

}  // namespace erpdb
