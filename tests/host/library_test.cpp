/*
 * Drives the library in-process through library::load, dbSync, showOrderQuery and exit. The host
 * database is opened under the name LibraryTestHost on the small demo folder, with a scripted
 * desktop standing in for real dialogs. Every test starts with the library loaded and
 * vorta.vorta_session empty, and ends by exiting the library and emptying that table again. The
 * rows the host writes there are what dbSync turns into Database1's parameters. So the tests check
 * which names are taken, in what order, and which rows are deleted.
 */
#include "host/library.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "erpdb/role_password.h"
#include "framework/erro_form.h"
#include "host/data_module.h"
#include "orders/consulta_pedidos.h"
#include "platform/core/errors.h"
#include "platform/db/database_error.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_desktop.h"
#include "search/search_dialogs.h"
#include "tests/erpdb/demo_folder.h"
#include "tests/erpdb/session_rows.h"

namespace {

class LibraryTest : public ::testing::Test {
  protected:
    // Set once for the suite, before any SetUp loads the library, so every load reads the demo
    // folder's settings file.
    static void SetUpTestSuite() {
        setenv("CONSULTAPEDIDOS_SETTINGS",
               (erpdb_test::smallDemoFolder() / erpdb::settingsFileName).c_str(), 1);
    }

    void SetUp() override {
        host_.setDriverName("ORACLE");
        host_.setParams(db::ParamList(
            {"SERVER NAME=" + erpdb_test::smallDemoFolder().string(), "USER NAME=DEMO"}));
        host_.open();
        // As the ERP's client does on its own connection before it hands it over.
        run("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(1); END;");
        // With no session rows at the start, one test's leftovers cannot become the next test's
        // parameters.
        run("delete vorta.vorta_session");
        library::load();
    }

    void TearDown() override {
        // exit comes before the rows are cleared. Tests that already called exit rely on a second
        // exit being harmless.
        library::exit();
        run("delete vorta.vorta_session");
    }

    // The query is bound to the host's database name, so statements run on the host's connection
    // and not on Database1.
    void run(const std::string& sql) {
        db::Query q("LibraryTestHost");
        q.setSql(sql);
        q.execSql();
    }

    void writeRow(const std::string& name, const std::string& value, int order) {
        erpdb_test::writeSessionRow("LibraryTestHost", name, value, order);
    }

    std::vector<std::string> sessionNames() {
        return erpdb_test::sessionRowNames("LibraryTestHost");
    }

    // The library's own connection: dbSync gives it the host's handle and parameters.
    db::Database& database1() { return DataModule_Library->Database1; }
    int language() { return DataModule_Library->siLangDispatcher_Main.activeLanguage(); }

