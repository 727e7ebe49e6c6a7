/*
 * Runs the platform's top-level window. Its frame and size rules follow from the border style and
 * icons, and it is placed each time it is shown. A modal display is a nested QEventLoop, and
 * modalLoop_ is the shared state that every exit path clears through endModal. A result set while
 * modal is not acted on at once: a posted event makes the loop check it after the current event,
 * then closeQuery() and closing() decide whether the display ends. Descendant hooks run inside
 * guarded, so an exception from one is reported instead of reaching Qt, and destroying() runs once
 * whichever way the form is destroyed.
 */
#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <utility>

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

namespace ui {
namespace {

// Posted to a modal form when its modal result was set: the loop checks it once the current
// event has been handled.
QEvent::Type checkModalEvent() {
    // The type is registered on first use and cached in a function-local static, so every call
    // returns the same private event type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Posted to a form when its modal loop starts: tells the application object's observer.
QEvent::Type modalStartedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// The library lives in its host's process: closing one of its windows never ends the host's
// event loop, whatever the host's own setting for its last window.
Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_QuitOnClose, false);
}

Form::~Form() {
    // Deleting the form while its modal loop runs makes the loop exit. showModal then finds its
    // QPointer null and answers Cancel without touching the form.
    endModal();
}

void Form::setClientSize(int width, int height) {
    // Sizeable sets only the current size; the other styles pin the minimum and maximum to it as
    // well.
    if (borderStyle_ == BorderStyle::Sizeable) {
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void Form::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    applyFrame();
}

void Form::setBorderIcons(BorderIcons icons) {
    borderIcons_ = icons;
    applyFrame();
}

void Form::applyFrame() {
    // The flags are rebuilt from scratch, so an icon that is removed also drops its hint.
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == BorderStyle::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off the platform's default title-bar buttons, so only the
        // buttons the icons ask for appear.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & BorderIcon::SystemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (borderIcons_ & BorderIcon::Minimize) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (borderIcons_ & BorderIcon::Maximize) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // setWindowFlags hides a visible widget, so it is shown again. Leaving unchanged flags alone
    // avoids that hide and show.
    if (flags != windowFlags()) {
        const bool visible = isVisible();
        setWindowFlags(flags);
        if (visible) {
            show();
        }
    }
    // Sizeable lifts a fixed size left by an earlier style; Single or None freeze whatever size
    // the form has now.
    if (borderStyle_ == BorderStyle::Sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

QWidget* Form::activeControl() const {
    QWidget* focused = focusWidget();
    // The form itself holding the focus does not count as a control.
    return focused == this ? nullptr : focused;
}

void Form::selectNext(bool forward) {
    QWidget::focusNextPrevChild(forward);
}

ModalResult Form::showModal() {
    // Both an already visible form and a loop that is still running raise.
    if (isVisible() || modalLoop_) {
        throw core::Error("Cannot make a visible window modal");
    }
    // A handler run inside the loop may delete the form; self then turns null and no member is
    // read again.
    QPointer<Form> self(this);
    QEventLoop loop;
    // Resetting the result keeps a value left from an earlier display from ending this one at
    // once.
    modalResult_ = ModalResult::None;
    modalLoop_ = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QCoreApplication::postEvent(this, new QEvent(modalStartedEvent()));
    // show() runs shown() and other handlers, which may already have ended the modal state by
    // hiding the form, or may have deleted it; the loop is then skipped.
    if (self && modalLoop_) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (!self) {
        return ModalResult::Cancel;
    }
    // modalLoop_ is usually null already. Clearing it in every case before hiding means hideEvent
    // does not take the hide below for an outside one.
    endModal();
    hide();
    setWindowModality(Qt::NonModal);
    // The result is copied out before release, and nothing of the form is read after that.
    const ModalResult result = modalResult_;
    if (releaseAfterModal_) {
        releaseAfterModal_ = false;
        Application::instance().release(this);
    }
    return result;
}

void Form::setModalResult(ModalResult result) {
    modalResult_ = result;
    // Without a loop only the value is stored. Several calls post several checks; each reads the
    // current state, and a late one finds the loop already gone.
    if (modalLoop_ && result != ModalResult::None) {
        QCoreApplication::postEvent(this, new QEvent(checkModalEvent()));
    }
}

std::optional<CloseAction> Form::askToClose() {
    bool allowed = false;
    // closing() starts from Hide and may change it.
    CloseAction action = CloseAction::Hide;
    // If closeQuery() or closing() throws, completed is false and the form stays open.
    const bool completed = guarded(this, [&] {
        allowed = closeQuery();
        if (allowed) {
            closing(action);
        }
    });
    if (!completed || !allowed) {
        return std::nullopt;
    }
    return action;
}

void Form::closeModal() {
    const std::optional<CloseAction> action = askToClose();
    // A refusal puts the result back to None, so the next setModalResult posts a fresh check while
    // the loop keeps running.
    if (!action || *action == CloseAction::None) {
        modalResult_ = ModalResult::None;
        return;
    }
    // Free is remembered so that showModal releases the form after its loop has returned and the
    // form is hidden.
    releaseAfterModal_ = *action == CloseAction::Free;
    endModal();
}

void Form::endModal() {
    // The pointer is cleared before exit(), so a second call, or hideEvent, sees no loop.
    if (QEventLoop* loop = std::exchange(modalLoop_, nullptr)) {
        loop->exit();
    }
}

void Form::runDestroying() {
    // The flag keeps destroying() to a single run when both the deferred delete and
    // FormAccess::destroy reach the form.
    if (!destroyingRun_) {
        destroyingRun_ = true;
        guarded(this, [&] { destroying(); });
    }
}

bool Form::event(QEvent* event) {
    if (event->type() == checkModalEvent()) {
        // A check that arrives after the loop ended, or after the result went back to None, does
        // nothing. The event is consumed either way.
        if (modalLoop_ && modalResult_ != ModalResult::None) {
            closeModal();
        }
        return true;
    }
    if (event->type() == modalStartedEvent()) {
        // If the loop ended before the posted event arrived, the observer is not told.
        if (modalLoop_) {
            Application::instance().notifyModalShown(*this);
        }
        return true;
    }
    // On a deleteLater the hook runs before QWidget::event deletes the form.
    if (event->type() == QEvent::DeferredDelete) {
        runDestroying();
    }
    return QWidget::event(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, which come from the window system, neither move the form nor run shown().
    if (event->spontaneous()) {
        return;
    }
    placeOnShow();
    guarded(this, [&] { shown(); });
}

void Form::placeOnShow() {
    // The window active as this one shows is the one it was opened from.
    QWidget* owner = QApplication::activeWindow();
    // OwnerCenter falls back to the screen when the active window is missing, hidden or this form
    // itself.
    const bool overOwner =
        position_ == FormPosition::OwnerCenter && owner && owner != this && owner->isVisible();
    // With no screen either, the form keeps its current place.
    if (position_ == FormPosition::Designed || (!overOwner && !screen())) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(overOwner ? owner->frameGeometry().center()
                               : screen()->availableGeometry().center());
    move(frame.topLeft());
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide, such as minimising, leaves the modal display running.
    if (modalLoop_ && !event->spontaneous()) {
        // Hidden while modal by someone else: the modal display ends.
        if (modalResult_ == ModalResult::None) {
            // A result already set is kept, so hiding after setModalResult(Ok) still answers Ok.
            modalResult_ = ModalResult::Cancel;
        }
        endModal();
    }
}

void Form::closeEvent(QCloseEvent* event) {
    // The event is ignored by default, so the window stays open unless an action below accepts it.
    event->ignore();
    // When modal, a close only sets Cancel, and only if no result is set yet. The posted check
    // then goes through closeModal, where closeQuery() may still refuse.
    if (modalLoop_) {
        if (modalResult_ == ModalResult::None) {
            setModalResult(ModalResult::Cancel);
        }
        return;
    }
    const std::optional<CloseAction> action = askToClose();
    if (!action) {
        return;
    }
    switch (*action) {
        case CloseAction::None:
            return;
        case CloseAction::Hide:
            event->accept();
            return;
        // The event stays ignored, so the form is only minimised.
        case CloseAction::Minimize:
            showMinimized();
            return;
        case CloseAction::Free:
            event->accept();
            Application::instance().release(this);
            return;
    }
}

void detail::FormAccess::destroy(Form* form) {
    // A null form is accepted and ignored.
    if (form) {
        form->runDestroying();
        delete form;
    }
}

}  // namespace ui
