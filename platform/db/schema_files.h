#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// One schema of a database folder: the file NAME.db holds the schema NAME.
struct SchemaFile {
    std::string schema;
    std::filesystem::path path;
    // Why the file cannot serve as its schema; empty when nothing is known against it.
    std::string problem;
    // The file or its folder cannot be written: it is opened for reading only, through the
    // shared-memory file beside it that a writer elsewhere keeps, and as a file that does not
    // change (no lock, no shared memory) when there is none, as no writer has it open.
    bool readOnly = false;
    bool unchanging = false;

    // The URI the engine attaches the file by.
    std::string uri() const;
};

// Every *.db entry of `folder`, in name order, each with what is wrong with it when something
// is: one bad entry leaves the others usable. An error when the folder holds no *.db entry.
std::vector<SchemaFile> schemaFilesOf(const std::filesystem::path& folder);

// Whether `text` names an object of `schema` (SCHEMA.NAME or "SCHEMA".NAME, not
// OTHER_SCHEMA.NAME).
bool namesSchema(std::string_view text, const std::string& schema);

// `message`, an error of a statement, told with the problem of the schema file it names when it
// names one of `files` that could not be attached; else `message` itself.
std::string withSchemaFileProblem(const std::string& message, const std::vector<SchemaFile>& files);

}  // namespace db
