// Renders the order query screen as a user sees it after a search: the last two months of
// orders by emission date with the first order expanded, written to the PNG given. Used for
// the picture in the README; runs headless.
#include <QApplication>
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
#include "tests/host/screen_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace host_test;

void searchTwoMonthsByEmission(QWidget& screen) {
    const QDate today = QDate::currentDate();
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

int tour(const fs::path& png) {
    const fs::path folder = fs::temp_directory_path() / "erp_screen_tour";
    fs::remove_all(folder);
    fs::create_directories(folder);
    erpdb::createDemoDatabase(folder, erpdb::DemoSize::Small, 1);
    erpdb::moveDemoOrdersTo(folder, core::DateTime::now());
    int result = 1;
    {
        HostSession session(folder, HostOptions{});
        LibraryLoader library(LIBRARY_PATH);
        library.DBSync(0, session.handle(), 0);
        library.Ex_F_ConsultaPedidos(0, 0);
        QWidget& screen = shownScreen();
        searchTwoMonthsByEmission(screen);
        expandFirstOrder(screen);
        processEventsFor(300);
        if (screen.grab().save(QString::fromStdString(png.string()), "PNG")) {
            result = 0;
        } else {
            std::cerr << "screen_tour: cannot write " << png << "\n";
        }
        library.LibExit();
    }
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
    if (argc != 2) {
        std::cerr << "usage: screen_tour FILE.png\n";
        return 2;
    }
    useWideOffscreenScreen();
    QApplication app(argc, argv);
    try {
        return tour(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "screen_tour: " << e.what() << "\n";
        return 1;
    }
}
