#include "platform/ui/desktop.h"

#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

using DesktopTest = UiTest;

TEST_F(DesktopTest, MessageDialogsAreRecordedAndAnsweredInOrder) {
    desktop->answers = {ModalResult::No, ModalResult::Yes};
    EXPECT_EQ(messageDlg(QStringLiteral("Substituir?"), MsgKind::Confirmation, MsgButtons::YesNo),
              ModalResult::No);
    EXPECT_EQ(messageDlg(QStringLiteral("De novo?"), MsgKind::Confirmation, MsgButtons::YesNo),
              ModalResult::Yes);
    ASSERT_EQ(desktop->messages.size(), 2u);
    EXPECT_EQ(desktop->messages[0].text, QStringLiteral("Substituir?"));
    EXPECT_EQ(desktop->messages[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(desktop->messages[0].buttons, MsgButtons::YesNo);
}

TEST_F(DesktopTest, AnUnscriptedMessageAnswersWithTheFirstButtonOfItsSet) {
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Warning, MsgButtons::Ok), ModalResult::Ok);
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Warning, MsgButtons::YesNoCancel),
              ModalResult::Yes);
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Error, MsgButtons::RetryCancel),
              ModalResult::Retry);
}

TEST_F(DesktopTest, SaveDialogsAreRecordedAndAnsweredOrCancelled) {
    desktop->saveAnswers.push_back(QStringLiteral("exportacoes/pedidos.xls"));
    SaveDialogOptions options;
    options.title = QStringLiteral("Exportar dados do grid");
    options.filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    options.defaultExt = QStringLiteral("Null");
    EXPECT_EQ(app().desktop().saveFileDialog(options), QStringLiteral("exportacoes/pedidos.xls"));
    EXPECT_EQ(app().desktop().saveFileDialog(options), std::nullopt);
    ASSERT_EQ(desktop->saveDialogs.size(), 2u);
    EXPECT_EQ(desktop->saveDialogs[0].title, options.title);
    EXPECT_EQ(desktop->saveDialogs[0].defaultExt, QStringLiteral("Null"));
}

TEST_F(DesktopTest, ClipboardAndBeep) {
    app().desktop().setClipboardText(QStringLiteral("texto\r\n"));
    EXPECT_EQ(app().desktop().clipboardText(), QStringLiteral("texto\r\n"));
    beep();
    beep();
    EXPECT_EQ(desktop->beeps, 2);
}

TEST_F(DesktopTest, TheScopePutsThePreviousDesktopBack) {
    Desktop* outer = &app().desktop();
    {
        ScriptedDesktopScope inner;
        EXPECT_EQ(&app().desktop(), &*inner);
    }
    EXPECT_EQ(&app().desktop(), outer);
}

TEST(QtFileFilter, TurnsPipeSeparatedPairsIntoQtFilters) {
    EXPECT_EQ(qtFileFilter(QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS")),
              QStringLiteral("Excel XLSX (*.XLSX);;Excel XLS (*.XLS)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Texto|*.txt;*.csv")),
              QStringLiteral("Texto (*.txt *.csv)"));
    EXPECT_EQ(qtFileFilter(QString()), QString());
}

TEST(QtDesktop, TheRealClipboardWorksHeadless) {
    Application::instance();
    QtDesktop desktop;
    desktop.setClipboardText(QStringLiteral("abc"));
    EXPECT_EQ(desktop.clipboardText(), QStringLiteral("abc"));
}

}  // namespace
}  // namespace ui::testing
