#include <unistd.h>

#include <QPointer>
#include <QToolButton>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "framework/processar_contabilizacao_inconsistencia.h"
#include "framework/shared_routines.h"
#include "platform/core/format_settings.h"
#include "platform/db/database_error.h"
#include "platform/grid/grid.h"
#include "tests/framework/demo_accounting_error.h"
#include "tests/framework/error_translator_fixture.h"
#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/report/pdf_reader.h"

namespace framework_test {
namespace {

namespace fs = std::filesystem;
using report_test::pdfText;
using report_test::pdfWords;
using report_test::wordsNamed;

constexpr const char* kTable = "vorta_fis.inconsistencia_contabilizacao";
constexpr const char* kPending = "vorta_fis.inconsistencia_pendente";

struct Inconsistency {
    int empresa;
    const char* data;  // dd/mm/yyyy
    int chave;
    std::string especie;
    std::string documento;
    std::string descricao;
};

// A description of `words` numbered words, in paragraphs with an empty line between them.
std::string longDescription(int words) {
    std::string text;
    for (int i = 1; i <= words; ++i) {
        text += "p" + std::to_string(100000 + i) + (i % 150 == 0 ? "\n\n" : " ");
    }
    return text + "fim";
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

class AccountingReport : public ErrorTranslatorTest {
  protected:
    void record(const Inconsistency& i) {
        db::Query insert("Data_Base");
        insert.setSql(
            "insert into vorta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, "
            "especie, documento, descricao_erro) values (:empresa, to_date(:data, "
            "'DD/MM/YYYY'), :chave, :especie, :documento, :descricao)");
        insert.paramByName("empresa").setAsFloat(i.empresa);
        insert.paramByName("data").setAsString(i.data);
        insert.paramByName("chave").setAsFloat(i.chave);
        insert.paramByName("especie").setAsString(i.especie);
        insert.paramByName("documento").setAsString(i.documento);
        insert.paramByName("descricao").setAsString(i.descricao);
        insert.execSql();
    }

    // Raises an accounting error from a screen's handler; while the report is shown, `whileShown`
    // looks at it, then Esc closes it.
    void raiseWhileShowing(
        std::function<void()> raise,
        std::function<void(TF_ProcessarContabilizacaoInconsistencia&)> whileShown) {
        onModal = [&](ui::Form& form) {
            auto* report = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&form);
            ASSERT_NE(report, nullptr);
            ASSERT_EQ(report, F_ProcessarContabilizacaoInconsistencia);
            shownReport = report;
            whileShown(*report);
            QTest::keyClick(report, Qt::Key_Escape);
        };
        clickRaising(std::move(raise));
    }

    QPointer<QObject> shownReport;
    core::test::ScratchFolder scratch{"inconsistencias"};
    fs::path pdf = scratch / "inconsistencias.pdf";
};

TEST_F(AccountingReport, TheDatabasesAccountingErrorIsListedThenCleared) {
    int rows = -1;
    QString footer;
    std::string documento;
    raiseWhileShowing(GerarErroContabilDemonstracao, [&](auto& report) {
        rows = static_cast<int>(report.Q_Inconsistencia.recordCount());
        footer = report.cxGrid1->footerText(0);
        documento = report.Q_Inconsistencia.fieldByName("DOCUMENTO").asString();
        EXPECT_EQ(report.sEmpresaContabil, "<Todas>");  // no company in the session
    });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(footer, QStringLiteral("Total:1"));
    EXPECT_EQ(documento, "DEMO");
    // The error form was not used, and nothing else was shown.
    EXPECT_EQ(shown,
              std::vector<QString>{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_TRUE(erro->sMensagemTecnica.isEmpty());
    EXPECT_EQ(data->count(kTable), 0);
    EXPECT_EQ(data->count(kPending), 0);
    EXPECT_EQ(data->count("vorta_fis.lancamento_contabil"), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    ui::testing::flushDeferredDeletes();
    EXPECT_TRUE(shownReport.isNull());  // released once the event was handled
}

TEST_F(AccountingReport, WithNoInconsistencyNothingIsShown) {
    clickRaising([] { throw db::DatabaseError("ORA-20900: CTB_ONLINE - nada pendente"); });
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(data->count(kTable), 0);
}

TEST_F(AccountingReport, RowsComeByDateThenKindWithTheGridsDescriptionCut) {
    const std::string longText(400, 'x');
    record({1, "12/11/2026", 3, "NF", "C", "terceira"});
    record({1, "10/11/2026", 2, "REC", "B", longText});
    record({1, "10/11/2026", 1, "NF", "A", "primeira"});
    std::vector<std::string> documents;
    size_t shortDescription = 0;
    raiseWhileShowing(
        // The marker anywhere in the message, here in the middle of a server's error stack.
        [] { throw db::DatabaseError("ORA-06512: at line 3\nORA-20900: CTB_ONLINE\nfim"); },
        [&](auto& report) {
            db::Query& q = report.Q_Inconsistencia;
            for (q.first(); !q.eof(); q.next()) {
                documents.push_back(q.fieldByName("DOCUMENTO").asString());
                if (q.fieldByName("DOCUMENTO").asString() == "B") {
                    shortDescription = q.fieldByName("DESCRICAO").asString().size();
                    EXPECT_EQ(q.fieldByName("DESCRICAO_ERRO").asString(), longText);
                }
            }
            EXPECT_EQ(report.cxGrid1->footerText(0), QStringLiteral("Total:3"));
        });
    EXPECT_EQ(documents, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(shortDescription, 250u);
    EXPECT_EQ(data->count(kTable), 0);
}

TEST_F(AccountingReport, PrintsHeaderRowsInFullAndPageNumbersToThePdf) {
    data->run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;");
    const std::vector<Inconsistency> rows = {
        {1, "10/11/2026", 11, "NF", "5001", "Conta contábil 9.9.99 não cadastrada"},
        {1, "10/11/2026", 12, "REC", "7002", longDescription(900)},
        {2, "11/11/2026", 13, "NF", "5003", "Histórico vazio\n\nno lançamento"},
    };
    for (const Inconsistency& i : rows) {
        record(i);
    }
    const std::string today = DataHoraServidor().format(core::formatSettings().shortDateFormat);
    ::setenv(report::kPrintToPdfVariable, pdf.c_str(), 1);
    std::string firstPrint;
    std::string secondPrint;
    raiseWhileShowing([] { throw db::DatabaseError("ORA-20900: CTB_ONLINE"); },
                      [&](auto& report) {
                          report.B_Imprime->click();
                          firstPrint = pdfText(pdf);
                          report.B_Imprime->click();
                          secondPrint = pdfText(pdf);
                      });
    ::unsetenv(report::kPrintToPdfVariable);
    ASSERT_TRUE(desktop->messages.empty()) << desktop->messages.front().text.toStdString();

    const std::string& text = firstPrint;
    EXPECT_NE(text.find("Relação Inconsistências Contabilização"), std::string::npos);
    EXPECT_TRUE(
        std::regex_search(text, std::regex("Empresa: +DISTRIBUIDORA SãO JORGE DE ALIMENTOS LTDA")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Período: +" + today + " a " + today)));
    EXPECT_TRUE(
        std::regex_search(text, std::regex("Empresa +Data +Chave +Espécie +Documento +Descrição")));
    EXPECT_TRUE(std::regex_search(text, std::regex("1 +10/11/2026 +11 +NF +5001 +Conta")));
    EXPECT_TRUE(std::regex_search(text, std::regex("2 +11/11/2026 +13 +NF +5003 +Histórico")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Pag\\.: +1\\b")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Pag\\.: +2\\b")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Emissão: +" + today)));
    // The header lines were read once: the second print is the same.
    EXPECT_EQ(secondPrint, firstPrint);

    // Every description is printed whole, in the description column, over the pages.
    std::vector<std::string> printed;
    for (const report_test::PdfWord& w : pdfWords(pdf)) {
        if (w.left >= 6.35 + 108.0 - 0.5 && w.top > 6.35 + 38.1 &&
            w.bottom < 296.86 - 19.05 - 5.0) {
            printed.push_back(w.text);
        }
    }
    std::vector<std::string> expected;
    for (const Inconsistency& i : rows) {
        for (std::string& w : wordsOf(i.descricao)) {
            expected.push_back(std::move(w));
        }
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(data->count(kTable), 0);
}

TEST_F(AccountingReport, WhenRecordingFailsBothMessagesReachTheErrorBoxAndNothingIsCleared) {
    useDatabase({{"VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                  "INSERT INTO VORTA_FIS.TABELA_INEXISTENTE (X) VALUES (1)"}});
    clickRaising(GerarErroContabilDemonstracao);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_TRUE(desktop->messages[0].text.contains(QStringLiteral("CTB_ONLINE")));
    EXPECT_TRUE(desktop->messages[0].text.contains(QStringLiteral("ORA-00942")))
        << desktop->messages[0].text.toStdString();
    EXPECT_EQ(data->count(kPending), 1);
}

TEST_F(AccountingReport, WhenTheReportCannotBeCreatedTheTableIsStillCleared) {
    useDatabase({{"VORTA.PKG_VORTA.GET_EMPRESA", "SELECT X FROM VORTA.TABELA_INEXISTENTE"}});
    record({1, "10/11/2026", 1, "NF", "A", "primeira"});
    data->run(
        "insert into vorta_fis.inconsistencia_pendente (usuario, codigo_empresa, data, chave, "
        "especie, documento, descricao_erro) values ('DEMO', 1, sysdate, 2, 'NF', 'B', 'x')");
    clickRaising([] { throw db::DatabaseError("ORA-20900: CTB_ONLINE"); });
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_TRUE(desktop->messages[0].text.contains(QStringLiteral("CTB_ONLINE")));
    EXPECT_TRUE(desktop->messages[0].text.contains(QStringLiteral("ORA-00942")))
        << desktop->messages[0].text.toStdString();
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(data->count(kTable), 0);
    EXPECT_EQ(data->count(kPending), 0);
}

}  // namespace
}  // namespace framework_test
