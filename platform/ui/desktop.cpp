/*
 * Implements the desktop on Qt widgets and the system clipboard. A message dialog maps the
 * library's kind and button set onto a QMessageBox icon, title and standard buttons, runs the box
 * modally and maps the pressed button back to a modal result. The save dialog reports its warnings
 * through that same message dialog. The free functions messageDlg and beep reach whatever desktop
 * the application object holds, so a replaced desktop answers them too. qtFileFilter rewrites a
 * '|'-separated filter into Qt's ";;" form.
 */
#include "platform/ui/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QRegularExpression>

#include "platform/ui/application.h"
#include "platform/ui/save_file_dialog.h"

namespace ui {
namespace {

QMessageBox::Icon iconFor(MsgKind kind) {
    switch (kind) {
        case MsgKind::Warning:
            return QMessageBox::Warning;
        case MsgKind::Error:
            return QMessageBox::Critical;
        case MsgKind::Information:
            return QMessageBox::Information;
        case MsgKind::Confirmation:
            return QMessageBox::Question;
    }
    // The switch names every enumerator, so this is reached only with a value outside them; the
    // box then shows no icon.
    return QMessageBox::NoIcon;
}

QString titleFor(MsgKind kind) {
    switch (kind) {
        case MsgKind::Warning:
            return QStringLiteral("Aviso");
        case MsgKind::Error:
            return QStringLiteral("Erro");
        case MsgKind::Information:
            return QStringLiteral("Informação");
        case MsgKind::Confirmation:
            return QStringLiteral("Confirmação");
    }
    return {};
}

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Any code not listed, Cancel itself included, answers Cancel.
ModalResult resultFor(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return ModalResult::Ok;
        case QMessageBox::Yes:
            return ModalResult::Yes;
        case QMessageBox::No:
            return ModalResult::No;
        case QMessageBox::Abort:
            return ModalResult::Abort;
        case QMessageBox::Retry:
            return ModalResult::Retry;
        case QMessageBox::Ignore:
            return ModalResult::Ignore;
        default:
            return ModalResult::Cancel;
    }
}

}  // namespace

ModalResult QtDesktop::messageDialog(const QString& text, MsgKind kind, MsgButtons buttons) {
    QMessageBox box(iconFor(kind), titleFor(kind), text, buttonsFor(buttons));
    // Closing the box must not end the host's event loop, even when it is the last visible window.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    return resultFor(box.exec());
}

std::optional<QString> QtDesktop::saveFileDialog(const SaveDialogOptions& options) {
    // A warning the dialog raises is shown as a Warning box with a single Ok, through this
    // desktop's own message dialog.
    SaveFileDialog dialog(options, [this](const QString& why) {
        messageDialog(why, MsgKind::Warning, MsgButtons::Ok);
    });
    // An accepted dialog with no file selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

QString QtDesktop::clipboardText() {
    return QGuiApplication::clipboard()->text();
}

void QtDesktop::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void QtDesktop::beep() {
    QApplication::beep();
}

QString qtFileFilter(const QString& filter) {
    // Matches a trailing parenthesised group and the spaces around it, such as " (*.xls)" at the
    // end of "Excel XLS (*.xls)". A group holding parentheses of its own does not match.
    static const QRegularExpression trailingMask(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts come in description and mask pairs, and an odd last part without a mask is dropped.
    // "Excel XLS (*.xls)|*.XLS|Text|*.txt" splits into 4 parts and gives "Excel XLS (*.XLS);;Text
    // (*.txt)". An empty filter gives one part, no entries and an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingMask);
        QString mask = parts[i + 1];
        // Several masks joined by ';' become Qt's space-separated list: "*.a;*.b" gives "*.a *.b".
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(description.trimmed(), mask.trimmed());
    }
    return entries.join(QStringLiteral(";;"));
}

// Asks the desktop that is current at the time of the call, so a desktop installed later answers
// here as well.
ModalResult messageDlg(const QString& text, MsgKind kind, MsgButtons buttons) {
    return Application::instance().desktop().messageDialog(text, kind, buttons);
}

void beep() {
    Application::instance().desktop().beep();
}

}  // namespace ui
