/*
 * Lists the *.db entries of a database folder as SchemaFiles. Each one's read-only and unchanging
 * modes come from write access and from whether a -shm file sits beside it. Each one records a
 * problem text instead of throwing, so one bad entry does not stop the others. uri() turns those
 * modes into URI parameters. namesSchema and withSchemaFileProblem attach a file's problem to a
 * statement's error when the message names that file's schema.
 */
#include "platform/db/schema_files.h"

#include <unistd.h>

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/core/percent_encoding.h"
#include "platform/db/database_error.h"

namespace db {
namespace {

namespace fs = std::filesystem;

// "sales_2" passes; "my-db" and the empty name do not.
bool isSchemaName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return core::isAsciiLetterOrDigit(c) || c == '_';
    });
}

bool writable(const fs::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// What keeps `entry` from being its schema's file before the engine reads it.
std::string problemOf(const fs::directory_entry& entry, const SchemaFile& file) {
    std::error_code ec;
    // The checks run in order, and only the first problem found is reported.
    if (!isSchemaName(file.schema))
        return "its name is not a schema name (letters, digits and _)";
    if (entry.is_directory(ec))
        return "it is a directory, not a schema file";
    if (!entry.is_regular_file(ec))
        return "it is not a regular file";
    if (entry.file_size(ec) == 0)
        return "it is empty (0 bytes), not a database";
    if (::access(file.path.c_str(), R_OK) != 0)
        return "it cannot be read (permission denied)";
    // Read as unchanging, the file must hold every change: one still in its write-ahead log
    // would be missed.
    const fs::path log = file.path.string() + "-wal";
    if (file.unchanging && fs::exists(log, ec) && fs::file_size(log, ec) > 0)
        return "its folder cannot be written and its write-ahead log '" + log.string() +
               "' holds changes not yet in the file; open the folder once where it can be "
               "written";
    // An empty text means nothing is known against the file.
    return "";
}

}  // namespace

std::string SchemaFile::uri() const {
    // The path is made absolute and percent-encoded, with '/' kept as is.
    std::string uri = "file:" + core::percentEncoded(fs::absolute(path).string(), "/");
    if (readOnly)
        uri += unchanging ? "?mode=ro&immutable=1" : "?mode=ro";
    return uri;
}

std::vector<SchemaFile> schemaFilesOf(const fs::path& folder) {
    std::vector<SchemaFile> files;
    const bool folderWritable = writable(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".db")
            continue;
        // The schema name is the file stem: "orders.db" gives "orders".
        SchemaFile file{entry.path().stem().string(), entry.path(), "", false};
        file.readOnly = !folderWritable || !writable(file.path);
        std::error_code ec;
        // A file counts as unchanging only when it is read-only and no -shm file sits beside it.
        file.unchanging = file.readOnly && !fs::exists(file.path.string() + "-shm", ec);
        file.problem = problemOf(entry, file);
        files.push_back(std::move(file));
    }
    // Only a folder with no .db entry at all throws; entries that have problems still count.
    if (files.empty())
        throw DatabaseError("Database folder '" + folder.string() +
                            "' holds no schema files (*.db)");
    std::sort(files.begin(), files.end(),
              [](const SchemaFile& a, const SchemaFile& b) { return a.path < b.path; });
    return files;
}

bool namesSchema(std::string_view text, const std::string& schema) {
    for (const std::string& qualifier : {schema + ".", "\"" + schema + "\"."}) {
        for (size_t at = text.find(qualifier); at != std::string_view::npos;
             at = text.find(qualifier, at + 1)) {
            // The start of the text counts as a boundary. In "x.orders.t" the '.' before "orders."
            // counts as one, but in "my_orders.t" the '_' does not.
            const char before = at == 0 ? ' ' : text[at - 1];
            if (!core::isAsciiLetterOrDigit(before) && before != '_')
                return true;
        }
    }
    return false;
}

std::string withSchemaFileProblem(const std::string& message,
                                  const std::vector<SchemaFile>& files) {
    for (const SchemaFile& f : files) {
        // The first file, in the order given, that has a problem and whose schema the message
        // names decides the text.
        if (!f.problem.empty() && namesSchema(message, f.schema))
            return "Schema file '" + f.path.string() + "' cannot be used: " + f.problem + " (" +
                   message + ")";
    }
    return message;
}

}  // namespace db
