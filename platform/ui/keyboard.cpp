/*
 * Routes key presses in the platform's forms through the KeyDispatcher event filter before the
 * focused control sees them. The filter tries pop-up menu shortcuts of the control and its
 * ancestors first, then the form's key preview, then the control's own hooks: first for the key
 * code, then for the character it types. A hook can swallow the key by zeroing it or can replace
 * the character. A replaced character is sent to the control again as a new key event, which the
 * filter lets through unrouted. Per-control hooks and the wants-return flag are kept in dynamic
 * properties on the widget, and keyChar and keyEventFor convert between Qt key events and the
 * hooks' character codes.
 */
#include "platform/ui/keyboard.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/control_hooks.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/popup_menu.h"

namespace ui {
namespace {

// The hooks object is stored as a QObject* in a dynamic property, so find() reads it back from the
// widget alone.
const char* const kHooksProperty = "ui_controlHooks";
const char* const kWantsReturnProperty = "ui_wantsReturn";

// Shortcuts compare the main modifiers only; the keypad's Enter is Enter.
QKeyCombination shortcutOf(const QKeyEvent& event) {
    int key = event.key();
    // Keypad Enter and main Return therefore match the same shortcut.
    if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    // The keypad modifier and others are dropped, so Ctrl with keypad 5 compares as Ctrl+5.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

class KeyDispatcher : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // A release clears last_, so a later press that happens to be allocated at the same
        // address is not taken for the same event moving up.
        if (event->type() == QEvent::KeyRelease) {
            last_ = {};  // the next press is a new key, wherever Qt allocates it
            return false;
        }
        // substitute_ is the replacement event this filter is sending itself, which must reach the
        // control untouched. Receivers that are not widgets are ignored.
        if (event->type() != QEvent::KeyPress || event == substitute_ ||
            !receiver->isWidgetType()) {
            return false;
        }
        auto* control = static_cast<QWidget*>(receiver);
        // Qt offers a key that a control ignored to its parents; the key was routed already.
        if (event == last_.event && control == last_.next) {
            last_.next = control->isWindow() ? nullptr : control->parentWidget();
            return false;
        }
        // A new press: the filter remembers it and the parent that would receive it if the control
        // ignores it.
        last_ = {event, control->isWindow() ? nullptr : control->parentWidget()};
        return dispatch(control, static_cast<QKeyEvent*>(event));
    }

  private:
    bool dispatch(QWidget* control, QKeyEvent* event) {
        // Keys in windows that are not our forms (the host's, Qt's pop-ups) are left alone.
        Form* form = dynamic_cast<Form*>(control->window());
        // Tab and Backtab are left to Qt's focus chain.
        if (!form || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            return false;
        }
        const QKeyCombination shortcut = shortcutOf(*event);
        // The walk goes from the control up to its window, so the nearest pop-up menu with a
        // matching item wins.
        for (QWidget* c = control; c; c = c->isWindow() ? nullptr : c->parentWidget()) {
            if (PopupMenu* menu = popupMenu(c)) {
                if (QAction* item = menu->itemForShortcut(shortcut)) {
                    item->trigger();
                    return true;
                }
            }
        }

        // target turns null if a hook deletes the control, and every later step then stops.
        QPointer<QWidget> target(control);
        const bool preview = form->keyPreview();
        int key = event->key();
        // An exception in the preview swallows the key.
        if (preview &&
            !guarded(form, [&] { detail::FormAccess::keyDown(*form, key, event->modifiers()); })) {
            return true;
        }
        if (key == 0 || !target) {
            return true;
        }
        // The handler is copied before it is called, so a handler that replaces the control's
        // hooks does not destroy the function while it is running.
        if (const ControlHooks* hooks = ControlHooks::find(control); hooks && hooks->onKeyDown) {
            auto handler = hooks->onKeyDown;
            if (!guarded(control, [&] { handler(key, event->modifiers()); }) || key == 0 ||
                !target) {
                return true;
            }
        }

        // Keys that type no character, such as arrows or function keys, end here and reach the
        // control as they came.
        const QChar typed = keyChar(*event);
        if (typed.isNull()) {
            return false;
        }
        QChar ch = typed;
        if (preview && !guarded(form, [&] { detail::FormAccess::keyPress(*form, ch); })) {
            return true;
        }
        if (ch.isNull() || !target) {
            return true;
        }
        if (const ControlHooks* hooks = ControlHooks::find(control); hooks && hooks->onKeyPress) {
            auto handler = hooks->onKeyPress;
            if (!guarded(control, [&] { handler(ch); }) || ch.isNull() || !target) {
                return true;
            }
        }
        // When no hook changed the character, the original event goes on to the control.
        if (ch == typed) {
            return false;
        }
        // The replacement is sent synchronously. substitute_ is saved and restored, so a nested
        // replacement still lets the outer one through. If the preview turns 'a' into 'A', Key_A
        // with text "A" is sent and the original press is consumed.
        std::unique_ptr<QKeyEvent> replacement = keyEventFor(ch);
        QEvent* previous = substitute_;
        substitute_ = replacement.get();
        QCoreApplication::sendEvent(control, replacement.get());
        substitute_ = previous;
        return true;
    }

