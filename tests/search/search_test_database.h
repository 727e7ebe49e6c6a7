#pragma once

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_desktop.h"

namespace search_test {

// Codes of the clients the search tests add to the demo database; their statements select only
// these.
inline constexpr const char* kTestClients = "CODIGO_CLIENTE >= 900001";

// The small demo database as "Data_Base", with the test clients added:
//   900001 O'HARA COMERCIO LTDA        900005 C:\TEMP SERVICOS
//   900002 OHARA DISTRIBUIDORA         900006 ZETA 100% LTDA
//   900003 AÇÃO COMERCIAL LTDA         900007 zeta minúscula (no trade name)
//   900004 BETA; DROP TABLE X -- LTDA
void ensureDataBase();

// A dialog test: the database, a scripted desktop, the errors that reach the application's
// exception handler, and a way to act while a dialog is on screen.
class DialogTest : public ::testing::Test {
  protected:
    DialogTest();
    ~DialogTest() override;

    static ui::Application& app() { return ui::Application::instance(); }

    // `steps` runs once, inside the next modal display, as the user would act. When the steps
    // leave the dialog open it is cancelled afterwards, and shownAfterSteps tells so.
    void whileShown(std::function<void(ui::Form&)> steps);

    ui::ScriptedDesktopScope desktop;
    std::vector<std::string> handledErrors;
    bool dialogShown = false;
    bool shownAfterSteps = false;
};

// Types `text` key by key into a control (any characters, not only ASCII).
void typeText(QWidget* control, const QString& text);

// A value as the tests compare it: its text, or "<null>".
std::string textOf(const core::Variant& value);

// Clicks the title of a grid column (a QTableView's or a QTreeView's header).
void clickTitle(QHeaderView& header, int section);

}  // namespace search_test
