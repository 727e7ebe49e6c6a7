#include "platform/ui/popup_menu.h"

#include <QKeySequence>

#include "platform/ui/control_hooks.h"
#include "platform/ui/guard.h"

namespace ui {

PopupMenu::PopupMenu(QWidget* owner) : QMenu(owner) {}

QAction* PopupMenu::addItem(const QString& name, const QString& caption, QKeyCombination shortcut,
                            std::function<void()> onClick) {
    QString text = caption;
    if (shortcut.toCombined() != 0) {
        // Shown in the menu's shortcut column; not registered with Qt's shortcut map.
        text += QLatin1Char('\t') + QKeySequence(shortcut).toString(QKeySequence::NativeText);
    }
    QAction* action = addAction(text);
    action->setObjectName(name);
    action->setData(shortcut.toCombined());
    if (onClick) {
        ui::connect(action, &QAction::triggered, action, std::move(onClick));
    }
    return action;
}

QAction* PopupMenu::item(const QString& name) const {
    for (QAction* action : actions()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}

QKeyCombination PopupMenu::shortcutOf(const QAction* item) {
    return QKeyCombination::fromCombined(item->data().toInt());
}

QAction* PopupMenu::itemForShortcut(QKeyCombination shortcut) const {
    if (shortcut.toCombined() == 0) {
        return nullptr;
    }
    for (QAction* action : actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->isVisible() &&
            shortcutOf(action) == shortcut) {
            return action;
        }
    }
    return nullptr;
}

void setPopupMenu(QWidget* control, PopupMenu* menu) {
    ControlHooks& hooks = ControlHooks::of(control);
    QObject::disconnect(hooks.menuRequest);
    hooks.menu = menu;
    if (!menu) {
        control->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    hooks.menuRequest = QObject::connect(
        control, &QWidget::customContextMenuRequested, menu,
        [control, menu](const QPoint& pos) { menu->popup(control->mapToGlobal(pos)); });
}

PopupMenu* popupMenu(const QWidget* control) {
    const ControlHooks* hooks = ControlHooks::find(control);
    return hooks ? hooks->menu.data() : nullptr;
}

}  // namespace ui
