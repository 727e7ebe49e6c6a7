/*
 * Builds a demo database in a staging folder and moves it into the target only once it is
 * complete. The catalogue and the role's hash go in first, then the seeded rows and the commit,
 * and last the settings file holding the plain password. writeDemoRows takes any DemoWriter and
 * picks the generator by size.
 */
#include "erpdb/demo_database.h"

#include <random>

#include "erpdb/demo_large_orders.h"
#include "erpdb/demo_reference_data.h"
#include "erpdb/demo_small_orders.h"
#include "erpdb/folder_schema.h"
#include "erpdb/role_password.h"
#include "erpdb/schema_writer.h"
#include "erpdb/staging_folder.h"
#include "platform/core/errors.h"

namespace erpdb {

namespace fs = std::filesystem;

namespace {

void requireNoDatabase(const fs::path& folder) {
    std::error_code ec;
    // Errors from exists are kept in ec and count as absent; the folder holds a database if the
    // settings file or any schema file is there.
    bool holdsOne = fs::exists(folder / settingsFileName, ec);
    for (const SchemaDdl& schema : folderSchemas())
        holdsOne = holdsOne || fs::exists(folder / (schema.schema + ".db"), ec);
    if (holdsOne) {
        throw core::Error("The folder '" + folder.string() +
                          "' already holds a database; choose an empty folder");
    }
}

}  // namespace

DemoSummary writeDemoRows(DemoWriter& writer, DemoSize size, std::uint64_t seed) {
    // One generator serves every draw, so the same seed gives the same rows.
    std::mt19937_64 random(seed);
    writeReferenceData(writer);
    if (size == DemoSize::Large)
        return writeLargeOrders(writer, random, 1);
    if (size == DemoSize::Huge)
        return writeLargeOrders(writer, random, 10);
    // The small demo writes 30 random clients and then the small orders; the summary's client
    // count is set here from those 30.
    writeClients(writer, 30, random);
    DemoSummary summary = writeSmallOrders(writer);
    summary.clients = 30;
    return summary;
}

DemoSummary createDemoDatabase(const fs::path& folder, DemoSize size, std::uint64_t seed) {
    requireNoDatabase(folder);
    const std::string password = newRolePassword();
    const std::string salt = newSalt();
    StagingFolder staging(folder);
    DemoSummary summary;
    {
        SchemaWriter writer(staging.path());
        // Only the salted hash of the password goes into the catalogue.
        writeFolderCatalogue(writer, salt, passwordHash(salt, password));
        summary = writeDemoRows(writer, size, seed);
        writer.commit();
    }
    writePrivateSettings(staging.path() / settingsFileName,
                         {{"SERVER NAME", fs::absolute(folder).string()},
                          {"USER NAME", demoDefaultUser},
                          {"DEFAULT COMPANY", "1"},
                          {"ROLE PASSWORD", password}});
    staging.moveInto(folder, settingsFileName);
    return summary;
}

}  // namespace erpdb
