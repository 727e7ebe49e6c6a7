#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/report/geometry.h"
#include "platform/report/piece.h"

namespace db {
class Query;
}

namespace report {

class TextMeasure;

// What an item needs to lay itself out: the data pipeline at the row being printed, the page
// being printed, the print date and the measures of the paper.
struct LayoutContext {
    db::Query* pipeline = nullptr;
    int pageNumber = 1;
    core::DateTime printDate;
    const TextMeasure& measure;
};

// An item of a band. Its position is in millimetres from the band's top-left corner.
class Item {
  public:
    explicit Item(MmRect bounds) : bounds_(bounds) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const MmRect& bounds() const { return bounds_; }
    // Adds the pieces that print this item; an item that stretches may reach below its bounds.
    virtual void layout(const LayoutContext& context, std::vector<Piece>& out) const = 0;

  private:
    MmRect bounds_;
};

// Text on one line, in a box of the item's width (as wide as the text when the width is 0),
// aligned in it and cut at its edges.
class TextItem : public Item {
  public:
    TextItem(MmRect bounds, TextStyle style) : Item(bounds), style_(std::move(style)) {}
    const TextStyle& style() const { return style_; }
    void layout(const LayoutContext& context, std::vector<Piece>& out) const override;

  protected:
    virtual QString textFor(const LayoutContext& context) const = 0;

  private:
    TextStyle style_;
};

// Fixed text, which code may change before printing.
class Label : public TextItem {
  public:
    Label(QString text, MmRect bounds, TextStyle style)
        : TextItem(bounds, std::move(style)), text_(std::move(text)) {}
    const QString& text() const { return text_; }
    void setText(QString text) { text_ = std::move(text); }

  protected:
    QString textFor(const LayoutContext&) const override { return text_; }

  private:
    QString text_;
};

// A field of the data pipeline's current row, as the field shows itself (its display text).
class DataField : public TextItem {
  public:
    DataField(std::string fieldName, MmRect bounds, TextStyle style)
        : TextItem(bounds, std::move(style)), fieldName_(std::move(fieldName)) {}
    const std::string& fieldName() const { return fieldName_; }

  protected:
    QString textFor(const LayoutContext& context) const override;

  private:
    std::string fieldName_;
};

// The page number, or the print date in the process's short date format.
class SystemVariable : public TextItem {
  public:
    enum class Kind { PageNumber, PrintDate };
    SystemVariable(Kind kind, MmRect bounds, TextStyle style)
        : TextItem(bounds, std::move(style)), kind_(kind) {}

  protected:
    QString textFor(const LayoutContext& context) const override;

  private:
    Kind kind_;
};

// A field of the current row over as many lines as it takes: wrapped at words within the
// item's width, its own line breaks and empty lines kept. It stretches its band downwards.
class DataMemo : public Item {
  public:
    DataMemo(std::string fieldName, MmRect bounds, TextStyle style)
        : Item(bounds), fieldName_(std::move(fieldName)), style_(std::move(style)) {}
    void layout(const LayoutContext& context, std::vector<Piece>& out) const override;

  private:
    std::string fieldName_;
    TextStyle style_;
};

// A horizontal rule across the item's width.
class Rule : public Item {
  public:
    explicit Rule(MmRect bounds) : Item(bounds) {}
    void layout(const LayoutContext& context, std::vector<Piece>& out) const override;
};

}  // namespace report
