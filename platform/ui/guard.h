#pragma once

#include <QObject>
#include <type_traits>
#include <utility>

namespace ui {

namespace detail {
// Hands the exception being handled to the application object (see guarded). Never throws.
void handleCurrentException(QObject* sender) noexcept;
}  // namespace detail

// The one guard through which every handler that Qt calls runs. `body` runs; an exception it
// raises does not leave: a core::SilentAbort is dropped, any other goes to the application
// object's exception handler with `sender` (the default message box while none is installed),
// and an exception raised by that handler goes to the default message box. Returns true when
// `body` completed.
template <class Body>
bool guarded(QObject* sender, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        detail::handleCurrentException(sender);
        return false;
    }
}

// QObject::connect with the handler inside the guard. The handler takes the signal's arguments
// or none; the sender is what the exception handler is told:
//
//     ui::connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
template <class Sender, class Signal, class Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, const QObject* context,
                                Handler handler) {
    return QObject::connect(
        sender, signal, context, [sender, handler = std::move(handler)](auto&&... args) mutable {
            guarded(sender, [&] {
                if constexpr (std::is_invocable_v<Handler&, decltype(args)...>) {
                    handler(std::forward<decltype(args)>(args)...);
                } else {
                    handler();
                }
            });
        });
}

}  // namespace ui
