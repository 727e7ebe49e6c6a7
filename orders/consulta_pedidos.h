#pragma once

#include <optional>

#include "framework/single_form5.h"
#include "orders/order_filter_controls.h"
#include "orders/order_query_data.h"
#include "platform/grid/row_ref.h"

class QLabel;
class QToolButton;
class TNumEdit;

namespace grid {
class Grid;
class TableView;
}  // namespace grid

namespace ui {
class DateEdit;
class LookupComboBox;
class QueryLookupSource;
class RadioGroup;
}  // namespace ui

// "Consulta de Pedidos": the orders of a company over a period by invoicing or emission date,
// optionally for one client, with their lines under each order.
class TF_ConsultaPedidos : public TF_Single_Form5 {
    // Before the data, which reads the filter from it.
    OrderFilterControls filter_;

  public:
    explicit TF_ConsultaPedidos(QWidget* parent = nullptr);
    ~TF_ConsultaPedidos() override;

    OrderQueryData data{filter_};

    QToolButton* B_Localiza;
    ui::LookupComboBox* ComboEmpresa;
    TNumEdit* edtCliente;
    QToolButton* b_Cliente;
    QLabel* L_Cliente;
    ui::DateEdit* Data_Ini;
    ui::DateEdit* Data_Fim;
    ui::RadioGroup* rgData;
    grid::Grid* cxGrid1;
    grid::TableView* DTVPedido;
    grid::TableView* DTVItemPedido;
    QLabel* Label20;
    QLabel* Label2;
    QToolButton* B_ExportarExcel;
    QToolButton* B_ExportarComItens;

    void FormShow(QObject* sender) override;
    void B_LocalizaClick(QObject* sender);
    void ComboEmpresaCloseUp(QObject* sender);
    void rgDataExit(QObject* sender);
    void edtClienteExit(QObject* sender);
    void edtClienteKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    void b_ClienteClick(QObject* sender);
    bool DTVPedidoCanFocusRecord(const grid::RowRef& record);
    void DTVPedidoKeyDown(int& key, Qt::KeyboardModifiers shift);
    void DTVPedidoRAZAO_SOCIAL_CLIENTEPropertiesStartClick(QObject* sender);
    void B_ExportarExcelClick(QObject* sender);
    void B_ExportarComItensClick(QObject* sender);

  private:
    void nameControls();
    void buildToolBar();
    QWidget* buildFilterPanel();
    void buildGrid();
    QWidget* buildBottomPanel();
    void reload();
    void openOnNoCompany(const core::Variant& sessionCompany);
    void ExportarGridExcel(grid::Grid& grid, bool withLines);

    std::unique_ptr<ui::QueryLookupSource> companies_;
    // The order row the view last asked to focus; refused by the grid once the lists reload.
    std::optional<grid::RowRef> RecordItemPedido;
};

// The order query screen created last by the library's entry point.
extern TF_ConsultaPedidos* F_ConsultaPedidos;
