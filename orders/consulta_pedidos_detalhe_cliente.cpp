/*
 * Builds a read-only dialog of caption and value label pairs in a grid, each value tied to a field
 * name of Q_Cliente. A data link on Q_Cliente refills every value label from the query's current
 * row on each event but Destroyed, and the destructor removes that link. value() gives a label
 * back by its field name.
 */
#include "orders/consulta_pedidos_detalhe_cliente.h"

#include <QGridLayout>
#include <QLabel>

#include "orders/order_statements.h"

namespace {

QFont valueFont() {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

QLabel* caption(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

TF_ConsultaPedidosDetalheCliente::TF_ConsultaPedidosDetalheCliente(QWidget* parent)
    : TF_Single_Form5(parent) {
    setWindowTitle("Detalhes do Cliente");
    setClientSize(569, 231);
    Q_Cliente.setSql(kDetalheClienteSql);
    auto* panel = new QWidget(this);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    // Width 0 lets the value span three columns (1 to 3), across the paired rows' captions and
    // values; e.g. Contato's value covers the columns where Bairro's row holds the UF caption and
    // value.
    const auto place = [&](const char* label, const char* field, int row, int column, int width) {
        layout->addWidget(caption(label, panel), row, column);
        auto* v = new QLabel(panel);
        v->setFont(valueFont());
        v->setStyleSheet("color: navy");
        if (width > 0) {
            v->setFixedWidth(width);
        }
        layout->addWidget(v, row, column + 1, 1, width > 0 ? 1 : 3);
        values_.emplace_back(field, v);
    };
    place("Contato", "CONTATO", 0, 0, 0);
    place("Email", "E_MAIL", 1, 0, 0);
    place("Endereço", "ENDERECO", 2, 0, 0);
    place("Bairro", "BAIRRO", 3, 0, 198);
    place("UF", "UF", 3, 2, 162);
    place("Cidade", "CIDADE", 4, 0, 198);
    place("Fone", "FONE", 4, 2, 162);
    place("Cep", "CEP", 5, 0, 198);
    place("Fax", "FAX", 5, 2, 162);
    body()->addWidget(panel, 1);
    // The labels show the current row of Q_Cliente, as data-aware labels do.
    link_ = Q_Cliente.addDataLink([this](db::Query&, db::Query::DataEvent event) {
        // Destroyed is skipped so the labels are not read from a query being torn down.
        if (event != db::Query::DataEvent::Destroyed) {
            showClient();
        }
    });
}

TF_ConsultaPedidosDetalheCliente::~TF_ConsultaPedidosDetalheCliente() {
    // The link's callback captures this, so it is removed before the dialog goes.
    Q_Cliente.removeDataLink(link_);
}

QLabel* TF_ConsultaPedidosDetalheCliente::value(const char* fieldName) const {
    for (const auto& [field, label] : values_) {
        if (std::string_view(field) == fieldName) {
            return label;
        }
    }
    return nullptr;
}

void TF_ConsultaPedidosDetalheCliente::showClient() {
    for (const auto& [field, label] : values_) {
        const db::Field* f = Q_Cliente.active() ? Q_Cliente.findField(field) : nullptr;
        label->setText(f ? QString::fromStdString(f->displayText()) : QString());
    }
}
