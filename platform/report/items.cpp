/*
 * Turns each kind of band item into pieces for the current row and page: a one-line text, one
 * piece per wrapped memo line, or a rule. All text is measured with the context's TextMeasure, so
 * the sizes are those of the print device.
 */
#include "platform/report/items.h"

#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "platform/report/text_measure.h"

namespace report {
namespace {

QString fieldText(const LayoutContext& context, const std::string& fieldName) {
    // When there is no pipeline, the pipeline is closed or it has no rows, the item prints an
    // empty text and no field is read.
    if (!context.pipeline || !context.pipeline->active() || context.pipeline->isEmpty()) {
        return {};
    }
    return QString::fromStdString(context.pipeline->fieldByName(fieldName).displayText());
}

}  // namespace

void TextItem::layout(const LayoutContext& context, std::vector<Piece>& out) const {
    Piece piece;
    piece.text = textFor(context);
    piece.style = style_;
    piece.rect = bounds();
    // A width of 0 or less takes the measured width of the text instead.
    if (piece.rect.width <= 0) {
        piece.rect.width = context.measure.textWidth(piece.text, style_);
    }
    // The height is always one line of the font, whatever height the item was designed with.
    piece.rect.height = context.measure.lineHeight(style_);
    out.push_back(std::move(piece));
}

QString DataField::textFor(const LayoutContext& context) const {
    return fieldText(context, fieldName_);
}

QString SystemVariable::textFor(const LayoutContext& context) const {
    switch (kind_) {
        case Kind::PageNumber:
            return QString::number(context.pageNumber);
        case Kind::PrintDate:
            // The date is formatted with the short date format read from the format settings at
            // each layout.
            return QString::fromStdString(
                context.printDate.format(core::formatSettings().shortDateFormat));
    }
    return {};
}

void DataMemo::layout(const LayoutContext& context, std::vector<Piece>& out) const {
    const double lineHeight = context.measure.lineHeight(style_);
    double top = bounds().top;
    // Each wrapped line becomes its own piece, stacked downward from the item's top one line
    // height apart, so the band can be cut between any two lines. An empty field gives no lines
    // and therefore no pieces.
    for (QString& line :
         context.measure.wrap(fieldText(context, fieldName_), style_, bounds().width)) {
        Piece piece;
        piece.text = std::move(line);
        piece.style = style_;
        piece.rect = {bounds().left, top, bounds().width, lineHeight};
        out.push_back(std::move(piece));
        top += lineHeight;
    }
}

// A rule keeps its designed bounds as they are; it has no text or style.
void Rule::layout(const LayoutContext&, std::vector<Piece>& out) const {
    Piece piece;
    piece.kind = Piece::Kind::Rule;
    piece.rect = bounds();
    out.push_back(std::move(piece));
}

}  // namespace report
