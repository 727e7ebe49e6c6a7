#include "apps/host/screen_capture.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <iostream>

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

}  // namespace

ScreenCapture::ScreenCapture(const std::string& file)
    : file_(QString::fromStdString(file)), timer_(new QTimer(this)) {
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_->start();
}

void ScreenCapture::poll() {
    QWidget* screen = shownScreen();
    if (!screen) {
        return;
    }
    timer_->stop();
    QApplication::processEvents();
    saved_ = screen->grab().save(file_, "PNG");
    if (!saved_) {
        std::cerr << "erphost: cannot write the screenshot " << file_.toStdString() << "\n";
    }
    screen->close();
}
