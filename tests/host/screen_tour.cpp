// Renders the order query screen as a user sees it after a search: the last two months of
// orders by emission date with the first order expanded, written to the PNG given; with more
// files, also the client search (F3 in the client field) and the export's save dialog as they
// come up over it. Used for the pictures in the README; runs headless.
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "apps/host/host_options.h"
#include "apps/host/host_session.h"
#include "apps/host/library_loader.h"
#include "erpdb/demo_database.h"
#include "erpdb/demo_dates.h"
#include "platform/core/clock.h"
#include "tests/host/screen_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace host_test;

void searchTwoMonthsByEmission(QWidget& screen) {
    const QDate today = programToday();
    typeDate(screen, "Data_Ini", today.addDays(-60));
    typeDate(screen, "Data_Fim", today);
    for (QRadioButton* button : control<QWidget>(screen, "rgData").findChildren<QRadioButton*>()) {
        if (button->text() == "Emissão") {
            button->click();
        }
    }
    control<QToolButton>(screen, "B_Localiza").click();
}

void expandFirstOrder(QWidget& screen) {
    QTreeView& tree = orderTree(screen);
    tree.setFocus();
    tree.setCurrentIndex(tree.model()->index(0, 0));
    QTest::keyClick(&tree, Qt::Key_Right);
}

// Opens a dialog of the screen with `open`, writes a picture of it and closes it.
bool captureDialog(const std::function<bool(QWidget*)>& isDialog, const std::function<void()>& open,
                   const fs::path& png) {
    bool saved = false;
    auto shown = whenShown(isDialog, [&](QWidget* dialog) {
        processEventsFor(200);
        saved = dialog->grab().save(QString::fromStdString(png.string()), "PNG");
        dialog->close();
    });
    open();
    return waitUntil("the dialog to capture", [&] { return shown->answered; }) && saved;
}

bool captureClientSearch(QWidget& screen, const fs::path& png) {
    auto& client = control<QWidget>(screen, "edtCliente");
    return captureDialog([](QWidget* w) { return w->objectName() == "F_PesquisaGlobal5"; },
                         [&] {
                             client.setFocus();
                             QTest::keyClick(&client, Qt::Key_F3);
                         },
                         png);
}

bool captureSaveDialog(QWidget& screen, const fs::path& png) {
    return captureDialog([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                         [&] { control<QToolButton>(screen, "B_ExportarExcel").click(); }, png);
}

int tour(const std::vector<fs::path>& pngs) {
    const fs::path& png = pngs.front();
    const fs::path folder = fs::temp_directory_path() / "erp_screen_tour";
    fs::remove_all(folder);
    fs::create_directories(folder);
    erpdb::createDemoDatabase(folder, erpdb::DemoSize::Small, 1);
    erpdb::moveDemoOrdersTo(folder, core::Clock::now());
    // The save dialog opens where the process stands: a folder of the tour's own.
    const fs::path exports = folder / "Pedidos exportados";
    fs::create_directories(exports);
    const fs::path before = fs::current_path();
    fs::current_path(exports);
    int result = 1;
    {
        HostSession session(folder, HostOptions{});
        LibraryLoader library(LIBRARY_PATH);
        library.DBSync(0, session.handle(), 0);
        library.Ex_F_ConsultaPedidos(0, 0);
        QWidget& screen = shownScreen();
        searchTwoMonthsByEmission(screen);
        expandFirstOrder(screen);
        // The pointer rests away from the buttons, as a user's does while reading.
        QCursor::setPos(screen.mapToGlobal(screen.rect().center()));
        processEventsFor(300);
        const bool written = screen.grab().save(QString::fromStdString(png.string()), "PNG") &&
                             (pngs.size() < 2 || captureClientSearch(screen, pngs[1])) &&
                             (pngs.size() < 3 || captureSaveDialog(screen, pngs[2]));
        if (written) {
            result = 0;
        } else {
            std::cerr << "screen_tour: cannot write the pictures\n";
        }
        library.LibExit();
    }
    fs::current_path(before);
    fs::remove_all(folder);
    return result;
}

}  // namespace

// A headless screen of a desktop's size, so that the maximized screen shows its columns.
void useWideOffscreenScreen() {
    const fs::path config = fs::temp_directory_path() / "erp_screen_tour_screen.json";
    std::ofstream(config) << R"({"screens": [{"name": "tour", "x": 0, "y": 0, )"
                          << R"("width": 1280, "height": 720, "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: screen_tour SCREEN.png [CLIENT_SEARCH.png [SAVE_DIALOG.png]]\n";
        return 2;
    }
    useWideOffscreenScreen();
    QApplication app(argc, argv);
    try {
        // The tour works inside its own folder, so names given relative to the caller's
        // folder are resolved first.
        std::vector<fs::path> pngs;
        for (int i = 1; i < argc; ++i) {
            pngs.push_back(fs::absolute(argv[i]));
        }
        return tour(pngs);
    } catch (const std::exception& e) {
        std::cerr << "screen_tour: " << e.what() << "\n";
        return 1;
    }
}
