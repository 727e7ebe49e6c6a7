#include "erpdb/demo_database.h"

#include <random>

#include "erpdb/demo_large_orders.h"
#include "erpdb/demo_reference_data.h"
#include "erpdb/demo_small_orders.h"
#include "erpdb/folder_schema.h"
#include "erpdb/role_password.h"
#include "erpdb/schema_writer.h"
#include "platform/core/errors.h"

namespace erpdb {

namespace fs = std::filesystem;

DemoSummary writeDemoRows(DemoWriter& writer, DemoSize size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    writeReferenceData(writer);
    if (size == DemoSize::Large)
        return writeLargeOrders(writer, random, 1);
    if (size == DemoSize::Huge)
        return writeLargeOrders(writer, random, 10);
    writeClients(writer, 30, random);
    DemoSummary summary = writeSmallOrders(writer);
    summary.clients = 30;
    return summary;
}

DemoSummary createDemoDatabase(const fs::path& folder, DemoSize size, std::uint64_t seed) {
    if (fs::exists(folder / settingsFileName)) {
        throw core::Error("The folder '" + folder.string() +
                          "' already holds a database; choose an empty folder");
    }
    const std::string password = newRolePassword();
    const std::string salt = newSalt();
    DemoSummary summary;
    {
        SchemaWriter writer(folder);
        writeFolderCatalogue(writer, salt, passwordHash(salt, password));
        summary = writeDemoRows(writer, size, seed);
        writer.commit();
    }
    writePrivateSettings(folder / settingsFileName, {{"SERVER NAME", fs::absolute(folder).string()},
                                                     {"USER NAME", demoDefaultUser},
                                                     {"DEFAULT COMPANY", "1"},
                                                     {"ROLE PASSWORD", password}});
    return summary;
}

}  // namespace erpdb
