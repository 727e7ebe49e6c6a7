/*
 * Shared setup for the search dialog tests. It opens one connection, named "Data_Base", over the
 * small demo folder and adds test clients to it. It provides a fixture that collects the errors
 * reaching the application's exception handler and scripts actions during the next modal display.
 * It also has input helpers that drive widgets through QTest.
 */
#include "tests/search/search_test_database.h"

#include <QHeaderView>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tests/erpdb/demo_folder.h"

namespace search_test {

void ensureDataBase() {
    // The static pointer makes the connection and the insert run once per test process. Later
    // calls return at once, so the seven clients are never inserted twice.
    static std::unique_ptr<db::Database> database;
    if (database) {
        return;
    }
    database = std::make_unique<db::Database>("Data_Base");
    database->setDriverName("ORACLE");
    database->setParams(db::ParamList::fromText(
        "SERVER NAME=" + erpdb_test::smallDemoFolder().string() + "\r\nUSER NAME=DEMO"));
    database->open();
    db::Query insert("Data_Base");
    insert.setSql(
        "INSERT INTO VORTA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) "
        "SELECT 900001, 'O''HARA COMERCIO LTDA', 'OHARA' FROM DUAL UNION ALL "
        "SELECT 900002, 'OHARA DISTRIBUIDORA', 'DISTRIB' FROM DUAL UNION ALL "
        "SELECT 900003, 'AÇÃO COMERCIAL LTDA', 'ACAO' FROM DUAL UNION ALL "
        "SELECT 900004, 'BETA; DROP TABLE X -- LTDA', 'BETA' FROM DUAL UNION ALL "
        "SELECT 900005, 'C:\\TEMP SERVICOS', 'TEMP' FROM DUAL UNION ALL "
        "SELECT 900006, 'ZETA 100% LTDA', 'ZETA' FROM DUAL UNION ALL "
        "SELECT 900007, 'zeta minúscula', NULL FROM DUAL");
    insert.execSql();
}

DialogTest::DialogTest() {
    ensureDataBase();
    // Errors that reach the application handler are stored rather than shown, so tests can check
    // handledErrors. The destructor removes this hook and the modal hook, so neither calls into a
    // destroyed fixture.
    app().setOnException([this](QObject*, const std::exception& error) {
        handledErrors.emplace_back(error.what());
    });
}

DialogTest::~DialogTest() {
    app().setOnException(nullptr);
    app().setOnModalShown(nullptr);
}

void DialogTest::whileShown(std::function<void(ui::Form&)> steps) {
    dialogShown = false;
    shownAfterSteps = false;
    app().setOnModalShown([this, steps = std::move(steps)](ui::Form& form) {
        // The hook removes itself first, so the steps run only in the next modal display.
        // processEvents lets the events the steps queued settle. If the dialog is then still in
        // its modal loop with no result, Cancel ends the loop so that Open returns.
        app().setOnModalShown(nullptr);
        dialogShown = true;
        steps(form);
        QCoreApplication::processEvents();
        if (form.inModalLoop() && form.modalResult() == ui::ModalResult::None) {
            shownAfterSteps = true;
            form.setModalResult(ui::ModalResult::Cancel);
        }
    });
}

void typeText(QWidget* control, const QString& text) {
    for (const QChar c : text) {
        // Each character is a separate key click carrying Key_unknown plus the character as text,
        // so accented letters arrive exactly as typed.
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

std::string textOf(const core::Variant& value) {
    return value.isNull() ? "<null>" : value.toString();
}

void clickTitle(QHeaderView& header, int section) {
    // The click point is the horizontal centre of the section in viewport coordinates, at half the
    // header's height.
    const QPoint middle(header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
                        header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, middle);
}

}  // namespace search_test
