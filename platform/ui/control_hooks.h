#pragma once

#include <QObject>
#include <QPointer>

#include "platform/ui/keyboard.h"

namespace ui {

class PopupMenu;

// What the platform keeps per control: its pop-up menu and its key handlers. Lives as a child of
// the control and goes with it. Internal to platform/ui.
class ControlHooks : public QObject {
  public:
    static ControlHooks& of(QWidget* control);
    static const ControlHooks* find(const QWidget* control);

    QPointer<PopupMenu> menu;
    QMetaObject::Connection menuRequest;
    KeyDownHandler onKeyDown;
    KeyPressHandler onKeyPress;

  private:
    using QObject::QObject;
};

}  // namespace ui
