#pragma once

#include "framework/single_form5.h"
#include "platform/db/query.h"

class QLabel;

// "Detalhes do Cliente": the contact data of one client, read-only.
class TF_ConsultaPedidosDetalheCliente : public TF_Single_Form5 {
  public:
    explicit TF_ConsultaPedidosDetalheCliente(QWidget* parent = nullptr);
    ~TF_ConsultaPedidosDetalheCliente() override;

    db::Query Q_Cliente{"Data_Base"};

    // The value labels, by field name.
    QLabel* value(const char* fieldName) const;

  private:
    void showClient();

    std::vector<std::pair<const char*, QLabel*>> values_;
    int link_ = 0;
};
