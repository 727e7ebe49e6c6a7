#include "platform/ui/scripted_desktop.h"

#include "platform/ui/application.h"

namespace ui {
namespace {

ModalResult firstButton(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return ModalResult::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return ModalResult::Yes;
        case MsgButtons::RetryCancel:
            return ModalResult::Retry;
        case MsgButtons::AbortRetryIgnore:
            return ModalResult::Abort;
    }
    return ModalResult::Ok;
}

}  // namespace

ModalResult ScriptedDesktop::messageDialog(const QString& text, MsgKind kind, MsgButtons buttons) {
    messages.push_back({text, kind, buttons});
    if (answers.empty()) {
        return firstButton(buttons);
    }
    const ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDesktop::saveFileDialog(const SaveDialogOptions& options) {
    saveDialogs.push_back(options);
    if (saveAnswers.empty()) {
        return std::nullopt;
    }
    const bool cancelled = !saveAnswers.front().has_value();
    const QString path = cancelled ? QString() : *saveAnswers.front();
    saveAnswers.pop_front();
    return cancelled ? std::nullopt : std::optional<QString>(path);
}

}  // namespace ui

namespace ui {

ScriptedDesktopScope::ScriptedDesktopScope() {
    auto desktop = std::make_unique<ScriptedDesktop>();
    desktop_ = desktop.get();
    previous_ = Application::instance().setDesktop(std::move(desktop));
}

ScriptedDesktopScope::~ScriptedDesktopScope() {
    Application::instance().setDesktop(std::move(previous_));
}

}  // namespace ui
