/*
 * Tests Form's modal and modeless life cycle. showModal runs until a modal result is set or the
 * form is closed, and closeQuery may veto a close. The closing hook's CloseAction decides whether
 * a closed form is hidden, kept open or released for deferred deletion. showModal blocks the test,
 * so modal tests act from inside the loop through app().setOnModalShown. Further tests cover
 * screen placement, border styles and icons, tab-order moves, and the hourglass cursor's removal
 * on failure.
 */
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/core/errors.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/guard.h"
#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

// A form with an OK button and three edits, counting its hooks.
class DialogForm : public Form {
  public:
    // OK takes no focus, so the tab order holds only the three edits; clicking it sets
    // ModalResult::Ok.
    DialogForm() {
        auto* layout = new QVBoxLayout(this);
        for (auto*& edit : edits) {
            edit = new QLineEdit;
            layout->addWidget(edit);
        }
        ok = new QPushButton(QStringLiteral("&OK"));
        ok->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(ok);
        ui::connect(ok, &QPushButton::clicked, this, [this] { setModalResult(ModalResult::Ok); });
    }

    QLineEdit* edits[3];
    QPushButton* ok;
    int shownCount = 0;
    int closeQueries = 0;
    bool allowClose = true;
    // What closing hands back. Hide is the default, and tests switch it to Free or None.
    CloseAction action = CloseAction::Hide;
    // When not None, shown sets this result straight away, ending the modal display before the
    // modal-shown callback can run.
    ModalResult resultOnShow = ModalResult::None;

  protected:
    void shown() override {
        ++shownCount;
        if (resultOnShow != ModalResult::None) {
            setModalResult(resultOnShow);
        }
    }
    // Counts each close attempt, whether or not it is allowed.
    bool closeQuery() override {
        ++closeQueries;
        return allowClose;
    }
    void closing(CloseAction& closeAction) override { closeAction = action; }
};

using FormTest = UiTest;

TEST_F(FormTest, ShowModalReturnsTheResultThatEndedIt) {
    auto form = makeForm<DialogForm>();
    // Called once the form is up inside its modal loop; the click sets Ok, which ends showModal.
    app().setOnModalShown([&](Form& shown) {
        EXPECT_EQ(&shown, form.get());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->inModalLoop());
        form->ok->click();
    });
    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    // The numeric value of Ok is fixed at 1.
    EXPECT_EQ(static_cast<int>(ModalResult::Ok), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->inModalLoop());
    EXPECT_EQ(form->shownCount, 1);
}

TEST_F(FormTest, ClosingAModalFormByItsFrameGivesCancel) {
    auto form = makeForm<DialogForm>();
    // Closing by the frame asks closeQuery once and, with no result set, yields Cancel, whose
    // value is fixed at 2.
    app().setOnModalShown([&](Form&) { form->close(); });
    EXPECT_EQ(form->showModal(), ModalResult::Cancel);
    EXPECT_EQ(static_cast<int>(ModalResult::Cancel), 2);
    EXPECT_EQ(form->closeQueries, 1);
}

TEST_F(FormTest, CloseQueryCanKeepAModalFormOpen) {
    auto form = makeForm<DialogForm>();
    form->allowClose = false;
    app().setOnModalShown([&](Form&) {
        form->ok->click();
        // Handles the events posted to the form, so the refused close is fully processed before
        // the checks.
        QCoreApplication::sendPostedEvents(form.get());
        EXPECT_TRUE(form->isVisible());
        // The vetoed close leaves no result set.
        EXPECT_EQ(form->modalResult(), ModalResult::None);
        form->allowClose = true;
        form->ok->click();
    });
    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    // One refused and one allowed close query.
    EXPECT_EQ(form->closeQueries, 2);
}

TEST_F(FormTest, AResultSetWhileShowingEndsTheModalDisplayAtOnce) {
    auto form = makeForm<DialogForm>();
    form->resultOnShow = ModalResult::Yes;
    bool observed = false;
    app().setOnModalShown([&](Form&) { observed = true; });
    EXPECT_EQ(form->showModal(), ModalResult::Yes);
    // Handling the posted events confirms that no call to the callback was waiting either.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(observed);
}

TEST_F(FormTest, AVisibleFormCannotBeShownModally) {
    auto form = makeForm<DialogForm>();
    form->show();
    // showModal refuses a form that is already visible and throws core::Error.
    EXPECT_THROW(form->showModal(), core::Error);
}

