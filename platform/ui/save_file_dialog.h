#pragma once

#include <QFileDialog>
#include <functional>

#include "platform/ui/desktop.h"

namespace ui {

// Qt's save-file dialog, set up from the library's options. A name the folder cannot hold is
// explained to the user through `explain`: Qt's own dialog refuses it without a word, and the
// user pressing Save sees nothing happen.
class SaveFileDialog : public QFileDialog {
  public:
    SaveFileDialog(const SaveDialogOptions& options, std::function<void(const QString&)> explain);

    void accept() override;

  private:
    // Why the chosen name cannot be taken, or empty when it can.
    QString refusal() const;

    std::function<void(const QString&)> explain_;
};

}  // namespace ui
