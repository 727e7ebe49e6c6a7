#pragma once

#include <QString>
#include <exception>
#include <string>

#include "platform/core/errors.h"
#include "platform/ui/form.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;
namespace ui {
class PopupMenu;
}

// The library's error message form. Its Translate is the application object's exception
// handler (installed by DBSync), so every error raised while a screen handles an event
// arrives here:
//   - an error whose message holds "CTB_ONLINE" (case matters) reports accounting
//     inconsistencies: they are recorded, listed in the report form when there is any, and
//     cleared; the error's own text is never shown;
//   - any other error is worded for the user by the database (vorta.pkg_erro.mensagem_erro)
//     and shown in Memo1, the raw text being kept as technical information to copy.
// When the handler's own statements fail, an ErrorHandlingFailure leaves it; the platform's
// error box that shows it names both the failure and the error being handled.
class TF_Erro : public ui::Form {
  public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1;             // the form's picture: the band with the product's name, the frame
    QLabel* Image2;             // the exclamation mark
    QPlainTextEdit* Memo1;      // the message as worded for the user; read-only
    QToolButton* SpeedButton1;  // "&OK"
    ui::PopupMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;  // "Copiar informações técnicas"
    QAction* Fechar1;                  // "Fechar", Enter

    // The raw message of the last error that was worded by the database.
    QString sMensagemTecnica;

    void Translate(QObject* Sender, const std::exception& E);
    // Ends the modal display with OK.
    void SpeedButton1Click(QObject* Sender);
    // Puts the shown and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click(QObject* Sender);

  protected:
    void shown() override;

  private:
    void TranslateAccounting(const std::string& message);
    void TranslateOrdinary(const std::string& message);
    void ShowInconsistencies();
    // The memo's text as its lines give it: every line followed by CR LF.
    QString MemoText() const;
};

// Raised by TF_Erro::Translate when its own statements fail while it handles an error: the
// message holds the failure and the raw message of the error that was being handled.
class ErrorHandlingFailure : public core::Error {
  public:
    ErrorHandlingFailure(const std::string& handled, const std::string& failure);
};

// The library's error form; created at load and destroyed by LibExit.
extern TF_Erro* F_Erro;
