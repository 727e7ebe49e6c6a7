#include "framework/erro_form.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include "framework/processar_contabilizacao_inconsistencia.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "tests/framework/error_translator_fixture.h"

namespace framework_test {
namespace {

const QString kShownHeading = QStringLiteral("****** Mensagem Exibida ******");
const QString kTechnicalHeading = QStringLiteral("****** Mensagem Técnica ******");

QString clipboardFor(const QStringList& memoLines, const QString& raw) {
    QString text = kShownHeading + "\r\n";
    for (const QString& line : memoLines) {
        text += line + "\r\n";
    }
    // The memo's text is an item followed by a line break, then comes the empty item.
    return text + "\r\n\r\n" + kTechnicalHeading + "\r\n" + raw + "\r\n";
}

class ErrorForm : public ErrorTranslatorTest {
  protected:
    // While F_Erro is shown: what it shows, what copying gives, then Enter to close it.
    ErrorForm() {
        onModal = [this](ui::Form& form) {
            ASSERT_EQ(&form, erro.get());
            memo = erro->Memo1->toPlainText();
            erro->Copiarinformaestcnicas1->trigger();
            QTest::keyClick(erro->Memo1, Qt::Key_Return);
        };
    }

    QString memo;
};

TEST_F(ErrorForm, OrdinaryErrorsAreWordedByTheDatabaseAndCopiedWithTheRawText) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString raw;  // the error's message, or for a database error the start of it
        QStringList memoLines;
    };
    const std::vector<Case> cases = {
        {"a statement of the screen fails",
         [] {
             db::Query query("Data_Base");
             query.setSql("select * from vorta.tabela_inexistente");
             query.open();
         },
         QStringLiteral("ORA-00942"),
         {QStringLiteral("Tabela ou visão inexistente ou sem permissão de acesso. Avise o "
                         "suporte do sistema.")}},
        {"a statement divides by zero",
         [] {
             db::Query query("Data_Base");
             query.setSql("select 1 / (codigo_empresa - codigo_empresa) from vorta_fis.empresa");
             query.open();
         },
         QStringLiteral("ORA-01476: divisor is equal to zero"),
         {QStringLiteral("Divisão por zero.")}},
        {"a message without a known code is shown as it is, line by line",
         [] { throw core::Error("Primeira linha\r\nSegunda linha\r\n"); },
         QStringLiteral("Primeira linha\r\nSegunda linha\r\n"),
         {QStringLiteral("Primeira linha"), QStringLiteral("Segunda linha")}},
        {"the marker in lower case is an ordinary error",
         [] { throw db::DatabaseError("ORA-20900: ctb_online - minúsculas"); },
         QStringLiteral("ORA-20900: ctb_online - minúsculas"),
         {QStringLiteral("ORA-20900: ctb_online - minúsculas")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        desktop->clipboard.clear();
        clickRaising(c.raise);
        ASSERT_EQ(shown, std::vector<QString>{QStringLiteral("F_Erro")});
        EXPECT_EQ(memo, c.memoLines.join('\n'));
        EXPECT_TRUE(erro->sMensagemTecnica.startsWith(c.raw))
            << erro->sMensagemTecnica.toStdString();
        EXPECT_EQ(desktop->clipboard, clipboardFor(c.memoLines, erro->sMensagemTecnica));
        EXPECT_EQ(erro->modalResult(), ui::ModalResult::Ok);  // Enter closed it like "&OK"
        EXPECT_FALSE(erro->isVisible());
    }
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(data->count("vorta_fis.inconsistencia_contabilizacao"), 0);
}

TEST_F(ErrorForm, ANullWordingLeavesTheMemoEmptyAndKeepsTheRawText) {
    useDatabase({{"VORTA.PKG_ERRO.MENSAGEM_ERRO", "SELECT NULL FROM DUAL"}});
    onModal = [this](ui::Form&) {
        memo = erro->Memo1->toPlainText();
        erro->Copiarinformaestcnicas1->trigger();
        erro->SpeedButton1->click();
    };
    clickRaising([] { throw db::DatabaseError("ORA-01476: divisor is equal to zero"); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(memo, QString());
    EXPECT_EQ(erro->sMensagemTecnica, QStringLiteral("ORA-01476: divisor is equal to zero"));
    EXPECT_EQ(desktop->clipboard,
              clipboardFor({}, QStringLiteral("ORA-01476: divisor is equal to zero")));
    EXPECT_EQ(erro->modalResult(), ui::ModalResult::Ok);
}

TEST_F(ErrorForm, WhenTheWordingFailsBothMessagesReachTheErrorBox) {
    clickRaising([] { throw core::Error("Primeiro erro"); });
    ASSERT_EQ(memo, QStringLiteral("Primeiro erro"));
    useDatabase({{"VORTA.PKG_ERRO.MENSAGEM_ERRO", "SELECT X FROM VORTA.NAO_EXISTE"}});
    shown.clear();

    clickRaising([] { throw core::Error("Segundo erro"); });

    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(erro->Memo1->toPlainText(), QStringLiteral("Primeiro erro"));
    EXPECT_EQ(erro->sMensagemTecnica, QStringLiteral("Segundo erro"));
    ASSERT_EQ(desktop->messages.size(), 1u);
    const ui::ScriptedDesktop::Message& box = desktop->messages.front();
    EXPECT_EQ(box.kind, ui::MsgKind::Error);
    EXPECT_TRUE(box.text.contains(QStringLiteral("Segundo erro"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("ORA-00942"))) << box.text.toStdString();
}

}  // namespace
}  // namespace framework_test
