#include "framework/single_form5.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/guard.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/popup_menu.h"
#include "tests/platform/ui/ui_test_support.h"

namespace {

using ui::testing::showActive;

// Counts the keys a control receives.
class KeyCounter : public QObject {
  public:
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            ++keys;
        }
        return false;
    }
};

// A screen as the library's screens are built: fields, a memo and a grid under the toolbar.
class Screen : public TF_Single_Form5 {
  public:
    Screen() {
        setWindowTitle(QStringLiteral("Tela"));
        for (auto*& field : fields) {
            field = new QLineEdit;
            body()->addWidget(field);
        }
        memo = new QPlainTextEdit;
        body()->addWidget(memo);
        grid = new QTableView;
        auto* model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        body()->addWidget(grid);
    }

    QLineEdit* fields[3];
    QPlainTextEdit* memo;
    QTableView* grid;
    int shows = 0;
    int destroys = 0;
    int* destroyCounter = nullptr;

    void FormShow(QObject* sender) override {
        TF_Single_Form5::FormShow(sender);
        ++shows;
    }
    void FormDestroy(QObject* sender) override {
        TF_Single_Form5::FormDestroy(sender);
        if (destroyCounter) {
            ++*destroyCounter;
        }
    }
};

class SingleForm5Test : public ui::testing::UiTest {
  protected:
    SingleForm5Test() : screen(ui::makeForm<Screen>()) {}
    void SetUp() override { showActive(screen.get()); }

    void enter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }

    ui::FormPtr<Screen> screen;
};

TEST(GlobalForm5, IsTheFrameWithoutBehaviour) {
    ui::Application::instance();
    TF_Global_Form5 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.size(), QSize(398, 210));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());  // single, fixed border
    EXPECT_EQ(form.position(), ui::FormPosition::ScreenCenter);
    EXPECT_FALSE(form.keyPreview());
    EXPECT_EQ(ui::popupMenu(&form), nullptr);
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form.font().pixelSize(), 11);

    EXPECT_EQ(form.Panel_ToolBar->height(), 37);
    EXPECT_EQ(form.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.Panel_TopToolBar->geometry(), QRect(0, 0, 398, 5));
    EXPECT_EQ(form.ToolBar1->geometry(), QRect(0, 5, 398, 30));
    EXPECT_EQ(form.Bevel_Panel->geometry(), QRect(0, 34, 398, 3));
    EXPECT_EQ(form.Panel_Separator_1->size(), QSize(1, 26));
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(form.B_Sair->size(), QSize(65, 26));
    EXPECT_TRUE(form.B_Sair->autoRaise());
    EXPECT_TRUE(form.B_Sair->font().bold());
    EXPECT_EQ(form.B_Sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    const QList<QAction*> actions = form.ToolBar1->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(form.ToolBar1->widgetForAction(actions[0]), form.Panel_Separator_1);
    EXPECT_EQ(form.ToolBar1->widgetForAction(actions[1]), form.B_Sair);
}

