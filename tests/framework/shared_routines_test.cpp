#include "framework/shared_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/clock.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_desktop.h"
#include "tests/framework/demo_data_base.h"
#include "tests/platform/core/scratch_folder.h"

namespace {

class SharedRoutinesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ui::Application::instance(); }

    core::Variant firstClient(const char* column) {
        db::Query q("Data_Base");
        q.setSql(std::string("select ") + column +
                 " from vorta_fin.cliente where codigo_cliente = (select min(codigo_cliente) from "
                 "vorta_fin.cliente)");
        q.open();
        return q.field(0).value();
    }

    framework_test::DemoDataBase database_;
};

TEST_F(SharedRoutinesTest, DescricaoEmpresaUpperCasesOnlyAsciiLetters) {
    struct Case {
        double code;
        const char* expected;
    };
    for (const Case& c : {Case{0, "<Todas>"}, Case{-5, "<Todas>"},
                          Case{1, "DISTRIBUIDORA SãO JORGE DE ALIMENTOS LTDA"},
                          Case{100, "FILIAL EXPORTAçãO CUIABá LTDA"}, Case{999, ""}}) {
        EXPECT_EQ(DescricaoEmpresa(c.code), c.expected) << c.code;
    }
}

TEST_F(SharedRoutinesTest, BuscaValorCampoFindsTheFirstMatchOrNull) {
    const core::Variant code = firstClient("codigo_cliente");
    const core::Variant name =
        BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", code.toDouble());
    EXPECT_EQ(name, firstClient("razao_social"));
    EXPECT_TRUE(
        BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", core::Variant())
            .isNull());
    EXPECT_TRUE(BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", 987654.0)
                    .isNull());
    EXPECT_TRUE(BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE",
                                "CODIGO_CLIENTE < 0", code.toDouble())
                    .isNull());
}

TEST_F(SharedRoutinesTest, EmpresaPadraoIsTheSessionsCompanyAsAnInteger) {
    database_.run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(2); END;");
    const core::Variant company = EmpresaPadrao();
    EXPECT_EQ(company.type(), core::Variant::Type::Integer);
    EXPECT_EQ(company.toInt64(), 2);
}

TEST_F(SharedRoutinesTest, DataHoraServidorIsTheServersClock) {
    EXPECT_LT(std::fabs(DataHoraServidor().days() - core::Clock::now().days()), 1.0 / 1440);
}

TEST_F(SharedRoutinesTest, NomeArquivoExportacaoAsksAndAsksAgainBeforeReplacing) {
    ui::ScriptedDesktopScope desktop;
    const core::test::ScratchFolder folder("shared-routines");
    const auto existing = folder / "shared-routines-existing.xls";
    std::ofstream(existing) << "x";
    const QString fresh = QString::fromStdString((folder / "shared-routines-new.xls").string());
    const QString taken = QString::fromStdString(existing.string());

    desktop->saveAnswers = {std::nullopt, fresh, taken, taken};
    desktop->answers = {ui::ModalResult::No, ui::ModalResult::Yes};
    EXPECT_EQ(NomeArquivoExportacao(), "");
    EXPECT_EQ(NomeArquivoExportacao(), fresh.toStdString());
    EXPECT_EQ(NomeArquivoExportacao(), "");
    EXPECT_EQ(NomeArquivoExportacao(), taken.toStdString());

    ASSERT_EQ(desktop->saveDialogs.size(), 4u);
    EXPECT_EQ(desktop->saveDialogs[0].title, "Exportar dados do grid");
    EXPECT_EQ(desktop->saveDialogs[0].filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    EXPECT_EQ(desktop->saveDialogs[0].filterIndex, 1);
    EXPECT_EQ(desktop->saveDialogs[0].defaultExt, "Null");
    ASSERT_EQ(desktop->messages.size(), 2u);
    EXPECT_EQ(desktop->messages[0].text, "Arquivo já existe. Deseja substituí-lo?");
    EXPECT_EQ(desktop->messages[0].kind, ui::MsgKind::Confirmation);
    EXPECT_EQ(desktop->messages[0].buttons, ui::MsgButtons::YesNo);
}

}  // namespace
