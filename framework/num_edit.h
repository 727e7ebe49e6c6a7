#pragma once

#include <QLineEdit>

#include "platform/ui/types.h"

// A single-line edit for numbers. While focused it shows and edits the plain number (digits, at
// most one decimal separator, an optional leading minus) and filters the keys so that nothing
// else can be typed; unfocused it paints the number with `decimals` places, grouped in
// thousands when showSeparator is on, aligned left, right or centred. On leaving it can check
// the value against [minValue, maxValue]. Separators are those of core::formatSettings(), read
// each time they are used.
//
// The value is not stored: value() parses the text (TextToValue) and setValue() writes it.
// Text changes are QLineEdit::textChanged; key handlers attach with ui::setOnKeyDown and
// ui::setOnKeyPress and run before the filter.
class TNumEdit : public QLineEdit {
  public:
    enum class Alignment { Left = 0, Right = 1, Center = 2 };

    // Decimals 2, right-aligned, thousands shown, no range, value 0 (empty text).
    explicit TNumEdit(QWidget* parent = nullptr);

    // Alignment of the unfocused painting and of the edited text. Hides QLineEdit's own.
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    int decimals() const { return decimals_; }
    // Rewrites the text from the current value with the new number of decimals.
    void setDecimals(int decimals);
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }

    // 0 when the text is the control's name (the designer's placeholder).
    double value() const;
    // Writes the value in fixed format with `decimals` places.
    void setValue(double value);

    // Runs when leaving finds the value out of range; without it the control beeps.
    void setOnOutOfRange(ui::Notify handler) { onOutOfRange_ = std::move(handler); }
    // Run when the focus enters the control, and when it leaves with the value in range.
    void setOnEnter(ui::Notify handler) { onEnter_ = std::move(handler); }
    void setOnExit(ui::Notify handler) { onExit_ = std::move(handler); }

    // The text painted while the control does not have the focus.
    QString paintedText() const;

    // Digits and the first decimal separator of `text`, read as a number; negative when the text
    // starts with a minus sign. "1.234,56" gives 1234.56, "" and "-" give 0.
    static double TextToValue(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The four key-filter steps, sharing pendingKey_.
    void FilterKey();
    void ToggleSign();
    void EnterDecimalSeparator();
    void LimitDecimals();
    bool CheckRange() const;

    void typeKey(QKeyEvent* event, QChar typed);
    QString fixedText(double value) const;
    bool allSelected() const;
    void setTextKeepingCaret(const QString& text, int caret);
    QRect textArea() const;
    bool fits(const QString& text) const;

    // The key being filtered; one for all numeric edits, one key press at a time.
    inline static QChar pendingKey_;

    Alignment alignment_ = Alignment::Right;
    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool entered_ = false;           // the focus is in the control (window switches aside)
    bool selectAllOnClick_ = false;  // the focus came with the mouse press being handled
    ui::Notify onOutOfRange_;
    ui::Notify onEnter_;
    ui::Notify onExit_;
};