// The strip along the top is painted white, right of the buttons as above them.
TEST(GlobalForm5, TheToolbarStripIsPaintedWhite) {
    ui::Application::instance();
    TF_Global_Form5 form;
    form.show();
    const QImage strip = form.Panel_ToolBar->grab().toImage();
    const int pastButtons = form.B_Sair->geometry().right() + 40;
    for (const QPoint at : {QPoint(pastButtons, 2), QPoint(pastButtons, 12),
                            QPoint(pastButtons, 28), QPoint(strip.width() - 5, 20)}) {
        EXPECT_EQ(strip.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    }
}

TEST_F(SingleForm5Test, AddsKeyPreviewTheEscMenuAndASizeableFrame) {
    EXPECT_TRUE(screen->keyPreview());
    EXPECT_EQ(ui::popupMenu(screen.get()), screen->PopupMenu3);
    EXPECT_EQ(screen->Sair1->objectName(), QStringLiteral("Sair1"));
    EXPECT_TRUE(screen->Sair1->text().startsWith(QStringLiteral("&Sair")));
    EXPECT_EQ(ui::PopupMenu::shortcutOf(screen->Sair1), QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(screen->borderStyle(), ui::BorderStyle::Sizeable);
    EXPECT_EQ(screen->borderIcons(), ui::BorderIcon::SystemMenu | ui::BorderIcon::Minimize);
    EXPECT_EQ(screen->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(screen->shows, 1);
}

TEST_F(SingleForm5Test, EnterMovesToTheNextFieldWhichNeverSeesIt) {
    int returns = 0;
    QObject::connect(screen->fields[0], &QLineEdit::returnPressed, [&] { ++returns; });
    screen->fields[0]->setFocus();
    enter(screen->fields[0]);
    EXPECT_TRUE(screen->fields[1]->hasFocus());
    EXPECT_EQ(returns, 0);
}

TEST_F(SingleForm5Test, EnterInTheLastFieldWrapsToTheFirst) {
    screen->grid->setFocusPolicy(Qt::NoFocus);
    screen->memo->setFocusPolicy(Qt::NoFocus);
    screen->fields[2]->setFocus();
    enter(screen->fields[2]);
    EXPECT_TRUE(screen->fields[0]->hasFocus());
}

TEST_F(SingleForm5Test, EnterWithNoFocusedControlGoesToTheFirst) {
    screen->fields[1]->setFocus();
    screen->fields[1]->clearFocus();
    ASSERT_EQ(screen->activeControl(), nullptr);
    enter(screen.get());
    EXPECT_TRUE(screen->fields[0]->hasFocus());
}

TEST_F(SingleForm5Test, OtherKeysPassUnchanged) {
    screen->fields[0]->setFocus();
    QTest::keyClicks(screen->fields[0], QStringLiteral("abc"));
    EXPECT_EQ(screen->fields[0]->text(), QStringLiteral("abc"));
    EXPECT_TRUE(screen->fields[0]->hasFocus());
}

TEST_F(SingleForm5Test, EnterInAMemoMakesANewLine) {
    screen->memo->setFocus();
    QTest::keyClicks(screen->memo, QStringLiteral("a"));
    enter(screen->memo);
    QTest::keyClicks(screen->memo, QStringLiteral("b"));
    EXPECT_EQ(screen->memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_TRUE(screen->memo->hasFocus());
}

TEST_F(SingleForm5Test, EnterIsLeftToAControlThatHandlesItItself) {
    ui::setWantsReturn(screen->fields[1]);
    KeyCounter counter;
    screen->fields[1]->installEventFilter(&counter);
    screen->fields[1]->setFocus();
    enter(screen->fields[1]);
    EXPECT_TRUE(screen->fields[1]->hasFocus());
    EXPECT_EQ(counter.keys, 1);
}

TEST_F(SingleForm5Test, EnterInATableGridMovesItsColumnAndTheGridStillGetsIt) {
    KeyCounter counter;
    screen->grid->installEventFilter(&counter);
    QAbstractItemModel* model = screen->grid->model();
    screen->grid->setFocus();
    screen->grid->setCurrentIndex(model->index(1, 0));
    enter(screen->grid);
    EXPECT_EQ(screen->grid->currentIndex().column(), 1);
    screen->grid->setCurrentIndex(model->index(1, 2));
    enter(screen->grid);
    EXPECT_EQ(screen->grid->currentIndex().column(), 0);
    EXPECT_EQ(screen->grid->currentIndex().row(), 1);
    EXPECT_TRUE(screen->grid->hasFocus());
    EXPECT_EQ(counter.keys, 2);
}

TEST_F(SingleForm5Test, EscClosesAModalScreenWithCancel) {
    screen->hide();
    app().setOnModalShown([&](ui::Form&) {
        screen->fields[1]->setFocus();
        QTest::keyClick(screen->fields[1], Qt::Key_Escape);
    });
    EXPECT_EQ(screen->showModal(), ui::ModalResult::Cancel);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SingleForm5Test, EscHidesAModelessScreen) {
    screen->fields[0]->setFocus();
    QTest::keyClick(screen->fields[0], Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SingleForm5Test, TheCloseButtonClosesAModalScreenWithCancel) {
    screen->hide();
    app().setOnModalShown([&](ui::Form&) { QTest::mouseClick(screen->B_Sair, Qt::LeftButton); });
    EXPECT_EQ(screen->showModal(), ui::ModalResult::Cancel);
}

TEST_F(SingleForm5Test, EscDoesWhatTheCloseButtonDoesIncludingADescendantsHandler) {
    int extra = 0;
    ui::connect(screen->B_Sair, &QToolButton::clicked, screen.get(), [&] { ++extra; });
    screen->fields[0]->setFocus();
    QTest::keyClick(screen->fields[0], Qt::Key_Escape);
    EXPECT_EQ(extra, 1);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(SingleForm5Test, FormCreateHandlesThePendingEvents) {
    bool handled = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { handled = true; }, Qt::QueuedConnection);
    auto another = ui::makeForm<Screen>();
    EXPECT_TRUE(handled);
}

TEST_F(SingleForm5Test, FormDestroyRunsWhenAReleasedScreenGoes) {
    int destroyed = 0;
    auto* owned = app().createForm<Screen>();
    owned->destroyCounter = &destroyed;
    QPointer<QWidget> watch(owned);
    app().release(owned);
    ui::testing::flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
