/*
 * Database helpers that each build a local db::Query on "Data_Base", run a single statement and
 * return a value taken from its result. DataHoraServidor, EmpresaPadrao and DescricaoEmpresa read
 * one named field; BuscaValorCampo assembles its statement from caller-given SQL pieces.
 * NomeArquivoExportacao instead goes through the desktop's save dialog and a replace confirmation.
 */
#include "framework/shared_routines.h"

#include <filesystem>

#include "platform/core/ascii_case.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"

namespace {

constexpr const char* kDatabaseName = "Data_Base";

}  // namespace

core::DateTime DataHoraServidor() {
    db::Query query(kDatabaseName);
    // The column alias is what fieldByName looks up.
    query.setSql("SELECT SYSDATE \"Data\" FROM DUAL");
    query.open();
    return query.fieldByName("Data").asDateTime();
}

core::Variant BuscaValorCampo(const std::string& tabela, const std::string& campo,
                              const std::string& campoChave, const std::string& condicao,
                              const core::Variant& valorChave) {
    db::Query query(kDatabaseName);
    // For example, ("T", "F", "K", "X=1", v) gives "SELECT F FROM T WHERE K = :1" followed by "AND
    // (X=1)". The parentheses keep an OR inside the condition from escaping the key test.
    std::vector<std::string> lines{"SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave +
                                   " = :1"};
    if (!condicao.empty()) {
        lines.push_back("AND (" + condicao + ")");
    }
    query.sql().assign(std::move(lines));
    // The key is bound as a string whatever the variant's type.
    query.paramByName("1").setAsString(valorChave.toString());
    query.open();
    // Returns the first field of the first row, or a null variant when there are no rows.
    return query.isEmpty() ? core::Variant() : query.field(0).value();
}

core::Variant EmpresaPadrao() {
    db::Query query(kDatabaseName);
    query.setSql("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
    query.open();
    // Narrows the value to 32 bits, then widens it so that the variant holds a 64-bit integer.
    return static_cast<std::int64_t>(
        static_cast<std::int32_t>(query.fieldByName("EMPRESA").asInteger()));
}

std::string DescricaoEmpresa(double codigoEmpresa) {
    // Codes of 0 or less never reach the database.
    if (codigoEmpresa <= 0) {
        return "<Todas>";
    }
    db::Query query(kDatabaseName);
    query.setSql("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    query.paramByName("empresa").setAsFloat(codigoEmpresa);
    query.open();
    return core::asciiUpper(query.fieldByName("NOME").asString());
}

std::string NomeArquivoExportacao() {
    ui::SaveDialogOptions options;
    options.filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    options.filterIndex = 1;
    options.title = "Exportar dados do grid";
    options.defaultExt = "Null";
    const auto chosen = ui::Application::instance().desktop().saveFileDialog(options);
    if (!chosen) {
        return {};
    }
    const std::string name = chosen->toStdString();
    // Passing an error code keeps exists from throwing. When exists fails it returns false, so the
    // name is returned without asking.
    std::error_code ec;
    if (std::filesystem::exists(name, ec) &&
        ui::messageDlg("Arquivo já existe. Deseja substituí-lo?", ui::MsgKind::Confirmation,
                       ui::MsgButtons::YesNo) != ui::ModalResult::Yes) {
        return {};
    }
    return name;
}
