#pragma once

#include <QChar>
#include <QKeyEvent>
#include <functional>
#include <memory>

class QWidget;
class QObject;

namespace ui {

// How a key travels, for every key pressed in a ui::Form (Tab and Shift+Tab are left to Qt's
// focus chain; other windows, the host's and Qt's pop-ups, are left alone):
//   1. Pop-up menu shortcuts: from the focused control up to its window, the first control
//      whose pop-up menu has an enabled, visible entry for the key takes it: the entry is
//      clicked and the key goes no further.
//   2. Key down: the form's keyDownPreview (with key preview on), then the control's onKeyDown.
//      Setting the key to 0 swallows it.
//   3. Key press, for keys that type a character (keyChar): the form's keyPressPreview (with key
//      preview on), then the control's onKeyPress. A null character swallows the key, another
//      character replaces it.
//   4. The control receives the key.
// Every handler runs inside the guard; a handler that raises also swallows the key.

using KeyDownHandler = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
using KeyPressHandler = std::function<void(QChar& key)>;

void setOnKeyDown(QWidget* control, KeyDownHandler handler);
void setOnKeyPress(QWidget* control, KeyPressHandler handler);

// The character a key types, as the screens compare it: Enter 13, Esc 27, Backspace 8,
// Ctrl+A..Ctrl+Z 1..26, printable keys their text. Null for keys that type nothing (arrows,
// function keys, Delete, Alt combinations).
QChar keyChar(const QKeyEvent& event);

// A key event that types `key` (the inverse of keyChar).
std::unique_ptr<QKeyEvent> keyEventFor(QChar key);

// Marks a control that handles Enter itself (a grid's cell area), so that screens which move
// the focus with Enter leave Enter to it. Memos (QTextEdit, QPlainTextEdit) need no mark.
void setWantsReturn(QWidget* control, bool wants = true);
bool wantsReturn(const QWidget* control);

namespace detail {
// The application-wide filter that implements the steps above; the application object installs
// it.
std::unique_ptr<QObject> makeKeyDispatcher();
}  // namespace detail

}  // namespace ui
