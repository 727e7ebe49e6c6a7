#include "framework/num_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include "platform/core/format_settings.h"
#include "platform/core/number_format.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"

namespace {

// Control characters that the filter lets through to the edit.
constexpr char16_t kCopy = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kPaste = 22;
constexpr char16_t kCut = 24;

// Qt's line edit keeps this much room between its contents rectangle and the text.
constexpr int kHorizontalMargin = 2;

QChar decimalSeparator() {
    return QChar(core::formatSettings().decimalSeparator);
}

bool isControlKey(QChar key) {
    const char16_t c = key.unicode();
    return c == kCopy || c == kBackspace || c == kPaste || c == kCut;
}

Qt::Alignment qtAlignment(TNumEdit::Alignment alignment) {
    switch (alignment) {
        case TNumEdit::Alignment::Left:
            return Qt::AlignLeft;
        case TNumEdit::Alignment::Right:
            return Qt::AlignRight;
        case TNumEdit::Alignment::Center:
            return Qt::AlignHCenter;
    }
    return Qt::AlignRight;
}

bool leavesWindow(const QFocusEvent& event) {
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(alignment_) | Qt::AlignVCenter);
}

void TNumEdit::setAlignment(Alignment alignment) {
    if (alignment == alignment_) {
        return;
    }
    alignment_ = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment) | Qt::AlignVCenter);
    if (hasFocus()) {
        selectAll();
    }
}

void TNumEdit::setDecimals(int decimals) {
    decimals_ = std::clamp(decimals, 0, 255);
    setText(fixedText(value()));
    if (hasFocus()) {
        selectAll();
    }
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show != showSeparator_) {
        showSeparator_ = show;
        update();
    }
}

double TNumEdit::value() const {
    if (!objectName().isEmpty() && text() == objectName()) {
        return 0;
    }
    return TextToValue(text());
}

void TNumEdit::setValue(double value) {
    setText(fixedText(value));
    if (hasFocus()) {
        selectAll();
    }
    update();
}

QString TNumEdit::paintedText() const {
    const double v = value();
    return QString::fromStdString(showSeparator_ ? core::formatGrouped(v, decimals_)
                                                 : core::formatFixed(v, decimals_));
}

double TNumEdit::TextToValue(const QString& text) {
    const QChar separator = decimalSeparator();
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == separator && !hasSeparator) {
            digits += c;
            hasSeparator = true;
        }
    }
    double result = core::parseFloat(digits.toStdString()).value_or(0);
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-'))) {
        result = -result;
    }
    return result;
}

QString TNumEdit::fixedText(double value) const {
    return QString::fromStdString(core::formatFixed(value, decimals_));
}

bool TNumEdit::allSelected() const {
    return selectionLength() == text().length();
}

void TNumEdit::setTextKeepingCaret(const QString& text, int caret) {
    setText(text);
    setCursorPosition(caret);
}

// --- key filtering --------------------------------------------------------------------------

void TNumEdit::FilterKey() {
    if (pendingKey_.isNull()) {
        return;
    }
    if (pendingKey_ == QLatin1Char(',') || pendingKey_ == QLatin1Char('.')) {
        pendingKey_ = decimalSeparator();
    }
    const char16_t c = pendingKey_.unicode();
    bool accepted = c <= 63 && (isControlKey(pendingKey_) || c == u',' || c == u'-' || c == u'.' ||
                                (c >= u'0' && c <= u'9'));
    if (accepted && value() < 0 && cursorPosition() == 0 && selectionLength() == 0 &&
        pendingKey_ != QLatin1Char('-')) {
        accepted = false;  // nothing goes in front of the minus sign
    }
    if (accepted && pendingKey_ == decimalSeparator() && decimals_ == 0) {
        accepted = false;
    }
    if (!accepted) {
        ui::beep();
        pendingKey_ = QChar();
    }
}

void TNumEdit::ToggleSign() {
    if (pendingKey_ != QLatin1Char('-') || allSelected()) {
        return;
    }
    const int caret = cursorPosition();
    const int length = static_cast<int>(text().length());
    const double v = value();
    QString changed = text();
    if (v > 0) {
        changed.prepend(QLatin1Char('-'));
    } else if (v < 0) {
        changed.remove(0, 1);
    }
    setTextKeepingCaret(changed, caret + static_cast<int>(changed.length()) - length);
    pendingKey_ = QChar();
}

void TNumEdit::EnterDecimalSeparator() {
    if (pendingKey_.isNull() || pendingKey_ != decimalSeparator()) {
        return;
    }
    const QString current = text();
    const qsizetype separatorAt = current.indexOf(decimalSeparator());
    if (separatorAt >= 0 && !allSelected()) {
        setCursorPosition(static_cast<int>(separatorAt) + 1);
        pendingKey_ = QChar();
    } else if (!allSelected() && cursorPosition() + decimals_ < current.length()) {
        const int caret = cursorPosition();
        setTextKeepingCaret(current.left(caret + decimals_), caret);
    }
}

