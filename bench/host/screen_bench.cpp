// What the user waits for on the order query screen, in a host process that loads the built
// library as erphost does, on the large demo: a year of orders by emission loaded and painted,
// then a click on an order's arrow until its lines are painted (the first after the load, a
// later one, one far down the list). The period kind is chosen by the keyboard (and left with
// Tab) or, as many users do, with the mouse: then the first click into the grid leaves the
// period kind, whose exit reloads the lists before the click lands.
//
// Prints, for each step, the median of the runs with its spread, beside the floor measured in
// the same run: a repaint of the tree with nothing changed.
#include <sys/resource.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "apps/host/host_options.h"
#include "apps/host/host_session.h"
#include "apps/host/library_loader.h"
#include "erpdb/demo_database.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

template <typename T>
T& control(QWidget& screen, const char* name) {
    auto* found = screen.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        throw std::runtime_error(std::string("no control ") + name);
    }
    return *found;
}

QWidget& shownScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == "Consulta de Pedidos") {
            return *window;
        }
    }
    throw std::runtime_error("the order query screen is not shown");
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `action`, then paints the tree at once; the time until the paint is done.
template <typename Action>
double timedUntilPainted(QTreeView& tree, Action&& action) {
    const Clock::time_point start = Clock::now();
    action();
    tree.viewport()->repaint();
    return millisecondsSince(start);
}

void typeDate(QWidget& screen, const char* field, const char* digits) {
    QLineEdit* text = control<QWidget>(screen, field).findChild<QLineEdit*>();
    text->setFocus(Qt::TabFocusReason);
    text->selectAll();
    QTest::keyClicks(text, digits);
}

QRadioButton& emissionButton(QWidget& screen) {
    for (QRadioButton* button : control<QWidget>(screen, "rgData").findChildren<QRadioButton*>()) {
        if (button->text() == "Emissão") {
            return *button;
        }
    }
    throw std::runtime_error("no Emissão in the period kind");
}

// A click on the arrow of the top-level order row `row`, brought into view first.
void clickArrow(QTreeView& tree, int row) {
    const QModelIndex order = tree.model()->index(row, 0);
    const QRect rect = tree.visualRect(order);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() - tree.indentation() / 2, rect.center().y()));
    if (!tree.isExpanded(order)) {
        throw std::runtime_error("the click on row " + std::to_string(row) +
                                 "'s arrow did not expand it");
    }
}

using Figures = std::map<std::string, std::vector<double>>;

void oneRun(const fs::path& folder, bool kindByMouse, Figures& figures) {
    const std::string kind = kindByMouse ? "mouse" : "keyboard";
    HostSession session(folder.string(), HostOptions{});
    LibraryLoader library(LIBRARY_PATH);
    library.run([&] {
        library.DBSync(0, session.handle(), 0);
        library.Ex_F_ConsultaPedidos(0, 0);
        QWidget& screen = shownScreen();
        // Focus moves, and the period kind's exit with it, only in the active window.
        screen.activateWindow();
        if (!QTest::qWaitForWindowActive(&screen, 5000)) {
            throw std::runtime_error("the screen did not become the active window");
        }
        QTreeView& tree = control<QTreeView>(screen, "DTVPedido");
        typeDate(screen, "Data_Ini", "01012026");
        typeDate(screen, "Data_Fim", "31122026");
        QRadioButton& emission = emissionButton(screen);
        if (kindByMouse) {
            QTest::mouseClick(&emission, Qt::LeftButton, {}, emission.rect().center());
        } else {
            // The keyboard user leaves the period kind with Tab: its exit reloads then, not at
            // the first click into the grid.
            emission.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&emission, Qt::Key_Space);
            QTest::keyClick(&emission, Qt::Key_Tab);
            if (control<QWidget>(screen, "rgData").isAncestorOf(QApplication::focusWidget())) {
                throw std::runtime_error("Tab did not leave the period kind");
            }
        }
        QApplication::processEvents();
        auto& localiza = control<QToolButton>(screen, "B_Localiza");
        figures["a year loaded, painted (" + kind + ")"].push_back(
            timedUntilPainted(tree, [&] { localiza.click(); }));
        if (tree.model()->rowCount() < 1000) {
            throw std::runtime_error("the year holds only " +
                                     std::to_string(tree.model()->rowCount()) + " orders");
        }
        figures["floor: a repaint (" + kind + ")"].push_back(timedUntilPainted(tree, [] {}));
        figures["first arrow click (" + kind + ")"].push_back(
            timedUntilPainted(tree, [&] { clickArrow(tree, 0); }));
        figures["a later arrow click (" + kind + ")"].push_back(
            timedUntilPainted(tree, [&] { clickArrow(tree, 3); }));
        const int far = tree.model()->rowCount() - 20;
        tree.scrollTo(tree.model()->index(far, 0), QAbstractItemView::PositionAtCenter);
        tree.viewport()->repaint();
        figures["an arrow click far down (" + kind + ")"].push_back(
            timedUntilPainted(tree, [&] { clickArrow(tree, far); }));
        screen.close();
        QApplication::processEvents();
        library.LibExit();
    });
}

void report(const Figures& figures) {
    for (const auto& [step, times] : figures) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-44s median %9.2f ms  (min %9.2f, max %9.2f, %zu runs)\n", step.c_str(),
                    sorted[sorted.size() / 2], sorted.front(), sorted.back(), sorted.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: screen_bench FOLDER [RUNS]\n"
                     "  FOLDER: a large demo folder (made there when it does not exist)\n";
        return 2;
    }
    QApplication app(argc, argv);
    try {
        const fs::path folder = fs::absolute(argv[1]);
        const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
        if (!fs::exists(folder)) {
            std::cerr << "making the large demo in " << folder << "\n";
            erpdb::createDemoDatabase(folder, erpdb::DemoSize::Large, 1);
        }
        Figures figures;
        for (int run = 0; run < runs; ++run) {
            oneRun(folder, false, figures);
            oneRun(folder, true, figures);
        }
        report(figures);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-44s %9.1f MB\n", "peak memory of the host process",
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "screen_bench: " << e.what() << "\n";
        return 1;
    }
}
