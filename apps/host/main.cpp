// erphost: a host of the order query library, as the ERP's client is one. It opens the ERP
// database on a connection of its own, writes its settings for the library, loads the library
// and drives it through its three entry points only.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "apps/host/host_options.h"
#include "apps/host/host_session.h"
#include "apps/host/library_loader.h"
#include "apps/host/screen_capture.h"

namespace {

namespace fs = std::filesystem;

// The library sits beside the host's executable, in the build as where it is installed.
std::string libraryPath() {
    const char* path = std::getenv("CONSULTAPEDIDOS_LIBRARY");
    return path && *path ? path
                         : (fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                            "libconsultapedidos.so")
                               .string();
}

fs::path defaultDatabaseFolder() {
    return fs::path(
               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()) /
           "demo-database";
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// A screenshot is rendered headless; showing the screen needs a display, and without one the
// user is told so instead of Qt aborting.
void chooseDisplay(const HostOptions& options) {
    if (isSet("QT_QPA_PLATFORM")) {
        return;
    }
    if (!options.screenshot.empty()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        throw std::runtime_error(
            "no display to show the screen on (set DISPLAY or WAYLAND_DISPLAY, or use "
            "--screenshot FILE)");
    }
}

void showScreen(LibraryLoader& library, const HostOptions& options, void* handle) {
    library.DBSync(0, handle, 0);
    std::optional<ScreenCapture> capture;
    if (!options.screenshot.empty()) {
        capture.emplace(options.screenshot);
    }
    library.Ex_F_ConsultaPedidos(0, options.modeless ? 0 : 1);
    if (options.modeless) {
        runUntilScreensClose();
    }
    library.LibExit();
    if (capture) {
        capture->requireScreenSaved();
    }
}

int run(const HostOptions& options) {
    std::string database = chosenDatabase(options);
    if (database.empty()) {
        database = defaultDatabaseFolder().string();
        ensureDemoDatabase(database, std::cout);
    }
    HostSession session(database, options);
    LibraryLoader library(libraryPath());
    library.run([&] { showScreen(library, options, session.handle()); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    try {
        options = parseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "erphost: " << e.what() << "\n" << hostUsage();
        return 2;
    }
    if (options.help) {
        std::cout << hostUsage();
        return 0;
    }
    try {
        chooseDisplay(options);
    } catch (const std::exception& e) {
        std::cerr << "erphost: " << e.what() << "\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("erphost");
    // The host decides when it ends (when no screen of the library is left); a message box of
    // the library closing is not that moment.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "erphost: " << e.what() << "\n";
        return 1;
    }
}
