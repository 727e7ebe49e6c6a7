#pragma once

#include <string>

#include "platform/core/variant.h"
#include "search/search_form.h"
#include "search/search_panel.h"
#include "search/search_style.h"

namespace search {

class DbGrid;

// The field search dialog: the caller's SELECT, searched by field, operator and text, re-sorted
// by title clicks; the user confirms a row with OK, Enter in the list or a double click.
class TF_PesquisaGlobal2 : public SearchForm, public SearchPanel {
  public:
    TF_PesquisaGlobal2();

    QWidget* Panel1;
    QToolButton* B_Pesquisa;
    DbGrid* DBGrid1;

    // Declared for callers; this dialog takes its settings from Open's arguments.
    int ResultField = 0;
    bool WordSearch = false;
    ui::Form* TableForm = nullptr;

    // Shows the rows of `SQL` and returns field `ResultField` (1-based) of the row the user
    // confirms, or Null. An invalid statement raises before the dialog shows.
    core::Variant Open(const std::string& SQL, int ResultField, int DefaultField,
                       int DefaultOperator, pgStyle Style);
    std::string Predicado(const std::string& operador, const std::string& valor) const;

    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);

  protected:
    void FormShow() override;
    void Pesquisar1Click() override { B_PesquisaClick(); }
    // Localizar1Click: Enter in the search panel.
    void boxEntryClick() override;
};

}  // namespace search
