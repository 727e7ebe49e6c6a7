#include "framework/erro_form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

#include "framework/erro_pictures.h"
#include "framework/error_statements.h"
#include "framework/processar_contabilizacao_inconsistencia.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"

TF_Erro* F_Erro = nullptr;

namespace {

constexpr const char* kDatabaseName = "Data_Base";
constexpr const char* kAccountingMarker = "CTB_ONLINE";
const QColor kNavy(0, 0, 128);

std::string describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Runs a statement on a query of its own that goes with it.
void execute(const std::string& statement) {
    db::Query query(kDatabaseName);
    query.setSql(statement);
    query.execSql();
}

void recordInconsistencies() {
    execute(kGravaInconsistenciaSql);
}

void clearInconsistencies() {
    execute(kZeraInconsistenciaSql);
}

// The database's wording of an error message for the user; empty when it has none.
std::string wordedMessage(const std::string& message) {
    db::Query query(kDatabaseName);
    query.setSql(kMensagemErroSql);
    query.paramByName("1").setAsString(message);
    query.open();
    return query.fieldByName("mensagem").asString();
}

// A text as a memo takes it as its whole content: its line breaks (CR LF, LF or CR) separate
// lines, and a final break adds no empty line.
QString memoContent(const std::string& text) {
    QString content = QString::fromStdString(text);
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (content.endsWith(QLatin1Char('\n'))) {
        content.chop(1);
    }
    return content;
}

QFont navyFont(bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void paintNavy(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, kNavy);
    widget->setPalette(palette);
}

}  // namespace

ErrorHandlingFailure::ErrorHandlingFailure(const std::string& handled, const std::string& failure)
    : core::Error(failure + "\r\n\r\nErro em tratamento:\r\n" + handled) {}

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setBorderStyle(ui::BorderStyle::None);
    setPosition(ui::FormPosition::ScreenCenter);
    setClientSize(479, 208);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(errorBackgroundPicture());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(exclamationPicture());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(navyFont(false));
    paintNavy(Memo1, QPalette::Text);
    Memo1->setFocusPolicy(Qt::StrongFocus);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(navyFont(true));
    paintNavy(SpeedButton1, QPalette::ButtonText);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);  // the memo is the only control with focus
    ui::connect(SpeedButton1, &QToolButton::clicked, this,
                [this] { SpeedButton1Click(SpeedButton1); });

    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addItem(
        QStringLiteral("Copiarinformaestcnicas1"), QStringLiteral("Copiar informações técnicas"),
        QKeyCombination(), [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                                  QKeyCombination(Qt::Key_Return),
                                  [this] { SpeedButton1Click(Fechar1); });
    ui::setPopupMenu(Memo1, PopupMenu1);
}

void TF_Erro::shown() {
    Memo1->setFocus();
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    const std::string message = E.what();
    if (message.find(kAccountingMarker) != std::string::npos) {
        TranslateAccounting(message);
    } else {
        TranslateOrdinary(message);
    }
}

// The inconsistencies are recorded, listed when there is any, and cleared whatever happened
// while listing them; the error's own text is not shown.
void TF_Erro::TranslateAccounting(const std::string& message) {
    try {
        recordInconsistencies();
    } catch (const std::exception& failure) {
        throw ErrorHandlingFailure(message, failure.what());
    }
    std::string failures;
    try {
        ShowInconsistencies();
    } catch (...) {
        failures = describe(std::current_exception());
    }
    ui::Application::instance().release(F_ProcessarContabilizacaoInconsistencia);
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    try {
        clearInconsistencies();
    } catch (...) {
        failures += (failures.empty() ? "" : "\r\n") + describe(std::current_exception());
    }
    if (!failures.empty()) {
        throw ErrorHandlingFailure(message, failures);
    }
}

void TF_Erro::ShowInconsistencies() {
    F_ProcessarContabilizacaoInconsistencia =
        ui::Application::instance().createForm<TF_ProcessarContabilizacaoInconsistencia>();
    db::Query& rows = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
    rows.close();
    rows.open();
    if (!rows.isEmpty()) {
        F_ProcessarContabilizacaoInconsistencia->showModal();
    }
}

void TF_Erro::TranslateOrdinary(const std::string& message) {
    sMensagemTecnica = QString::fromStdString(message);
    try {
        Memo1->setPlainText(memoContent(wordedMessage(message)));
    } catch (const std::exception& failure) {
        throw ErrorHandlingFailure(message, failure.what());
    }
    showModal();
}

void TF_Erro::SpeedButton1Click(QObject*) {
    setModalResult(ui::ModalResult::Ok);
}

QString TF_Erro::MemoText() const {
    QString text;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
        text += block.text() + QStringLiteral("\r\n");
    }
    return Memo1->document()->isEmpty() ? QString() : text;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    const QStringList items = {QStringLiteral("****** Mensagem Exibida ******"), MemoText(),
                               QString(), QStringLiteral("****** Mensagem Técnica ******"),
                               sMensagemTecnica};
    QString text;
    for (const QString& item : items) {
        text += item + QStringLiteral("\r\n");
    }
    ui::Application::instance().desktop().setClipboardText(text);
}
