#pragma once

#include <QKeyCombination>
#include <QMenu>
#include <functional>

namespace ui {

// A pop-up menu whose entries carry shortcuts. Attached to a control of a ui::Form (or to the
// form), it opens on the control's context-menu request, and its shortcuts work while the focus
// is in that control or in any control inside it (see keyboard.h for the order in which menus
// take keys).
// Shortcuts fire only through that routing, never while the menu itself is open.
class PopupMenu : public QMenu {
  public:
    // `owner` keeps the menu alive; usually the form.
    explicit PopupMenu(QWidget* owner);

    // Adds an entry named `name` (its objectName). `shortcut` is one key with its modifiers,
    // such as Qt::Key_Escape or Qt::Key_F3; QKeyCombination() for none. `onClick` runs inside
    // the guard when the entry is clicked or its shortcut pressed.
    QAction* addItem(const QString& name, const QString& caption, QKeyCombination shortcut,
                     std::function<void()> onClick);
    QAction* item(const QString& name) const;
    static QKeyCombination shortcutOf(const QAction* item);

    // The enabled, visible entry with this shortcut; nullptr when none.
    QAction* itemForShortcut(QKeyCombination shortcut) const;
};

// Attaches `menu` to `control` (nullptr detaches).
void setPopupMenu(QWidget* control, PopupMenu* menu);
PopupMenu* popupMenu(const QWidget* control);

}  // namespace ui
