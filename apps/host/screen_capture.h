#pragma once

#include <QObject>
#include <QString>

class QTimer;
class QWidget;

// Waits for the order query screen to be shown, writes a picture of it to a PNG file and closes
// it. The screen loads its first lists before it becomes visible, so what is captured is the
// screen as a user first sees it. A screenshot never waits for a person: a message the library
// shows in its place (the clock warning, an error) is captured instead, answered and reported.
class ScreenCapture : public QObject {
  public:
    explicit ScreenCapture(const std::string& file);
    // Raises std::runtime_error saying what was shown, when it was not the screen.
    void requireScreenSaved() const;

  private:
    void poll();
    void save(QWidget& window);
    void captureMessage(QWidget& window);

    QString file_;
    QTimer* timer_;
    bool saved_ = false;  // the last picture taken was written
    bool screenSaved_ = false;
    QString shownInstead_;
};
