#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "platform/ui/types.h"

namespace ui {

// The kind of a message dialog: its icon and title.
enum class MsgKind { Warning, Error, Information, Confirmation };

// The fixed button sets a message dialog can show. The answer is the modal result of the button
// pressed; closing the dialog by its frame answers Cancel (No for Yes/No).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// What a save-file dialog is opened with.
struct SaveDialogOptions {
    QString title;
    // Pairs of description and mask separated by '|': "Excel XLS (*.xls)|*.XLS|Text|*.txt".
    QString filter;
    // 1-based entry of `filter` selected when the dialog opens.
    int filterIndex = 1;
    // Appended with a dot when the user types a name without extension.
    QString defaultExt;
    QString fileName;
};

// What the library asks of the user's desktop: message dialogs, the save-file dialog, the
// clipboard and the beep. The application object holds one (QtDesktop unless replaced); tests
// install a ScriptedDesktop so that every question is answered without a display or a timer.
class Desktop {
  public:
    virtual ~Desktop() = default;

    // Shows `text` modally and returns the modal result of the button pressed.
    virtual ModalResult messageDialog(const QString& text, MsgKind kind, MsgButtons buttons) = 0;
    // The chosen full path, or nullopt when the user cancels. Never asks about overwriting.
    virtual std::optional<QString> saveFileDialog(const SaveDialogOptions& options) = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // The default beep that refused keys sound.
    virtual void beep() = 0;
};

// The real desktop: QMessageBox, QFileDialog, QClipboard, QApplication::beep.
class QtDesktop : public Desktop {
  public:
    ModalResult messageDialog(const QString& text, MsgKind kind, MsgButtons buttons) override;
    std::optional<QString> saveFileDialog(const SaveDialogOptions& options) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    void beep() override;
};

// Turns a '|'-separated filter ("Excel XLS (*.xls)|*.XLS") into Qt's form ("Excel XLS (*.XLS)"),
// entries joined by ";;". A description's own trailing "(...)" is replaced by the mask.
QString qtFileFilter(const QString& filter);

// Shortcuts to the application object's desktop.
ModalResult messageDlg(const QString& text, MsgKind kind, MsgButtons buttons);
void beep();

}  // namespace ui
