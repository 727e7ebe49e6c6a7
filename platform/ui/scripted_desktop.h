#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/ui/desktop.h"

namespace ui {

// A desktop for tests: it records every question and answers from queues filled beforehand.
// Nothing is shown and nothing waits.
//
//     auto desktop = std::make_unique<ui::ScriptedDesktop>();
//     auto* script = desktop.get();
//     ui::Application::instance().setDesktop(std::move(desktop));
//     script->answers.push_back(ui::ModalResult::Yes);
class ScriptedDesktop : public Desktop {
  public:
    struct Message {
        QString text;
        MsgKind kind;
        MsgButtons buttons;
    };

    // Answers to the next message dialogs, in order. With none queued, a dialog answers with
    // the first button of its set (OK, Yes, Retry or Abort).
    std::deque<ModalResult> answers;
    // Answers to the next save dialogs: a path, or nullopt for cancel. With none queued, the
    // dialog is cancelled.
    std::deque<std::optional<QString>> saveAnswers;

    std::vector<Message> messages;               // every message dialog shown, in order
    std::vector<SaveDialogOptions> saveDialogs;  // every save dialog opened, in order
    QString clipboard;
    int beeps = 0;

    ModalResult messageDialog(const QString& text, MsgKind kind, MsgButtons buttons) override;
    std::optional<QString> saveFileDialog(const SaveDialogOptions& options) override;
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void beep() override { ++beeps; }
};

}  // namespace ui

namespace ui {

// Installs a ScriptedDesktop on the application object for its lifetime and puts the previous
// desktop back afterwards. Tests hold one as a member.
class ScriptedDesktopScope {
  public:
    ScriptedDesktopScope();
    ~ScriptedDesktopScope();
    ScriptedDesktopScope(const ScriptedDesktopScope&) = delete;
    ScriptedDesktopScope& operator=(const ScriptedDesktopScope&) = delete;

    ScriptedDesktop& operator*() const { return *desktop_; }
    ScriptedDesktop* operator->() const { return desktop_; }

  private:
    ScriptedDesktop* desktop_;
    std::unique_ptr<Desktop> previous_;
};

}  // namespace ui