void TNumEdit::LimitDecimals() {
    if (pendingKey_.isNull() || isControlKey(pendingKey_)) {
        return;
    }
    const QString current = text();
    const int p = static_cast<int>(current.indexOf(decimalSeparator())) + 1;  // 1-based, 0: none
    const int n = static_cast<int>(current.length());
    const int caret = cursorPosition();
    if (p > 0 && caret >= p && n - p >= decimals_ && selectionLength() == 0) {
        if (caret < n) {
            setTextKeepingCaret(current.left(n - 1), caret);  // the last decimal makes room
        } else {
            ui::beep();
            pendingKey_ = QChar();
        }
    }
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    const QChar typed = ui::keyChar(*event);
    if (typed.isNull() || typed == QLatin1Char('\t')) {
        QLineEdit::keyPressEvent(event);  // keys that type nothing: caret moves, Delete, ...
        return;
    }
    event->accept();
    ui::guarded(this, [&] { typeKey(event, typed); });
}

void TNumEdit::typeKey(QKeyEvent* event, QChar typed) {
    pendingKey_ = typed;
    FilterKey();
    ToggleSign();
    EnterDecimalSeparator();
    LimitDecimals();
    const QChar key = std::exchange(pendingKey_, QChar());
    if (key.isNull()) {
        return;
    }
    ui::Desktop& desktop = ui::Application::instance().desktop();
    switch (key.unicode()) {
        case kCopy:
            if (hasSelectedText()) {
                desktop.setClipboardText(selectedText());
            }
            return;
        case kCut:
            if (hasSelectedText()) {
                desktop.setClipboardText(selectedText());
                if (!isReadOnly()) {
                    del();
                }
            }
            return;
        case kPaste:
            // Pasted text is not filtered; value() reads whatever it holds.
            if (!isReadOnly()) {
                insert(desktop.clipboardText());
            }
            return;
        case kBackspace:
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
    }
    // Without automatic scrolling the edit takes no more text than fits its width.
    QString after = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    after.replace(start, selectionLength(), key);
    if (!fits(after)) {
        ui::beep();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        std::unique_ptr<QKeyEvent> replacement = ui::keyEventFor(key);
        QLineEdit::keyPressEvent(replacement.get());
    }
}

// --- focus and mouse ------------------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event) {
    const bool entering = !entered_;
    if (entering) {
        entered_ = true;
        ui::guarded(this, [&] { setText(fixedText(value())); });
    }
    QLineEdit::focusInEvent(event);
    if (entering) {
        ui::guarded(this, [&] {
            if (onEnter_) {
                onEnter_(this);
            }
        });
        selectAll();
        selectAllOnClick_ = event->reason() == Qt::MouseFocusReason;
    }
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    const bool firstClick = std::exchange(selectAllOnClick_, false);
    QLineEdit::mousePressEvent(event);
    if (firstClick && event->button() == Qt::LeftButton) {
        selectAll();
    }
}

bool TNumEdit::CheckRange() const {
    if (maxValue_ == 0 && minValue_ == 0) {
        return true;
    }
    const double v = value();
    return minValue_ <= v && v <= maxValue_;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!entered_ || leavesWindow(*event)) {
        return;  // the focus only went to another window and will come back here
    }
    entered_ = false;
    ui::guarded(this, [&] {
        if (!CheckRange()) {
            if (onOutOfRange_) {
                onOutOfRange_(this);
            } else {
                ui::beep();
            }
            entered_ = true;  // the focus stays: no exit, and no new enter when it comes back
            setFocus(Qt::OtherFocusReason);
            selectAll();
            return;
        }
        update();
        if (onExit_) {
            onExit_(this);
        }
    });
}

// --- painting -------------------------------------------------------------------------------

QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins());
}

bool TNumEdit::fits(const QString& text) const {
    const int room = textArea().width() - 2 * kHorizontalMargin - 1;  // 1: the caret
    return fontMetrics().horizontalAdvance(text) <= room;
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);  // the user sees and edits the raw text
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    const QString shown = paintedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left() + kHorizontalMargin;
    if (alignment_ == Alignment::Right) {
        x = area.right() - width - kHorizontalMargin;
    } else if (alignment_ == Alignment::Center) {
        x = (area.left() + area.right() + 1 - width) / 2;
    }
    const int top = area.top() + (area.height() - metrics.height() + 1) / 2;
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(QPoint(x, top + metrics.ascent()), shown);
}
