#include "host/data_module.h"

#include <unistd.h>

#include <filesystem>

#include "host/library_role.h"
#include "platform/core/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement_time_limit.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

constexpr const char* kLocalizerFile = "traducaodevexpress.ini";

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

void runBlock(db::Query& query, const std::string& sql) {
    query.setSql(sql);
    query.execSql();
}

// Makes `company` the current company of the session that `query` runs on.
void setCurrentCompany(db::Query& query, double company) {
    query.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
    query.prepare();
    query.paramByName("empresa").setAsFloat(company);
    query.execSql();
}

}  // namespace

db::ParamList designTimeParams(const LibrarySettings& settings) {
    db::ParamList params({"SERVER NAME=" + settings.value("SERVER NAME"),
                          "USER NAME=" + settings.value("USER NAME"),
                          "PASSWORD=" + settings.value("PASSWORD"),
                          "NET PROTOCOL=TNS",
                          "OPEN MODE=READ/WRITE",
                          "SCHEMA CACHE SIZE=8",
                          "LANGDRIVER=BLLT1PT0",
                          "SQLQRYMODE=SERVER",
                          "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
                          "SCHEMA CACHE TIME=-1",
                          "MAX ROWS=-1",
                          "BATCH COUNT=200",
                          "ENABLE SCHEMA CACHE=FALSE",
                          "SCHEMA CACHE DIR=",
                          "ENABLE BCD=FALSE",
                          "ENABLE INTEGERS=FALSE",
                          "LIST SYNONYMS=NONE",
                          "ROWSET SIZE=20",
                          "BLOBS TO CACHE=6144",
                          "BLOB SIZE=8192",
                          "DEFAULT COMPANY=1"});
    db::addStatementTimeLimit(params, settings.value(db::kStatementTimeLimit));
    return params;
}

TDataModule_Library::TDataModule_Library(LibrarySettings settings)
    : settings_(std::move(settings)) {
    Database1.setDriverName("ORACLE");
    Database1.setParams(designTimeParams(settings_));
    Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    Database1.close();
}

void TDataModule_Library::DataModuleCreate() {
    const auto file = executableFolder() / kLocalizerFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    cxLocalizer.loadFromFile(file.string());
    cxLocalizer.selectLanguage(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) {
    db::Query query("Data_Base");
    runBlock(query, libraryRoleStatement(settings_));
    runBlock(query, "BEGIN VORTA.SET_NLS_PARAMETERS; END;");
    const auto company = core::parseFloat(Sender.params().value("DEFAULT COMPANY").value_or(""));
    setCurrentCompany(query, company.value_or(1));
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query query("Data_Base");
    setCurrentCompany(query, codigo_empresa);
}
