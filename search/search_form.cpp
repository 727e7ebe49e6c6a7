/*
 * Builds the shared frame of the search dialogs and routes its commands to the derived form. The
 * constructor lays out a white tool bar holding OK and Cancela above an empty body layout, then
 * creates two pop-up menus whose entries call the derived form's search and box-entry handlers.
 * Derived forms fill the body through the add helpers. OK and Cancela only set the modal result.
 * Errors from the show handler are caught in shown(), parked in showError_ and thrown again by
 * showModalRaising() after showModal() returns.
 */
#include "search/search_form.h"

#include <QAction>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"
#include "search/db_grid.h"

namespace search {
namespace {

// Every tool bar button gets this look: flat until hovered, text only, at least 26 pixels high.
// The caller adds it to a layout.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumHeight(26);
    return button;
}

}  // namespace

SearchForm::SearchForm(const QString& searchCaption, const QString& boxEntryName,
                       const QString& boxEntryCaption) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool bar is fixed at 37 pixels. Auto-fill together with a palette whose Window colour is
    // white is what paints its background white.
    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    // toolBar_ is kept so that addLocalizarButton can append a button after OK and Cancela.
    // Buttons appear in the order of the addWidget calls.
    toolBar_ = new QHBoxLayout(Panel_ToolBar);
    toolBar_->setContentsMargins(4, 4, 4, 4);
    B_OK = toolButton(Panel_ToolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(Panel_ToolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    toolBar_->addWidget(B_OK);
    toolBar_->addWidget(B_Cancela);
    layout->addWidget(Panel_ToolBar);

    // Stretch 1 gives the body all the height below the fixed-height tool bar.
    body_ = new QVBoxLayout;
    body_->setSpacing(0);
    layout->addLayout(body_, 1);

    // The buttons and the PopupMenu1 entries call the same B_OKClick and B_CancelaClick, so Enter
    // and Esc act exactly like the buttons.
    ui::connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    ui::connect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });

    // The lambdas run only on a later click, after construction, so the pure virtual
    // Pesquisar1Click and boxEntryClick then reach the derived form's overrides.
    PopupMenu1 = new ui::PopupMenu(this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), searchCaption,
                                     QKeyCombination(Qt::Key_F3), [this] { Pesquisar1Click(); });
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                              QKeyCombination(Qt::Key_Return), [this] { B_OKClick(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                   QKeyCombination(Qt::Key_Escape), [this] { B_CancelaClick(); });

    // PopupMenu2's only entry is not kept as a member; its Enter shortcut goes to boxEntryClick.
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->addItem(boxEntryName, boxEntryCaption, QKeyCombination(Qt::Key_Return),
                        [this] { boxEntryClick(); });
}

// Unlike toolButton(), this button gets a tooltip and starts disabled. The stretch added after it
// pushes any widget added later to the right-hand end.
QToolButton* SearchForm::addLocalizarButton() {
    auto* button = new QToolButton(Panel_ToolBar);
    button->setObjectName(QStringLiteral("B_Localiza"));
    button->setText(QStringLiteral("&Localizar"));
    button->setToolTip(QStringLiteral("Localiza um registro"));
    button->setAutoRaise(true);
    button->setEnabled(false);
    toolBar_->addWidget(button);
    toolBar_->addStretch(1);
    return button;
}

// Static because it only touches the given panel. Creating the QGridLayout with the panel as
// parent installs it as the panel's layout, so call it once per panel. The button is not placed in
// the grid; the caller positions it.
SearchForm::PesquisarPanel SearchForm::addPesquisarButton(QWidget* panel) {
    auto* button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("B_Pesquisa"));
    button->setText(QStringLiteral("&Pesquisar"));
    button->setAutoRaise(true);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    return {button, layout};
}

// The grid shows Query's rows and uses PopupMenu1 as its context menu, so F3, Enter and Esc also
// work from the grid.
DbGrid* SearchForm::addResultGrid() {
    auto* grid = new DbGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(&Query);
    body_->addWidget(grid, 1);
    ui::setPopupMenu(grid, PopupMenu1);
    return grid;
}

void SearchForm::B_OKClick() {
    setModalResult(ui::ModalResult::Ok);
}

void SearchForm::B_CancelaClick() {
    setModalResult(ui::ModalResult::Cancel);
}

// Declared final: derived forms put their show logic in FormShow and cannot bypass this error
// capture.
void SearchForm::shown() {
    try {
        FormShow();
    } catch (const core::SilentAbort&) {
        // A search of the show handler found several rows: the window stays as it is.
    } catch (...) {
        // The error is not propagated out of the show event. It is parked for showModalRaising,
        // and the result is set to Cancel.
        showError_ = std::current_exception();
        setModalResult(ui::ModalResult::Cancel);
    }
}

ui::ModalResult SearchForm::showModalRaising() {
    // Cleared first so that an error left over from an earlier show is never raised again.
    showError_ = nullptr;
    const ui::ModalResult result = showModal();
    // std::exchange empties the slot while it takes the error, so each error is raised at most
    // once. With no error, the modal result is returned as is.
    if (std::exception_ptr error = std::exchange(showError_, nullptr)) {
        std::rethrow_exception(error);
    }
    return result;
}

}  // namespace search
