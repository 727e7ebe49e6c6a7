#include "platform/ui/date_edit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "platform/core/clock.h"
#include "platform/core/format_settings.h"

namespace ui {
namespace {

// The line edit's input mask for a date format: a digit wherever the format has a day, month
// or year letter, the format's own separators elsewhere.
QString maskFor(const QString& format) {
    QString mask;
    for (const QChar c : format) {
        if (c == 'd' || c == 'M' || c == 'y') {
            mask += QLatin1Char('9');
        } else {
            mask += QLatin1Char('\\');
            mask += c;
        }
    }
    return mask + QStringLiteral(";_");
}

bool dropsDown(const QKeyEvent& key) {
    return key.key() == Qt::Key_F4 ||
           (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier));
}

bool leavesTheField(const QFocusEvent& focus) {
    return focus.reason() != Qt::PopupFocusReason && focus.reason() != Qt::ActiveWindowFocusReason;
}

QDate today() {
    const core::CivilTime now = core::Clock::now().toCivil();
    return QDate(now.year, now.month, now.day);
}

}  // namespace

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent),
      format_(qtDateFormat(core::formatSettings().shortDateFormat)),
      editor_(new QLineEdit(this)),
      button_(new QToolButton(this)),
      date_(today()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editor_->setInputMask(maskFor(format_));
    editor_->setText(date_.toString(format_));
    editor_->installEventFilter(this);
    layout->addWidget(editor_, 1);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setFixedWidth(18);
    layout->addWidget(button_);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(editor_);
    connect(editor_, &QLineEdit::editingFinished, this, [this] { settle(); });
    connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
}

core::DateTime DateEdit::value() const {
    const QDate d = date();
    return core::DateTime::fromDate(d.year(), d.month(), d.day());
}

QDate DateEdit::date() const {
    // What is typed counts as soon as it forms a date: a button that takes no focus may read
    // the value before the editor is left.
    const QDate typed = QDate::fromString(editor_->text(), format_);
    return typed.isValid() ? typed : date_;
}

void DateEdit::setValue(core::DateTime value) {
    const core::CivilTime t = value.toCivil();
    setDate(QDate(t.year, t.month, t.day));
}

void DateEdit::setDate(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    date_ = date;
    editor_->setText(date_.toString(format_));
}

QString DateEdit::text() const {
    return editor_->text();
}

void DateEdit::settle() {
    const QDate typed = QDate::fromString(editor_->text(), format_);
    if (typed.isValid()) {
        date_ = typed;
    } else {
        editor_->setText(date_.toString(format_));
    }
}

void DateEdit::showCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        connect(calendar_, &QCalendarWidget::clicked, this,
                [this](const QDate& date) { calendarChose(date); });
        connect(calendar_, &QCalendarWidget::activated, this,
                [this](const QDate& date) { calendarChose(date); });
    }
    // The language of the day and month names is the one in force when it drops down.
    calendar_->setLocale(QLocale());
    calendar_->setSelectedDate(date());
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus();
}

void DateEdit::calendarChose(const QDate& date) {
    calendar_->hide();
    setDate(date);
    editor_->setFocus();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && dropsDown(*static_cast<QKeyEvent*>(event))) {
        showCalendar();
        return true;
    }
    // A masked editor finishes editing only on a complete text: a half-typed date ("_7/12/2026")
    // would stay shown while the value is the date before it, so leaving settles it whatever
    // the text. Another window coming up (the calendar, a message) is not leaving.
    if (event->type() == QEvent::FocusOut && leavesTheField(*static_cast<QFocusEvent*>(event))) {
        settle();
    }
    return QWidget::eventFilter(watched, event);
}

QString qtDateFormat(std::string_view pattern) {
    // Day and year letters read the same; months are 'm' for us and 'M' for Qt.
    QString format;
    for (char c : pattern) {
        format += c == 'm' ? QLatin1Char('M') : QLatin1Char(c);
    }
    return format;
}

}  // namespace ui
