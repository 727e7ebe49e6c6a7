#pragma once

#include <QString>
#include <exception>

#include "platform/db/query.h"
#include "platform/ui/form.h"

class QToolButton;
class QAction;
class QBoxLayout;
class QGridLayout;
class QWidget;

namespace ui {
class PopupMenu;
}

namespace search {

class DbGrid;

// What the four search dialogs share: the caption, the query `Query` on "Data_Base", the white
// tool bar with `B_OK` and `B_Cancela`, the pop-up menu `PopupMenu1` (`Pesquisar1` F3, `OK1`
// Enter, `Cancela1` Esc) and the search box's menu `PopupMenu2` (one entry, Enter).
//
// The show handler's errors do not go to the exception handler: they close the window and are
// raised again by showModalRaising(), so that they reach the caller of Open.
class SearchForm : public ui::Form {
  public:
    db::Query Query{"Data_Base"};

    QWidget* Panel_ToolBar;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    ui::PopupMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    ui::PopupMenu* PopupMenu2;

    void B_OKClick();
    void B_CancelaClick();

  protected:
    // `searchCaption` names PopupMenu1's search entry; `boxEntryName` and `boxEntryCaption` the
    // entry of PopupMenu2. The derived form builds its layout below the tool bar in `body()`.
    SearchForm(const QString& searchCaption, const QString& boxEntryName,
               const QString& boxEntryCaption);

    QBoxLayout* body() const { return body_; }
    QBoxLayout* toolBarLayout() const { return toolBar_; }
    // The "&Localizar" button after OK and Cancela, disabled until a search can run.
    QToolButton* addLocalizarButton();
    // The "&Pesquisar" button of a search panel, and the panel's grid layout it stands in.
    struct PesquisarPanel {
        QToolButton* button;
        QGridLayout* layout;
    };
    static PesquisarPanel addPesquisarButton(QWidget* panel);
    // The grid of `Query`'s rows, filling the rest of the body, with PopupMenu1.
    DbGrid* addResultGrid();

    // The search command behind Pesquisar1 and the action of PopupMenu2's entry.
    virtual void Pesquisar1Click() = 0;
    virtual void boxEntryClick() = 0;
    virtual void FormShow() {}

    // showModal(); an error the show handler raised is raised here once the window is closed.
    ui::ModalResult showModalRaising();

    void shown() final;

  private:
    QBoxLayout* body_;
    QBoxLayout* toolBar_;
    std::exception_ptr showError_;
};

}  // namespace search
