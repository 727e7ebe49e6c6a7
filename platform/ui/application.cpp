/*
 * Keeps one process-wide application object that creates the QApplication or checks the host's,
 * installs the key dispatcher as an application-wide event filter, and owns forms and components
 * as a list of objects paired with their destroy functions. Owned objects are destroyed last
 * first, either by the destructor or by a Qt post routine that runs while the QApplication is torn
 * down, whichever comes first. qtGone_ records the second case so that the destructor leaves Qt
 * alone. Exceptions caught in Qt handlers go through handleCurrentException to the installed
 * handler or to an error dialog on the desktop.
 */
#include "platform/ui/application.h"

#include <QApplication>
#include <algorithm>
#include <utility>

#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"

namespace ui {
namespace {

// Lets the static post routine, which gets no arguments, reach the object; it is null once the
// object is destroyed.
Application* liveInstance = nullptr;

// The QApplication created when the host has none. It is never deleted: at process exit Qt's own
// statics are already partly gone, and destroying it then crashes.
QApplication* ownApp = nullptr;

}  // namespace

Application& Application::instance() {
    static Application application;
    return application;
}

Application::Application() {
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to argc and argv, so they are statics that outlive it.
        static int argc = 1;
        static char name[] = "consultapedidos";
        static char* argv[] = {name, nullptr};
        ownApp = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        throw core::Error("The host runs a QCoreApplication; widgets need a QApplication");
    }
    keyDispatcher_ = detail::makeKeyDispatcher();
    QCoreApplication::instance()->installEventFilter(keyDispatcher_.get());
    desktop_ = std::make_unique<QtDesktop>();
    liveInstance = this;
    qAddPostRoutine(&Application::qtShuttingDown);
}

Application::~Application() {
    // Once qtGone_ is set, the post routine has already destroyed everything and
    // QCoreApplication::instance() is gone, so nothing here may touch it.
    if (!qtGone_) {
        qRemovePostRoutine(&Application::qtShuttingDown);
        destroyAll();
        QCoreApplication::instance()->removeEventFilter(keyDispatcher_.get());
    }
    liveInstance = nullptr;
    keyDispatcher_.reset();
}

// Runs while the host's QApplication is being destroyed: the widgets we own must go first.
void Application::qtShuttingDown() {
    if (liveInstance) {
        liveInstance->destroyAll();
        liveInstance->qtGone_ = true;
    }
}

void Application::adopt(void* object, std::function<void()> destroy, QObject* tracked) {
    owned_.push_back({object, std::move(destroy)});
    if (tracked) {
        // With the key dispatcher as context, the connection ends when the dispatcher goes. An
        // object deleted elsewhere is removed from owned_, so destroyAll does not delete it twice.
        QObject::connect(tracked, &QObject::destroyed, keyDispatcher_.get(),
                         [this, object] { forget(object); });
    }
}

void Application::forget(const void* object) {
    std::erase_if(owned_, [object](const Owned& o) { return o.object == object; });
}

bool Application::owns(const void* component) const {
    return std::any_of(owned_.begin(), owned_.end(),
                       [component](const Owned& o) { return o.object == component; });
}

void Application::destroy(const void* component) {
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [component](const Owned& o) { return o.object == component; });
    if (it == owned_.end()) {
        return;
    }
    // The entry is erased before destroyIt runs. A destroyed signal fired during destruction then
    // makes forget find nothing, and no iterator is used after owned_ changes.
    const std::function<void()> destroyIt = std::move(it->destroy);
    owned_.erase(it);
    destroyIt();
}

void Application::destroyAll() {
    // Last created, first destroyed; a component destroyed meanwhile forgets itself.
    while (!owned_.empty()) {
        // The loop takes back() each time rather than iterating, because destroying one object can
        // remove others from owned_ through forget.
        destroy(owned_.back().object);
    }
}

void Application::release(Form* form) {
    if (form) {
        form->hide();
        // QPointer turns null when its form is deleted; such entries are pruned so the list does
        // not grow.
        std::erase_if(released_, [](const QPointer<Form>& f) { return f.isNull(); });
        released_.emplace_back(form);
        form->deleteLater();
    }
}

void Application::destroyReleased() {
    // std::exchange empties released_ before any form is destroyed, so the list is never changed
    // while it is walked. Forms already deleted by deleteLater are null and skipped.
    for (const QPointer<Form>& form : std::exchange(released_, {})) {
        if (form) {
            detail::FormAccess::destroy(form.data());
        }
    }
}

void Application::processMessages() {
    QCoreApplication::processEvents();
}

void Application::handleException(QObject* sender, const std::exception& error) {
    if (onException_) {
        onException_(sender, error);
    } else {
        showException(error);
    }
}

void Application::showException(const std::exception& error) {
    desktop_->messageDialog(QString::fromUtf8(error.what()), MsgKind::Error, MsgButtons::Ok);
}

std::unique_ptr<Desktop> Application::setDesktop(std::unique_ptr<Desktop> desktop) {
    std::swap(desktop_, desktop);
    // A null desktop is replaced by a new QtDesktop, so desktop() always has one to return.
    if (!desktop_) {
        desktop_ = std::make_unique<QtDesktop>();
    }
    return desktop;
}

void Application::notifyModalShown(Form& form) {
    if (onModalShown_) {
        // A copy is called, so an observer that calls setOnModalShown during the call does not
        // destroy the function that is running.
        auto observer = onModalShown_;
        guarded(&form, [&] { observer(form); });
    }
}

namespace detail {

// Must be called inside a catch block: `throw;` rethrows the exception in flight. SilentAbort is
// dropped unreported, and a non-standard exception is reported as "Unknown error". If the handler
// itself throws, its error goes to the default dialog, and if that fails too, only a warning is
// logged, so nothing escapes this noexcept function.
void handleCurrentException(QObject* sender) noexcept {
    auto report = [sender](const std::exception& error) noexcept {
        try {
            Application::instance().handleException(sender, error);
        } catch (const core::SilentAbort&) {
        } catch (const std::exception& failure) {
            try {
                Application::instance().showException(failure);
            } catch (...) {
                qWarning("An exception handler failed: %s", failure.what());
            }
        } catch (...) {
            qWarning("An exception handler failed");
        }
    };
    try {
        throw;
    } catch (const core::SilentAbort&) {
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        report(core::Error("Unknown error"));
    }
}

}  // namespace detail
}  // namespace ui
