#pragma once

#include <QDateEdit>

#include "platform/core/date_time.h"

namespace ui {

// A date-only editor with masked (sectioned) input and a calendar drop-down, showing dates in
// the process-wide short date format as it stands when the editor is created. Its value is a
// date-time without time of day.
class DateEdit : public QDateEdit {
  public:
    explicit DateEdit(QWidget* parent = nullptr);

    core::DateTime value() const;
    // Keeps the date; the time of day is dropped.
    void setValue(core::DateTime value);
};

// The Qt display format for a short date pattern ("dd/mm/yyyy" -> "dd/MM/yyyy").
QString qtDateFormat(std::string_view pattern);

}  // namespace ui
