/*
 * Tests how Application owns what it creates. createForm returns a form that is hidden, has run
 * its created hook and is owned by the app, and the first one made becomes the main form. destroy,
 * release and destroyReleased each end an owned form and run its destroying hook once. ProbeForm
 * counts those hooks through a caller's counter and can throw from created, while PlainComponent
 * flags its own destruction. QPointer watches tell a deleted widget apart from one the app has
 * merely forgotten.
 */
#include <QLineEdit>
#include <QPointer>
#include <stdexcept>

#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

// A form that tells when its hooks run.
class ProbeForm : public Form {
  public:
    // destroyed may be null, and destroying then counts nothing; failCreate makes created throw
    // after it has counted the call.
    explicit ProbeForm(int* destroyed = nullptr, bool failCreate = false)
        : destroyed_(destroyed), failCreate_(failCreate) {}
    // Raised by each run of created, so a form made once reads 1.
    int createdCount = 0;

  protected:
    void created() override {
        ++createdCount;
        if (failCreate_) {
            throw std::runtime_error("creation failed");
        }
    }
    void destroying() override {
        if (destroyed_) {
            ++*destroyed_;
        }
    }

  private:
    // The caller's counter, not owned; it must outlive the form because destroying writes through
    // it.
    int* destroyed_;
    bool failCreate_;
};

// A type with no Qt base; its destructor sets *gone_, so gone_ must point at a flag that outlives
// the component.
struct PlainComponent {
    explicit PlainComponent(bool* gone) : gone_(gone) {}
    ~PlainComponent() { *gone_ = true; }
    bool* gone_;
};

using ApplicationTest = UiTest;

// Application::instance must make a full QApplication, not only a QCoreApplication, and must turn
// off quitting on the last closed window so that closing forms does not end the event loop.
TEST_F(ApplicationTest, CreatesAQApplicationWhenNoneExistsAndKeepsIt) {
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(&Application::instance(), &app());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

// Only first is checked for visibility and its hook count; both forms are destroyed at the end
// because the app still owns them.
TEST_F(ApplicationTest, CreateFormMakesItHiddenOwnedAndTheFirstOneTheMainForm) {
    auto* first = app().createForm<ProbeForm>();
    auto* second = app().createForm<ProbeForm>();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->createdCount, 1);
    EXPECT_TRUE(app().owns(first));
    EXPECT_TRUE(app().owns(second));
    EXPECT_EQ(app().mainForm(), first);
    app().destroy(first);
    app().destroy(second);
}

TEST_F(ApplicationTest, DestroyRunsTheDestroyingHookAndForgetsTheForm) {
    int destroyed = 0;
    auto* form = app().createForm<ProbeForm>(&destroyed);
    // QPointer clears itself when the widget is deleted, so it shows real deletion rather than
    // mere forgetting.
    QPointer<QWidget> watch(form);
    app().destroy(form);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(app().owns(form));
    // With its only form gone, the app has no main form left.
    EXPECT_EQ(app().mainForm(), nullptr);
    app().destroy(form);  // no longer owned: nothing happens
}

// release hides the form at once but defers deletion to the event loop; flushDeferredDeletes runs
// that deletion, after which the hook has run once and ownership is gone.
TEST_F(ApplicationTest, ReleaseHidesAndDestroysOnceThePendingEventsAreHandled) {
    int destroyed = 0;
    auto* form = app().createForm<ProbeForm>(&destroyed);
    showActive(form);
    QPointer<QWidget> watch(form);
    app().release(form);
    EXPECT_FALSE(watch.isNull());
    EXPECT_FALSE(form->isVisible());
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(app().owns(form));
}

// destroyReleased deletes the released form at once and leaves the kept one alone; the count is 1
// because only released has gone.
TEST_F(ApplicationTest, ReleasedFormsNotYetDestroyedCanBeDestroyedAtOnce) {
    int destroyed = 0;
    auto* kept = app().createForm<ProbeForm>(&destroyed);
    auto* released = app().createForm<ProbeForm>(&destroyed);
    QPointer<QWidget> watch(released);
    app().release(released);
    app().destroyReleased();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(destroyed, 1);
    // The deferred destruction that was queued finds nothing left to do.
    flushDeferredDeletes();
    // The count stays at 1, so the hook never runs twice for the same form.
    EXPECT_EQ(destroyed, 1);
    app().destroy(kept);
}

// When created throws, createForm must destroy the half-made form, running its destroying hook
// once, and let the exception through with no main form left behind.
TEST_F(ApplicationTest, AFailedCreationLeavesNothingOwned) {
    int destroyed = 0;
    EXPECT_THROW(app().createForm<ProbeForm>(&destroyed, true), std::runtime_error);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(app().mainForm(), nullptr);
}

TEST_F(ApplicationTest, OwnsOtherComponentsUntilDestroyed) {
    bool gone = false;
    auto* component = app().createComponent<PlainComponent>(&gone);
    EXPECT_TRUE(app().owns(component));
    app().destroy(component);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(app().owns(component));
}

// Deleting a QObject component directly must drop it from the app's records, so owns reports false
// for the stale pointer.
TEST_F(ApplicationTest, ForgetsAComponentDeletedElsewhere) {
    auto* object = app().createComponent<QObject>();
    EXPECT_TRUE(app().owns(object));
    delete object;
    EXPECT_FALSE(app().owns(object));
}

// A queued call posted to a local object does not run until processMessages handles the pending
// events.
TEST_F(ApplicationTest, ProcessMessagesHandlesThePendingEvents) {
    QObject context;
    bool ran = false;
    QMetaObject::invokeMethod(
        &context, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    app().processMessages();
    EXPECT_TRUE(ran);
}

// makeForm gives ownership to the caller through FormPtr. The created hook runs, the app does not
// own the form, and leaving the scope destroys it with the destroying hook.
TEST_F(ApplicationTest, MakeFormGivesTheCallerAFormThatRunsItsHooks) {
    int destroyed = 0;
    {
        FormPtr<ProbeForm> form = makeForm<ProbeForm>(&destroyed);
        EXPECT_EQ(form->createdCount, 1);
        EXPECT_FALSE(app().owns(form.get()));
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace ui::testing
