#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "platform/ui/types.h"

class QEventLoop;

namespace ui {

enum class BorderStyle { None, Single, Sizeable };

enum class BorderIcon { SystemMenu = 0x1, Minimize = 0x2, Maximize = 0x4 };
Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(BorderIcons)

enum class FormPosition { Designed, ScreenCenter, OwnerCenter };

// What closing a modeless form does; closing() may change it.
enum class CloseAction { None, Hide, Free, Minimize };

namespace detail {
struct FormAccess;
}

// The platform's form: a top-level window, hidden until shown, that can be shown modeless
// (show()) or modally (showModal()).
//
// Life cycle hooks for descendants, each run once per occasion:
//   created()    right after construction, by makeForm / Application::createForm; an exception
//                leaves the creation call (the form is destroyed);
//   shown()      each time the form is shown (inside the guard);
//   destroying() before the form is destroyed by a FormPtr, by release or by the application
//                object (inside the guard); a plain `delete` skips it.
//
// Closing (the frame's close box, QWidget::close()): a modal form ends its modal display with
// Cancel; a modeless one asks closeQuery(), then closing(action) with the action Hide, and
// hides, frees (releases) or minimises itself as the action says. A modal display ends through
// the same two hooks: closeQuery() may refuse (the result goes back to None), closing() may say
// None (stays open) or Free (released once showModal() returns).
class Form : public QWidget {
  public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The size of the area inside the frame.
    void setClientSize(int width, int height);

    BorderStyle borderStyle() const { return borderStyle_; }
    // Single and None give a fixed size; Sizeable (the default) lets the user resize.
    void setBorderStyle(BorderStyle style);
    BorderIcons borderIcons() const { return borderIcons_; }
    void setBorderIcons(BorderIcons icons);
    FormPosition position() const { return position_; }
    // ScreenCenter centres the form on its screen each time it is shown; OwnerCenter on the
    // window that was active when it was shown (on the screen when there is none).
    void setPosition(FormPosition position) { position_ = position; }

    // With key preview on, keyDownPreview() and keyPressPreview() see every key pressed in the
    // form before the focused control does (after the pop-up menu shortcuts).
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // The control of this form that has (or last had) the focus; nullptr when none.
    QWidget* activeControl() const;
    // Moves the focus to the next (or previous) control in tab order, wrapping around; with no
    // active control, to the first one.
    void selectNext(bool forward = true);

    // Shows the form modally and runs a nested event loop until its modal result is set (and
    // closeQuery() allows it) or it is closed (Cancel). The form is hidden again on return.
    // Raises core::Error when the form is already visible.
    ModalResult showModal();
    bool inModalLoop() const { return modalLoop_ != nullptr; }
    ModalResult modalResult() const { return modalResult_; }
    // While shown modally, a result other than None ends the modal display once the current
    // event has been handled.
    void setModalResult(ModalResult result);

  protected:
    virtual void created() {}
    virtual void shown() {}
    virtual void destroying() {}
    // Whether the form may close now.
    virtual bool closeQuery() { return true; }
    virtual void closing(CloseAction& action) { (void)action; }
    // Key preview. `key` is a Qt::Key; setting it to 0 swallows the key.
    virtual void keyDownPreview(int& key, Qt::KeyboardModifiers modifiers) {
        (void)key;
        (void)modifiers;
    }
    // Key preview of a typed character (Enter is 13, Esc 27, Ctrl+C 3); a null character
    // swallows it, another character replaces it.
    virtual void keyPressPreview(QChar& key) { (void)key; }

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void placeOnShow();
    friend struct detail::FormAccess;

    void applyFrame();
    // closeQuery(), then closing(action) when it allows, inside the guard: the action when the
    // form may close, nothing when closeQuery() refused or an error stopped either.
    std::optional<CloseAction> askToClose();
    void closeModal();
    void endModal();
    void runDestroying();

    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    BorderIcons borderIcons_ = BorderIcon::SystemMenu | BorderIcon::Minimize | BorderIcon::Maximize;
    FormPosition position_ = FormPosition::Designed;
    bool keyPreview_ = false;
    ModalResult modalResult_ = ModalResult::None;
    QEventLoop* modalLoop_ = nullptr;
    bool releaseAfterModal_ = false;
    bool destroyingRun_ = false;
};

namespace detail {
// The platform's own access to a form's hooks.
struct FormAccess {
    static void created(Form& form) { form.created(); }
    static void destroy(Form* form);
    static void keyDown(Form& form, int& key, Qt::KeyboardModifiers modifiers) {
        form.keyDownPreview(key, modifiers);
    }
    static void keyPress(Form& form, QChar& key) { form.keyPressPreview(key); }
};
}  // namespace detail

// Destroys a form after running its destroying() hook.
struct FormDeleter {
    void operator()(Form* form) const { detail::FormAccess::destroy(form); }
};
template <class F>
using FormPtr = std::unique_ptr<F, FormDeleter>;

// Creates a form that the caller owns (hidden) and runs its created() hook. To have the
// application object own it instead, use Application::createForm.
template <class F, class... Args>
FormPtr<F> makeForm(Args&&... args) {
    FormPtr<F> form(new F(std::forward<Args>(args)...));
    detail::FormAccess::created(*form);
    return form;
}

}  // namespace ui