    db::Database host_{"LibraryTestHost"};
    ui::ScriptedDesktopScope desktop_;
};

TEST_F(LibraryTest, LoadCreatesTheSharedObjectsHiddenWithoutTouchingTheDatabase) {
    ASSERT_NE(F_PesquisaGlobal, nullptr);
    ASSERT_NE(F_PesquisaGlobal2, nullptr);
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_FALSE(database1().connected());
    EXPECT_EQ(database1().params().value("DEFAULT COMPANY"), "1");
}

TEST_F(LibraryTest, DBSyncTakesTheMarkedRowsInOrderAndConsumesThem) {
    // Rows are written out of order on purpose. The order numbers put SERVER NAME first, then
    // LANGUAGE, then the doubly marked name, then the lower-case language.
    writeRow("*BDE*LANGUAGE", "3", 2);
    writeRow("*BDE*SERVER NAME", erpdb_test::smallDemoFolder().string(), 1);
    writeRow("*BDE*A*BDE*B", "x", 3);
    writeRow("*BDE*language", "2", 4);
    writeRow("TAIL*BDE*", "kept", 5);
    library::dbSync(host_.handle());

    // Rows follow their order numbers, and every *BDE* in a taken name is removed, so A*BDE*B
    // gives AB. Only names that begin with the marker are taken, so TAIL*BDE* stays behind as the
    // single remaining row.
    EXPECT_EQ(database1().params().lines(),
              (std::vector<std::string>{"SERVER NAME=" + erpdb_test::smallDemoFolder().string(),
                                        "LANGUAGE=3", "AB=x", "language=2"}));
    // The language comes from the upper-case LANGUAGE row (3). The lower-case row with 2 becomes a
    // parameter but does not set the language.
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(sessionNames(), std::vector<std::string>{"TAIL*BDE*"});
    EXPECT_TRUE(database1().connected());
    // Database1 is connected on the host's own handle instead of opening a connection of its own.
    EXPECT_EQ(database1().handle(), host_.handle());
}

TEST_F(LibraryTest, ASecondDBSyncFindsNoRowsAndFallsBackToTheFirstLanguage) {
    writeRow("*BDE*LANGUAGE", "3", 1);
    library::dbSync(host_.handle());
    EXPECT_EQ(language(), 3);
    // The first dbSync deleted the row, so this one finds none. The parameters come out empty and
    // the language falls back to 1.
    library::dbSync(host_.handle());
    EXPECT_TRUE(database1().params().empty());
    EXPECT_EQ(language(), 1);
}

TEST_F(LibraryTest, LanguageThatIsNotAnIntegerCountsAsMissing) {
    // A word, an empty value and a number with a trailing letter (3x) all leave the language at 1,
    // the same as having no row.
    for (const char* value : {"abc", "", "3x"}) {
        writeRow("*BDE*LANGUAGE", value, 1);
        library::dbSync(host_.handle());
        EXPECT_EQ(language(), 1) << value;
    }
}

TEST_F(LibraryTest, ALanguageWithoutANameFailsAfterEveryOtherStep) {
    // 0 parses as an integer but names no language. The throw comes only after the parameters, the
    // handle and the row deletion were applied, and the checks below confirm all three.
    writeRow("*BDE*LANGUAGE", "0", 1);
    writeRow("*BDE*USER NAME", "DEMO", 2);
    EXPECT_THROW(library::dbSync(host_.handle()), core::Error);
    EXPECT_EQ(database1().params().value("USER NAME"), "DEMO");
    EXPECT_EQ(database1().handle(), host_.handle());
    EXPECT_TRUE(sessionNames().empty());
}

TEST_F(LibraryTest, AHandleOfAnotherSessionIsRefused) {
    // The handle comes from a separate engine session. dbSync must refuse it with the database
    // error's exact text.
    db::Session& other = db::Engine::instance().createSession();
    const db::Handle foreign = other.openConnection(
        "ORACLE", db::ParamList({"SERVER NAME=" + erpdb_test::smallDemoFolder().string()}));
    try {
        library::dbSync(foreign);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    db::Engine::instance().destroySession(other);
}

TEST_F(LibraryTest, SetEmpresaMakesTheCompanyCurrentForTheSession) {
    // Reads the company current on the Data_Base connection through the package function, as a
    // float.
    const auto currentCompany = [] {
        db::Query company("Data_Base");
        company.setSql("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
        company.open();
        return company.field(0).asFloat();
    };
    EXPECT_EQ(currentCompany(), 1);  // the connection's own step, from DEFAULT COMPANY
    // Each SetEmpresa call must be readable back at once, including the return to company 1.
    for (const double code : {2.0, 37.0, 1.0}) {
        DataModule_Library->SetEmpresa(code);
        EXPECT_EQ(currentCompany(), code);
    }
}

TEST_F(LibraryTest, ConnectStepsRunOnlyWhenDatabase1ConnectsByItself) {
    int connects = 0;
    // Wraps the existing afterConnect steps, counting each run while still running them.
    auto steps = database1().afterConnect;
    database1().afterConnect = [&](db::Database& d) {
        ++connects;
        steps(d);
    };
    // Database1 is not connected yet, so opening this query makes it connect by itself. That runs
    // the steps once, and they set company 1.
    db::Query company("Data_Base");
    company.setSql("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
    company.open();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(company.field(0).asInteger(), 1);
    company.close();

    // Once dbSync has given Database1 the host's handle, neither reopening the query nor a second
    // dbSync runs the steps again, so the count stays at 1.
    library::dbSync(host_.handle());
    company.open();
    library::dbSync(host_.handle());
    EXPECT_EQ(connects, 1);
}

TEST_F(LibraryTest, AModalScreenIsShownAndDestroyedWhenTheClocksAgree) {
    library::dbSync(host_.handle());
    std::vector<bool> shown;
    // The hook records whether the form shown modally is the order query screen and cancels it at
    // once, so showOrderQuery returns.
    ui::Application::instance().setOnModalShown([&](ui::Form& form) {
        shown.push_back(dynamic_cast<TF_ConsultaPedidos*>(&form) != nullptr);
        form.setModalResult(ui::ModalResult::Cancel);
    });
    library::showOrderQuery(true);
    // Cleared before the checks, so the hook and its reference to the local vector cannot be
    // reached by any later modal form.
    ui::Application::instance().setOnModalShown(nullptr);
    EXPECT_EQ(shown, std::vector<bool>{true});
    EXPECT_EQ(F_ConsultaPedidos, nullptr);
    EXPECT_TRUE(desktop_->messages.empty());
}

TEST_F(LibraryTest, ModelessScreensStayUntilLibExitWhichMayRunTwice) {
    library::dbSync(host_.handle());
    // Each modeless call creates a new screen and leaves the previous one open. F_ConsultaPedidos
    // points at the newest.
    library::showOrderQuery(false);
    TF_ConsultaPedidos* first = F_ConsultaPedidos;
    library::showOrderQuery(false);
    ASSERT_NE(F_ConsultaPedidos, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(F_ConsultaPedidos->isVisible());
    // With WA_QuitOnClose off, closing this screen does not end the host application's event loop.
    EXPECT_FALSE(F_ConsultaPedidos->testAttribute(Qt::WA_QuitOnClose));

    // exit destroys the screens and the shared objects and removes the application's exception
    // handler. A second exit must not fail, yet dbSync afterwards throws core::Error.
    library::exit();
    EXPECT_EQ(F_ConsultaPedidos, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_FALSE(ui::Application::instance().hasExceptionHandler());
    library::exit();
    EXPECT_THROW(library::dbSync(host_.handle()), core::Error);
}

TEST(ClockCheckTest, AllowsAnEighthOfADayEitherWay) {
    // Times are in days, so 0.125 is three hours and kMinute is one minute. A difference of
    // exactly 0.125 either way agrees; one minute beyond it does not.
    constexpr double kMinute = 1.0 / 1440;
    struct Case {
        double serverMinusLocal;
        bool agree;
    };
    for (const Case& c : {Case{0, true}, Case{0.125, true}, Case{-0.125, true},
                          Case{0.125 + kMinute, false}, Case{-0.125 - kMinute, false}}) {
        const double local = 46371.5;
        EXPECT_EQ(library::clocksAgree(local + c.serverMinusLocal, local), c.agree)
            << c.serverMinusLocal;
    }
}

}  // namespace
