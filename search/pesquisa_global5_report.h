#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "search/search_form.h"
#include "search/search_panel.h"
#include "search/search_style.h"

class QCheckBox;

namespace grid {
class Grid;
class TableView;
struct CellDrawArgs;
}  // namespace grid

namespace search {

// What a caller fills before each Open of the multi-selection dialog; Open resets it.
struct TParametrosPesquisa {
    std::string Sql;
    // With multi-selection: 0-based column (SEL being column 0) returned for each ticked row.
    core::Variant ResultField = 1;
    // 1-based entries of the field list and of the operator list selected at start.
    core::Variant DefaultField = 2;
    core::Variant DefaultOperator = 3;
    // The active-flag column (1 active, 0 inactive), in upper case; empty for none.
    std::string nomeCampoAtivo;
    // Kept for callers; this dialog always shows its search panel.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    // Filter by the active flag without showing the "Ativos" and "Inativos" boxes.
    bool EscondeCheckAtivoInativo = false;
};

// The list a dialog hands back; the caller owns it.
using TStringList = std::vector<std::string>;

// The multi-selection search dialog for report filters: rows can be ticked (a SEL column of 0 or
// 1, first in the statement), filtered by an active flag (inactive rows painted red), searched
// by field, operator and text. Open never raises: any failure resets the parameters and gives
// back nothing.
class TF_PesquisaGlobal5Report : public SearchForm, public SearchPanel {
  public:
    TF_PesquisaGlobal5Report();

    TParametrosPesquisa parametrosPesquisa;

    QToolButton* B_Localiza;
    QWidget* Panel1;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    grid::Grid* cxGrid1;
    grid::TableView* cxGrid1DBTableView1;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    int Tag = 0;

    // On OK: without multi-selection, every column of the current row; with it, every column of
    // the only row, or the ResultField value of every ticked row (possibly none). Cancel or any
    // failure: nullptr.
    std::unique_ptr<TStringList> Open();
    void ResetParameters();
    std::string Predicado(const std::string& operador, const std::string& valor) const;

    void B_LocalizaClick();
    void chkAtivosClick() { B_LocalizaClick(); }
    void chkInativosClick() { B_LocalizaClick(); }
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();

  protected:
    void created() override { ResetParameters(); }
    void FormShow() override;
    bool closeQuery() override;
    void Pesquisar1Click() override { B_LocalizaClick(); }
    // Localizar1Click: Enter in the search text.
    void boxEntryClick() override;

  private:
    enum class Marking { SelectAll, ClearAll, Invert };

    std::unique_ptr<TStringList> openAndChoose();
    void prepareControls();
    void BuildBaseQuery();
    void bindColumns();
    std::unique_ptr<TStringList> chosenRows();
    std::string activeFilterItem() const;
    bool activeFilterOn() const;
    void markRows(Marking marking);
    void setSelected(size_t row, bool selected);
    bool isSelected(size_t row);
    void toggleCheckBox(const QModelIndex& index);
    void followFocusedRow();
    void cxGrid1DBTableView1CustomDrawCell(grid::CellDrawArgs& args) const;
    void setBoxRunningHandler(QCheckBox* box, bool checked);
    void Word_SearchChange();
};

}  // namespace search
