#pragma once

#include <vector>

#include "platform/core/variant.h"
#include "search/search_form.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace search {

class DbGrid;

// The basic search dialog. The caller writes its statement into `Query` with a string parameter
// WordSearch where the typed text belongs (for example UPPER(NAME) LIKE :WordSearch); the dialog
// fills it from the text and the match mode and reopens the query. Title clicks re-sort through
// SortGridByColumn.
class TF_PesquisaGlobal : public SearchForm {
  public:
    TF_PesquisaGlobal();

    QWidget* Panel1;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Word_Search;
    QToolButton* B_Pesquisa;
    DbGrid* DBGrid1;

    // 1-based position of the field whose value Open returns.
    int ResultField = 0;
    // True: the search panel is shown and the parameter WordSearch is filled.
    bool WordSearch = false;
    // Declared for callers; the dialog does not use it.
    ui::Form* TableForm = nullptr;

    // Shows the caller's statement and returns field ResultField of the confirmed row, or Null.
    // An error of the first opening reaches the caller.
    core::Variant Open();
    // Field `index` (1-based) of the last confirmed row; raises core::Error outside 1 to the
    // number of its fields (and before the first confirmation).
    core::Variant GetResults(int index) const;

    void B_PesquisaClick();

  protected:
    void FormShow() override;
    void Pesquisar1Click() override { B_PesquisaClick(); }
    // Pesquisar2Click: Enter in the search panel.
    void boxEntryClick() override;

  private:
    std::string searchValue() const;

    std::vector<core::Variant> Results;
};

}  // namespace search
