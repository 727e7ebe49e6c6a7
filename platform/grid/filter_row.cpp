/*
 * Lays a row of line edits over a header's sections, one per section, for typing column filters.
 * rebuild recreates the fields from the header's section count and fills each with the view's
 * current filter text. place sets each field over its section, and runs again whenever sections
 * are resized or moved or the header's geometry changes. typed hands each edit to the view. Text
 * the view refuses turns red and shows the error as its tooltip.
 */
#include "platform/grid/filter_row.h"

#include <QHeaderView>
#include <QLineEdit>

#include "platform/core/errors.h"
#include "platform/grid/qt_text.h"
#include "platform/grid/table_view.h"

namespace grid {
namespace {

// Red text marks a filter the view refused.
constexpr const char* kRefusedStyle = "QLineEdit { color: rgb(200, 0, 0); }";

}  // namespace

FilterRow::FilterRow(TableView& view, QHeaderView& header, ViewColumn viewColumn, QWidget* parent)
    : QWidget(parent), view_(view), header_(header), viewColumn_(std::move(viewColumn)) {
    setObjectName(QStringLiteral("FilterRow"));
    // Any change to the sections' sizes or order moves the fields to match.
    connect(&header_, &QHeaderView::sectionResized, this, [this] { place(); });
    connect(&header_, &QHeaderView::sectionMoved, this, [this] { place(); });
    connect(&header_, &QHeaderView::geometriesChanged, this, [this] { place(); });
}

QLineEdit* FilterRow::field(int section) const {
    // A section out of range gives nullptr.
    return section >= 0 && static_cast<size_t>(section) < fields_.size()
               ? fields_[static_cast<size_t>(section)]
               : nullptr;
}

void FilterRow::rebuild() {
    // Old fields are deleted before new ones are made, so the field count always follows the
    // header's section count.
    for (QLineEdit* field : fields_) {
        delete field;
    }
    fields_.clear();
    for (int section = 0; section < header_.count(); ++section) {
        auto* field = new QLineEdit(this);
        field->setClearButtonEnabled(true);
        field->setFrame(false);
        // The section is mapped to the view's column through viewColumn_.
        const size_t column = viewColumn_(section);
        field->setAccessibleName(QStringLiteral("Filtro de ") +
                                 toQt(view_.columns()[column].caption));
        // The text is set before the connection below is made, so filling a field does not run
        // typed.
        field->setText(toQt(view_.filterText(column)));
        connect(field, &QLineEdit::textChanged, this,
                [this, section](const QString& text) { typed(section, text); });
        field->show();
        fields_.push_back(field);
    }
    place();
}

void FilterRow::place() {
    for (int section = 0; section < static_cast<int>(fields_.size()); ++section) {
        QLineEdit* field = fields_[static_cast<size_t>(section)];
        // A hidden section hides its field. Each field is one pixel narrower than its section.
        field->setVisible(!header_.isSectionHidden(section));
        field->setGeometry(header_.sectionViewportPosition(section), 0,
                           header_.sectionSize(section) - 1, height());
    }
}

void FilterRow::typed(int section, const QString& text) {
    QLineEdit* field = fields_.at(static_cast<size_t>(section));
    try {
        // Accepted text clears the red style and tooltip. A core::Error leaves the typed text in
        // place, in red, with the error's message as its tooltip.
        view_.setFilterText(viewColumn_(section), text.toStdString());
        field->setStyleSheet(QString());
        field->setToolTip(QString());
    } catch (const core::Error& e) {
        field->setStyleSheet(QString::fromLatin1(kRefusedStyle));
        field->setToolTip(QString::fromStdString(e.what()));
    }
}

}  // namespace grid
