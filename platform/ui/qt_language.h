#pragma once

#include <QLocale>

namespace ui {

// Qt's own texts in the library's windows (standard buttons, the file dialog, key names in
// menus) and the locale of its widgets (the calendar's day and month names) follow the
// language the library speaks, whatever the machine's LANG says. The translations are Qt's
// own, from the machine's Qt translations folder; without them Qt's texts stay English.
void speakQtLanguage(const QLocale& locale);
// Gives Qt back the locale and texts it had before the first speakQtLanguage.
void restoreQtLanguage();

}  // namespace ui