    // The press being routed, and the widget that would receive it next if the current one ignores
    // it.
    struct {
        const QEvent* event = nullptr;
        const QWidget* next = nullptr;
    } last_;
    QEvent* substitute_ = nullptr;
};

}  // namespace

ControlHooks& ControlHooks::of(QWidget* control) {
    if (const ControlHooks* hooks = find(control)) {
        // The object found is the one stored by this function, so it can be handed out as
        // writable.
        return const_cast<ControlHooks&>(*hooks);
    }
    // Created once per control and stored in the property; later calls return the same object.
    auto* hooks = new ControlHooks(control);
    control->setProperty(kHooksProperty, QVariant::fromValue(static_cast<QObject*>(hooks)));
    return *hooks;
}

const ControlHooks* ControlHooks::find(const QWidget* control) {
    if (!control) {
        return nullptr;
    }
    const QVariant value = control->property(kHooksProperty);
    return value.isValid() ? static_cast<const ControlHooks*>(value.value<QObject*>()) : nullptr;
}

void setOnKeyDown(QWidget* control, KeyDownHandler handler) {
    ControlHooks::of(control).onKeyDown = std::move(handler);
}

void setOnKeyPress(QWidget* control, KeyPressHandler handler) {
    ControlHooks::of(control).onKeyPress = std::move(handler);
}

QChar keyChar(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // These four keys give the control codes 13, 27, 8 and 9, whatever the modifiers.
            return QChar(13);
        case Qt::Key_Escape:
            return QChar(27);
        case Qt::Key_Backspace:
            return QChar(8);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return QChar(9);
        default:
            break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (ctrl && !alt) {
        // Ctrl with a letter gives 1 to 26: Ctrl+C is Key_A plus 2, so it gives 3. Ctrl with any
        // other key types nothing.
        return key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(key - Qt::Key_A + 1) : QChar();
    }
    // Alt alone types nothing, but Ctrl together with Alt falls through to the event's text.
    if (alt && !ctrl) {
        return {};
    }
    const QString text = event.text();
    // Only the first character of the text counts; control characters and DEL give nothing.
    if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == 127) {
        return {};
    }
    return text[0];
}

std::unique_ptr<QKeyEvent> keyEventFor(QChar key) {
    const char16_t code = key.unicode();
    switch (code) {
        case 13:
            return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                               QStringLiteral("\r"));
        case 27:
            return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                               QString(QChar(27)));
        case 8:
            return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier,
                                               QString(QChar(8)));
        case 9:
            return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier,
                                               QStringLiteral("\t"));
        default:
            break;
    }
    // This reverses Ctrl+letter: 3 becomes Ctrl with Key_A plus 2, text "\x03".
    if (code >= 1 && code <= 26) {
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A + (code - 1),
                                           Qt::ControlModifier, QString(key));
    }
    // Qt's key codes for Latin letters are the uppercase ASCII codes, so 'a' gives Key_A with text
    // "a". Non-ASCII characters get Key_unknown but keep their text.
    const QChar upper = key.toUpper();
    const int qtKey = upper.unicode() < 128 ? int(upper.unicode()) : int(Qt::Key_unknown);
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(key));
}

void setWantsReturn(QWidget* control, bool wants) {
    control->setProperty(kWantsReturnProperty, wants);
}

bool wantsReturn(const QWidget* control) {
    // A null control, or one without the property, reads as false.
    return control && control->property(kWantsReturnProperty).toBool();
}

namespace detail {
std::unique_ptr<QObject> makeKeyDispatcher() {
    return std::make_unique<KeyDispatcher>();
}
}  // namespace detail

}  // namespace ui
