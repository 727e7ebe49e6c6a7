#pragma once

#include <functional>

class QObject;

namespace ui {

// How a modal display ended. The numbers are those the screens compare with (OK 1, Cancel 2).
enum class ModalResult : int {
    None = 0,  // still running; a form whose modal result is None stays open
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    Close = 8,
};

// An event that tells only who raised it (a click, an exit, a close-up).
using Notify = std::function<void(QObject* sender)>;

}  // namespace ui