TEST_F(FormTest, AModalFormClosedWithFreeIsReleased) {
    auto* form = app().createForm<DialogForm>();
    form->action = CloseAction::Free;
    QPointer<QWidget> watch(form);
    app().setOnModalShown([&](Form&) { form->ok->click(); });
    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    // Free releases the form, so its deletion waits for the deferred deletes.
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(FormTest, ClosingAModelessFormHidesIt) {
    auto form = makeForm<DialogForm>();
    showActive(form.get());
    // close returns true when the form may close; with the default Hide it is only hidden.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closeQueries, 1);
}

TEST_F(FormTest, CloseQueryCanKeepAModelessFormOpen) {
    auto form = makeForm<DialogForm>();
    form->allowClose = false;
    showActive(form.get());
    // A vetoed close returns false and the form stays up.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, AModelessFormClosedWithFreeIsReleased) {
    auto* form = app().createForm<DialogForm>();
    form->action = CloseAction::Free;
    QPointer<QWidget> watch(form);
    showActive(form);
    form->close();
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(FormTest, CloseActionNoneKeepsTheFormOpen) {
    auto form = makeForm<DialogForm>();
    form->action = CloseAction::None;
    showActive(form.get());
    // None ignores the close altogether.
    form->close();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormTest, ShownRunsEachTimeTheFormIsShown) {
    auto form = makeForm<DialogForm>();
    form->show();
    form->hide();
    form->show();
    // shown runs on every show, not only the first.
    EXPECT_EQ(form->shownCount, 2);
}

TEST_F(FormTest, AScreenCentredFormIsCentredWhenShown) {
    auto form = makeForm<DialogForm>();
    form->setPosition(FormPosition::ScreenCenter);
    // The client size is set before show so that centring uses the final frame; a Manhattan
    // distance of up to 2 pixels is allowed for rounding.
    form->setClientSize(300, 200);
    form->show();
    const QPoint centre = form->screen()->availableGeometry().center();
    EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(FormTest, ASingleBorderFixesTheSize) {
    auto form = makeForm<DialogForm>();
    // Single pins the minimum and maximum size to the client size, Sizeable lowers the minimum
    // back to zero, and None removes the frame.
    form->setBorderStyle(BorderStyle::Single);
    form->setClientSize(398, 210);
    EXPECT_EQ(form->minimumSize(), QSize(398, 210));
    EXPECT_EQ(form->maximumSize(), QSize(398, 210));
    form->setBorderStyle(BorderStyle::Sizeable);
    EXPECT_EQ(form->minimumSize(), QSize(0, 0));
    form->setBorderStyle(BorderStyle::None);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(FormTest, BorderIconsChooseTheFrameButtons) {
    auto form = makeForm<DialogForm>();
    // SystemMenu brings the close button and Minimize its own button; Maximize is not asked for,
    // so no maximize button appears.
    form->setBorderIcons(BorderIcon::SystemMenu | BorderIcon::Minimize);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(FormTest, SelectNextMovesInTabOrderAndWraps) {
    auto form = makeForm<DialogForm>();
    showActive(form.get());
    // From the last edit, selectNext wraps to the first; false moves backward instead.
    form->edits[2]->setFocus();
    form->selectNext();
    EXPECT_TRUE(form->edits[0]->hasFocus());
    form->selectNext();
    EXPECT_TRUE(form->edits[1]->hasFocus());
    EXPECT_EQ(form->activeControl(), form->edits[1]);
    form->selectNext(false);
    EXPECT_TRUE(form->edits[0]->hasFocus());
}

TEST_F(FormTest, SelectNextWithoutAnActiveControlGoesToTheFirst) {
    auto form = makeForm<DialogForm>();
    showActive(form.get());
    form->edits[1]->setFocus();
    // clearFocus leaves the form with no active control, so selectNext starts from the first
    // control in tab order.
    form->edits[1]->clearFocus();
    EXPECT_EQ(form->activeControl(), nullptr);
    form->selectNext();
    EXPECT_TRUE(form->edits[0]->hasFocus());
}

TEST_F(FormTest, TheHourglassGoesAwayAlsoOnFailure) {
    try {
        // HourglassCursor sets a wait override cursor for its lifetime; the throw leaves the
        // scope, and the destructor must remove the override.
        HourglassCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw core::Error("failed");
    } catch (const core::Error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace ui::testing
