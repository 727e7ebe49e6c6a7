/*
 * Tests the Desktop layer that shows message and save dialogs, handles the clipboard and beeps.
 * Tests under UiTest talk to the fixture's scripted desktop. Its answers and saveAnswers queues
 * are used front first, and its messages, saveDialogs and beeps record each call.
 * ScriptedDesktopScope swaps a scripted desktop in for one scope. The QtDesktop tests drive the
 * real Qt clipboard and file dialog, with whenShown and acknowledgeNextMessage answering windows
 * as a user would.
 */
#include "platform/ui/desktop.h"

#include <QFileDialog>
#include <QTemporaryDir>

#include "tests/platform/ui/ui_test_support.h"
#include "tests/platform/ui/unanswered_window_guard.h"
#include "tests/platform/ui/window_answers.h"

namespace ui::testing {
namespace {

using DesktopTest = UiTest;

// Two scripted answers are taken front first, so the first dialog gets No and the second Yes; each
// call's text, kind and buttons are recorded.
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

// With no scripted answer queued, the reply is the first button of the set: Ok for Ok, Yes for
// YesNoCancel, Retry for RetryCancel.
TEST_F(DesktopTest, AnUnscriptedMessageAnswersWithTheFirstButtonOfItsSet) {
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Warning, MsgButtons::Ok), ModalResult::Ok);
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Warning, MsgButtons::YesNoCancel),
              ModalResult::Yes);
    EXPECT_EQ(messageDlg(QStringLiteral("x"), MsgKind::Error, MsgButtons::RetryCancel),
              ModalResult::Retry);
}

// One scripted file name answers the first save dialog; with the queue empty, the second returns
// nullopt, as a cancel would. Both calls are still recorded with their options, and defaultExt is
// kept as given.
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

// The scripted clipboard returns the text as it was set, line break included, and each beep adds
// one to the count.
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
        // inner dereferences to its scripted desktop, and app().desktop() returns that desktop
        // while the scope lives; leaving the scope restores the outer one.
        ScriptedDesktopScope inner;
        EXPECT_EQ(&app().desktop(), &*inner);
    }
    EXPECT_EQ(&app().desktop(), outer);
}

// Each label|pattern pair becomes "label (patterns)", and pairs are joined by ";;". The label's
// own parenthesised patterns are replaced by the pair's pattern, and ";" between patterns becomes
// a space. An empty filter stays empty.
TEST(QtFileFilter, TurnsPipeSeparatedPairsIntoQtFilters) {
    EXPECT_EQ(qtFileFilter(QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS")),
              QStringLiteral("Excel XLSX (*.XLSX);;Excel XLS (*.XLS)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("Texto|*.txt;*.csv")),
              QStringLiteral("Texto (*.txt *.csv)"));
    EXPECT_EQ(qtFileFilter(QString()), QString());
}

// Application::instance is called first because the Qt clipboard needs a running QApplication.
TEST(QtDesktop, TheRealClipboardWorksHeadless) {
    Application::instance();
    QtDesktop desktop;
    desktop.setClipboardText(QStringLiteral("abc"));
    EXPECT_EQ(desktop.clipboardText(), QStringLiteral("abc"));
}

// The real save dialog, answered as a user types into it: a name too long for the folder is
// explained and the dialog waits for another; the name the user then types is the answer.
TEST(QtDesktop, TheSaveDialogExplainsANameTheFolderCannotHold) {
    Application::instance();
    const UnansweredWindowGuard guard(5000);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path base = folder.path().toStdString();
    // 300 x characters plus ".xls" make 304 characters, over the 255 that the expected message
    // gives as the folder's limit.
    const std::string tooLong = std::string(300, 'x') + ".xls";
    QString explanation;
    bool stayedOpen = false;
    std::shared_ptr<Watch> explained;
    // whenShown runs the handler once a QFileDialog appears. The handler arms
    // acknowledgeNextMessage before typing the long name, so the explanation box is caught and its
    // text stored. It then records whether the dialog is still up and types an acceptable name.
    auto chosen = whenShown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                            [&](QWidget* dialog) {
                                explained = acknowledgeNextMessage(explanation);
                                chooseInSaveDialog(dialog, base / tooLong);
                                stayedOpen = dialog->isVisible();
                                chooseInSaveDialog(dialog, base / "pedidos.xls");
                            });
    SaveDialogOptions options;
    options.title = QStringLiteral("Exportar dados do grid");
    options.filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    options.defaultExt = QStringLiteral("Null");
    QtDesktop desktop;
    // Blocks in the dialog while the handler above answers it; the result is the full path of the
    // second name.
    const std::optional<QString> answer = desktop.saveFileDialog(options);
    ASSERT_TRUE(chosen->closed());
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(explained && explained->closed()) << "the long name was refused without a word";
    EXPECT_EQ(explanation, QStringLiteral("O nome do arquivo tem 304 caracteres; a pasta aceita no "
                                          "máximo 255."));
    EXPECT_EQ(answer, QString::fromStdString((base / "pedidos.xls").string()));
}

}  // namespace
}  // namespace ui::testing
