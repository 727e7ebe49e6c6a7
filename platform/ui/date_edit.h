#pragma once

#include <QDate>
#include <QWidget>

#include "platform/core/date_time.h"

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace ui {

// A date-only editor with masked input and a calendar drop-down, showing dates in the
// process-wide short date format as it stands when the editor is created. Its value is a
// date-time without time of day.
//
// It is one tab stop. Typed digits fill the mask from the cursor, over what was there and past
// the separators, as masked entry does: with the date selected (as it is when the editor is
// reached with Tab), "01102026" gives 01/10/2026. A text that forms a date is the value; one
// that does not (half typed, or a day the calendar has not got) is put back to the date before
// it when the editor is left or settled, so that the date shown is always the one read. The
// button, Alt+Down and F4 drop the calendar down.
class DateEdit : public QWidget {
  public:
    explicit DateEdit(QWidget* parent = nullptr);

    core::DateTime value() const;
    // Keeps the date; the time of day is dropped.
    void setValue(core::DateTime value);
    QDate date() const;
    void setDate(const QDate& date);

    QString text() const;
    QString displayFormat() const { return format_; }
    QLineEdit& editor() const { return *editor_; }
    // The calendar shown by the drop-down, while it is shown.
    QCalendarWidget* calendar() const { return calendar_; }
    void showCalendar();
    // Makes what is shown the value: the typed date when the text forms one, else the date
    // before it, shown again. A reader that takes no focus (a toolbar button, a shortcut)
    // settles the editor before it reads, as leaving it would.
    void settle();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void calendarChose(const QDate& date);

    QString format_;
    QLineEdit* editor_;
    QToolButton* button_;
    QCalendarWidget* calendar_ = nullptr;
    QDate date_;
};

// The Qt display format for a short date pattern ("dd/mm/yyyy" -> "dd/MM/yyyy").
QString qtDateFormat(std::string_view pattern);

}  // namespace ui
