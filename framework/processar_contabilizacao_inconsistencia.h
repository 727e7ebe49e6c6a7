#pragma once

#include <string>

#include "framework/single_form5.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

class QToolButton;
namespace grid {
class Grid;
}

// "Inconsistências Contábeis": the accounting inconsistencies recorded in
// VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO, in a grid and in a printed report. The error
// translator creates it, shows it when there is a row and releases it.
//
// The header lines of the printout (the session's company and the period, the server's date
// twice) are read once, at creation. "&Imprime" prints to the default printer; when the
// environment variable ERP_PRINT_TO_PDF (report::kPrintToPdfVariable) names a file, the
// printout goes to that PDF file instead.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Open from creation on; it feeds the grid and the report (DS_Inconsistencia).
    db::Query Q_Inconsistencia{"Data_Base"};
    QToolButton* B_Imprime;  // "&Imprime"
    grid::Grid* cxGrid1;
    report::Report Relatorio;
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void B_ImprimeClick(QObject* sender);
    void RelatorioBeforePrint(QObject* sender);

  private:
    void buildGrid();
    void designReport();
};

// The report form of the error translator's accounting path, while it lives.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
