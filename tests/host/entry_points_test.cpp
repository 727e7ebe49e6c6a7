// The library driven through dlopen and its three entry points, as the ERP's client does.
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tests/host/host_fixture.h"
#include "tests/host/screen_driver.h"

namespace host_test {
namespace {

using EntryPointsTest = HostFixture;

QString companyShown(QWidget& screen) {
    return control<QComboBox>(screen, "ComboEmpresa").currentText();
}

TEST_F(EntryPointsTest, TwoDBSyncsConsumeTheSessionRowsOnceAndTheScreenStillOpens) {
    connect();
    writeSessionRow("TAIL*BDE*", "kept", 9);
    load();
    dbSync();
    EXPECT_EQ(sessionRowNames(), std::vector<std::string>{"TAIL*BDE*"});
    dbSync();
    EXPECT_EQ(sessionRowNames(), std::vector<std::string>{"TAIL*BDE*"});
    showModeless();
    EXPECT_TRUE(companyShown(shownScreen()).contains("( 01)"));
}

TEST_F(EntryPointsTest, EveryMarkerInANameIsRemoved) {
    // A language number without a name fails DBSync, so the doubly marked row must have
    // become LANGUAGE for the first call to fail and the second to pass.
    connect();
    load();
    runOnHost("delete vorta.vorta_session where name = '*BDE*LANGUAGE'");
    writeSessionRow("*BDE*LANG*BDE*UAGE", "9", 10);
    EXPECT_THROW(dbSync(), std::exception);
    writeSessionRow("*BDE*LANG*BDE*UAGE", "3", 10);
    EXPECT_NO_THROW(dbSync());
    EXPECT_TRUE(sessionRowNames().empty());
}

TEST_F(EntryPointsTest, TheConnectStepsRunWhenShownBeforeDBSyncAndNeverOnTheHostsConnection) {
    load();
    // Before any DBSync the library connects by itself, with the settings' company (1).
    showModeless();
    EXPECT_TRUE(companyShown(shownScreen()).contains("( 01)"));
    shownScreen().close();

    HostOptions options;
    options.company = 2;
    connect(options);
    runOnHost("update vorta.vorta_session set c_value = '3' where name = '*BDE*DEFAULT COMPANY'");
    dbSync();
    showModeless();
    // The host's session company stands: the library's connect steps did not run on it.
    EXPECT_EQ(textOnHost("select VORTA.PKG_VORTA.Get_Empresa from dual"), "2");
    const std::vector<QWidget*> screens = shownScreens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(companyShown(*screens.front()).contains("( 02)"));
}

struct ClockCase {
    double serverAheadSeconds;
    bool shown;
};

class ClockTest : public HostFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, AModalScreenNeedsClocksWithinAnEighthOfADay) {
    setServerClockAhead(GetParam().serverAheadSeconds);
    connect();
    load();
    dbSync();
    bool screenShown = false;
    QString message;
    auto screenAnswered = whenShown([](QWidget* w) { return isTitled(w, kScreenTitle); },
                                    [&](QWidget* screen) {
                                        screenShown = true;
                                        screen->close();
                                    });
    auto messageAnswered = acknowledgeNextMessage(message);
    showModal();
    EXPECT_EQ(screenShown, GetParam().shown);
    if (GetParam().shown) {
        EXPECT_FALSE(messageAnswered->answered) << message.toStdString();
    } else {
        EXPECT_EQ(message, "Data/hora do servidor é muito diferente do computador local.");
    }
    // The pollers of the window that did not show are not left behind.
    processEventsFor(50);
    (void)screenAnswered;
}

// SYSDATE keeps whole seconds while the workstation's clock does not, so the lower limit is
// checked a few seconds inside it.
INSTANTIATE_TEST_SUITE_P(Limits, ClockTest,
                         ::testing::Values(ClockCase{0, true}, ClockCase{10800, true},
                                           ClockCase{10860, false}, ClockCase{-10795, true},
                                           ClockCase{-10860, false}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) {
                             const double seconds = info.param.serverAheadSeconds;
                             return std::string(seconds < 0 ? "behind_" : "ahead_") +
                                    std::to_string(static_cast<int>(std::abs(seconds)));
                         });

TEST_F(EntryPointsTest, ModelessScreensStayApartAndClosingThemKeepsTheHostRunning) {
    connect();
    load();
    dbSync();
    showModeless();
    showModeless();
    const std::vector<QWidget*> screens = shownScreens();
    ASSERT_EQ(screens.size(), 2u);

    QTimer::singleShot(0, [&] {
        for (QWidget* screen : screens) {
            screen->close();
        }
    });
    EXPECT_TRUE(eventLoopOutlives([] { return shownScreens().empty(); }));
    EXPECT_TRUE(shownScreens().empty());
}

// The first argument of Ex_F_ConsultaPedidos means nothing: whatever a host passes there, the
// screen comes up as always and the database is left as it was.
TEST_F(EntryPointsTest, TheUnusedArgumentOfTheScreenEntryPointChangesNothing) {
    connect();
    load();
    dbSync();
    const std::string entries = "select count(*) from vorta_fis.lancamento_contabil";
    const std::string before = textOnHost(entries);
    for (std::int32_t unused : {1, -1, 0x7fffffff}) {
        library_->Ex_F_ConsultaPedidos(unused, 0);
        processEventsFor(100);
        const std::vector<QWidget*> windows = shownScreens();
        ASSERT_EQ(windows.size(), 1u) << unused;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(window->isVisible() && window != windows.front())
                << unused << ": " << window->objectName().toStdString();
        }
        windows.front()->close();
        processEventsFor(10);
    }
    EXPECT_EQ(textOnHost(entries), before);
}

TEST_F(EntryPointsTest, LibExitReleasesEverythingAndMayRunTwice) {
    connect();
    load();
    dbSync();
    showModeless();
    showModeless();
    library_->LibExit();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    library_->LibExit();
    EXPECT_THROW(dbSync(), std::exception);
    library_.reset();

    // Loaded again, the library starts afresh.
    load();
    writeSessionRow("*BDE*DEFAULT COMPANY", "1", 1);
    dbSync();
    showModeless();
    EXPECT_EQ(shownScreens().size(), 1u);
}

}  // namespace
}  // namespace host_test
