#include "apps/host/screen_capture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <stdexcept>

namespace {

constexpr const char* kScreenTitle = "Consulta de Pedidos";

QWidget* shownScreen() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == kScreenTitle) {
            return w;
        }
    }
    return nullptr;
}

// A modal window of the library standing in front of everything, other than the screen itself.
QWidget* modalInFront() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->windowTitle() != kScreenTitle ? modal : nullptr;
}

QString shownText(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        return box->text();
    }
    QStringList texts;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.isEmpty() ? window.windowTitle() : texts.join(' ');
}

}  // namespace

ScreenCapture::ScreenCapture(const std::string& file)
    : file_(QString::fromStdString(file)), timer_(new QTimer(this)) {
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_->start();
}

void ScreenCapture::poll() {
    if (QWidget* modal = modalInFront()) {
        captureMessage(*modal);
        return;
    }
    QWidget* screen = shownScreen();
    if (!screen) {
        return;
    }
    timer_->stop();
    QApplication::processEvents();
    // The picture of a message shown first is the one that tells what went wrong.
    if (shownInstead_.isEmpty()) {
        save(*screen);
        screenSaved_ = saved_;
    }
    screen->close();
}

void ScreenCapture::captureMessage(QWidget& window) {
    if (shownInstead_.isEmpty()) {
        QApplication::processEvents();
        save(window);
        shownInstead_ = shownText(window);
    }
    // Answered, so that the library goes on; the screen may still come up behind it.
    window.close();
}

void ScreenCapture::save(QWidget& window) {
    saved_ = window.grab().save(file_, "PNG");
    if (!saved_) {
        std::cerr << "erphost: cannot write the screenshot " << file_.toStdString() << "\n";
    }
}

void ScreenCapture::requireScreenSaved() const {
    if (!shownInstead_.isEmpty()) {
        std::string where = saved_ ? " (its picture is in " + file_.toStdString() + ")" : "";
        throw std::runtime_error("the library showed a message instead of the screen: \"" +
                                 shownInstead_.toStdString() + "\"" + where);
    }
    if (!screenSaved_) {
        throw std::runtime_error(
            "the order query screen was not shown, so no screenshot was taken");
    }
}
