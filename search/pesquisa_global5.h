#pragma once

#include <string>

#include "platform/core/variant.h"
#include "search/search_form.h"
#include "search/search_panel.h"
#include "search/search_style.h"

namespace search {

class DbGrid;

// The word-search dialog (the order query's client lookup): the caller's SELECT, optionally
// ordered by one of its columns, searched by field, operator and text; a search that finds one
// row confirms it at once. A ROWID column identifies rows without being shown or searched.
class TF_PesquisaGlobal5 : public SearchForm, public SearchPanel {
  public:
    TF_PesquisaGlobal5();

    QToolButton* B_Localiza;
    QWidget* Panel1;
    DbGrid* DBGrid1;

    // Declared for callers; this dialog takes its settings from Open's arguments.
    int ResultField = 0;
    bool WordSearch = false;
    ui::Form* TableForm = nullptr;
    // The search mode of the current call: 1 with the search panel, 0 without.
    int Tag = 0;

    // Shows the rows of `SQL` and returns field `ResultField` (1-based) of the row the user
    // confirms, or Null. An invalid statement or OrderField raises before the dialog shows.
    core::Variant Open(const std::string& SQL, int ResultField, int DefaultField,
                       int DefaultOperator, pgStyle Style, const std::string& OrderField);
    std::string Predicado(const std::string& operador, const std::string& valor) const;

    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);

  protected:
    void FormShow() override;
    void Pesquisar1Click() override { B_LocalizaClick(); }
    // Localizar1Click: Enter in the search text.
    void boxEntryClick() override;

  private:
    void QueryAfterOpen();
    void Word_SearchChange();
    void fillFieldListWithoutRowid(int DefaultField);
};

}  // namespace search
