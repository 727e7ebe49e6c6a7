#include "platform/ui/date_edit.h"

#include "platform/core/format_settings.h"

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(qtDateFormat(core::formatSettings().shortDateFormat));
}

core::DateTime DateEdit::value() const {
    const QDate d = date();
    return core::DateTime::fromDate(d.year(), d.month(), d.day());
}

void DateEdit::setValue(core::DateTime value) {
    const core::CivilTime t = value.toCivil();
    setDate(QDate(t.year, t.month, t.day));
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
