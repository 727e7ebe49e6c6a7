#pragma once

#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/form.h"

namespace ui {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

// The library's application object: it owns the forms and the other components (the data
// module) that it creates, knows the main form, holds the exception handler hook and the
// desktop (message dialogs, save dialog, clipboard, beep).
//
// It works inside a host that already runs a QApplication and creates one only when none
// exists. Whatever it still owns is destroyed when it is destroyed (at unload) or, earlier,
// when the host's QApplication goes away.
class Application {
  public:
    // The one application object, created on first use.
    static Application& instance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The form-creation call: creates a form hidden, owned by the application object, and runs
    // its created() hook. The first form created while there is no main form becomes the main
    // form. An exception from the constructor or created() leaves this call; nothing is kept.
    template <class F, class... Args>
    F* createForm(Args&&... args) {
        static_assert(std::is_base_of_v<Form, F>);
        FormPtr<F> form = makeForm<F>(std::forward<Args>(args)...);
        F* raw = form.release();
        adopt(
            raw, [raw] { detail::FormAccess::destroy(raw); }, raw);
        if (!mainForm_) {
            mainForm_ = raw;
        }
        return raw;
    }

    // Creates any other component (a data module) owned by the application object.
    template <class T, class... Args>
    T* createComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.release();
        QObject* tracked = nullptr;
        if constexpr (std::is_base_of_v<QObject, T>) {
            tracked = raw;
        }
        adopt(
            raw, [raw] { delete raw; }, tracked);
        return raw;
    }

    bool owns(const void* component) const;
    // Destroys an owned form or component now; does nothing for one it does not own.
    void destroy(const void* component);
    // Hides a form and destroys it once the events already queued for it have been handled.
    void release(Form* form);
    // Destroys now the released forms whose turn has not come yet (before the code that
    // defines them goes away).
    void destroyReleased();
    // Handles the events that are waiting.
    void processMessages();
    Form* mainForm() const { return mainForm_; }

    // The exception handler hook: handlers that Qt calls hand their errors here (see guarded).
    void setOnException(ExceptionHandler handler) { onException_ = std::move(handler); }
    bool hasExceptionHandler() const { return static_cast<bool>(onException_); }
    // Runs the installed handler, or showException when none is installed.
    void handleException(QObject* sender, const std::exception& error);
    // The platform's default display: an error message dialog with the error's text and OK.
    void showException(const std::exception& error);

    Desktop& desktop() { return *desktop_; }
    // Replaces the desktop and returns the previous one.
    std::unique_ptr<Desktop> setDesktop(std::unique_ptr<Desktop> desktop);

    // Called (inside the guard) each time a form's modal loop has started, from within that
    // loop. Tests drive modal forms through it without a timer.
    void setOnModalShown(std::function<void(Form&)> observer) {
        onModalShown_ = std::move(observer);
    }
    void notifyModalShown(Form& form);

  private:
    struct Owned {
        void* object;
        std::function<void()> destroy;
    };

    Application();
    ~Application();
    // `tracked`: the component as a QObject, so that one deleted elsewhere is forgotten.
    void adopt(void* object, std::function<void()> destroy, QObject* tracked);
    void forget(const void* object);
    void destroyAll();
    static void qtShuttingDown();

    std::unique_ptr<QObject> keyDispatcher_;
    std::unique_ptr<Desktop> desktop_;
    std::vector<Owned> owned_;
    std::vector<QPointer<Form>> released_;
    QPointer<Form> mainForm_;
    ExceptionHandler onException_;
    std::function<void(Form&)> onModalShown_;
    bool qtGone_ = false;
};

}  // namespace ui
