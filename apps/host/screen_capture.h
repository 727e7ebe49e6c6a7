#pragma once

#include <QObject>
#include <QString>

class QTimer;

// Waits for the order query screen to be shown, writes a picture of it to a PNG file and closes
// it. The screen loads its first lists before it becomes visible, so what is captured is the
// screen as a user first sees it.
class ScreenCapture : public QObject {
  public:
    explicit ScreenCapture(const std::string& file);
    bool saved() const { return saved_; }

  private:
    void poll();

    QString file_;
    QTimer* timer_;
    bool saved_ = false;
};
