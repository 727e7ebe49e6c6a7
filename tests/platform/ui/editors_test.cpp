/*
 * Tests the platform's editor widgets in real, active windows, driven by QTest keys and clicks
 * sent to whatever widget holds the focus. Dates are typed into a masked dd/MM/yyyy field, moved
 * through by Tab, settled back to their value when left half typed, and chosen from a calendar
 * popup. Radio groups carry a value per item, lay items out in columns and report when the focus
 * leaves. A fitted combo must grow past its design width whenever an item would be cut, judged by
 * paintsChosenItemWhole. A lookup combo fills itself from a LookupSource and chooses rows by key.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/format_settings.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/fitted_combo_box.h"
#include "platform/ui/lookup_combo.h"
#include "platform/ui/radio_group.h"
#include "tests/platform/ui/combo_painting.h"
#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

using EditorsTest = UiTest;

// 0.75 adds a time of day to the date's day count; setValue drops the time, so the value equals
// the bare date and the text shows only the date.
TEST_F(EditorsTest, DateEditHoldsADateWithoutTime) {
    DateEdit edit;
    EXPECT_EQ(edit.displayFormat(), QStringLiteral("dd/MM/yyyy"));
    core::DateTime withTime(core::DateTime::fromDate(2024, 3, 15).days() + 0.75);
    edit.setValue(withTime);
    EXPECT_EQ(edit.value(), core::DateTime::fromDate(2024, 3, 15));
    EXPECT_EQ(edit.text(), QStringLiteral("15/03/2024"));
}

// Two dates between two other fields, as on a filter panel.
class DateEntryTest : public UiTest {
  protected:
    // The window owns all four fields through the layout. before takes the focus last, so each
    // test's first Tab lands on the first date.
    DateEntryTest() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{before, first, second, after}) {
            layout->addWidget(w);
        }
        first->setValue(core::DateTime::fromDate(2024, 1, 1));
        second->setValue(core::DateTime::fromDate(2024, 2, 29));
        showActive(&window);
        before->setFocus();
    }
    // The control the focus is in, as a user names it: the date, not the date's parts.
    QWidget* focused() {
        // A DateEdit's focus goes to a child editor, so a focus widget inside either date is
        // reported as the date itself.
        QWidget* w = QApplication::focusWidget();
        for (QWidget* date : {static_cast<QWidget*>(first), static_cast<QWidget*>(second)}) {
            if (w && date->isAncestorOf(w)) {
                return date;
            }
        }
        return w;
    }
    // Keys go to whichever widget holds the focus, so Tab moves on as it would for a user.
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void type(const char* keys) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys));
    }

    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    DateEdit* first = new DateEdit(&window);
    DateEdit* second = new DateEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
};

TEST_F(DateEntryTest, EachDateIsOneTabStopAndTypedDigitsFillItsMask) {
    tab();
    ASSERT_EQ(focused(), first);
    // Digits alone fill the day, month and year; the mask supplies the slashes.
    type("01102026");
    EXPECT_EQ(first->text(), QStringLiteral("01/10/2026"));
    EXPECT_EQ(first->value(), core::DateTime::fromDate(2026, 10, 1));
    tab();
    ASSERT_EQ(focused(), second);
    type("3112");  // typed over the day and month, the year still stands
    EXPECT_EQ(second->text(), QStringLiteral("31/12/2024"));
    // Typing on over the year replaces it, and the value follows the whole text.
    type("2025");
    EXPECT_EQ(second->value(), core::DateTime::fromDate(2025, 12, 31));
    tab();
    EXPECT_EQ(focused(), after);
}

// 31/02/2026 does not exist, so the value keeps its earlier 01/01/2024; on Tab the text goes back
// to that value and the focus still moves on.
TEST_F(DateEntryTest, ADateThatDoesNotExistGivesWayToTheValueWhenLeft) {
    tab();
    type("31022026");
    EXPECT_EQ(first->value(), core::DateTime::fromDate(2024, 1, 1));
    tab();
    EXPECT_EQ(first->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(focused(), second);
}

// One way of leaving a date half typed: a label for the trace, the keys pressed in the editor, and
// the text it should show before it is left.
struct HalfTypedCase {
    const char* edit;
    std::function<void(QLineEdit&)> keys;
    const char* shown;  // what the editor paints before it is left
};

// Whatever is left of a date in the editor, the date painted once the field is left (by Tab),
// or settled for a reader that takes no focus, is the value read.
TEST_F(DateEntryTest, AHalfTypedDateGivesWayToTheValueWhenLeftOrSettled) {
    // Each edit blanks part of the mask, with underscores marking the empty places. Home then
    // Delete clears the day's first digit, End then Backspace clears the year's last digit, and
    // select-all then Delete clears every digit.
    const std::vector<HalfTypedCase> edits = {
        {"Home, Delete",
         [](QLineEdit& e) {
             QTest::keyClick(&e, Qt::Key_Home);
             QTest::keyClick(&e, Qt::Key_Delete);
         },
         "_1/01/2024"},
        {"End, Backspace",
         [](QLineEdit& e) {
             QTest::keyClick(&e, Qt::Key_End);
             QTest::keyClick(&e, Qt::Key_Backspace);
         },
         "01/01/202_"},
        {"the whole date selected, Delete",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClick(&e, Qt::Key_Delete);
         },
         "__/__/____"},
    };
    // Each edit is finished in two ways: by tabbing out, or by settle, which restores the text
    // without moving the focus.
    const std::pair<const char*, std::function<void()>> finishes[] = {
        {"Tab", [&] { tab(); }}, {"settled", [&] { first->settle(); }}};
    for (const auto& [finish, finishIt] : finishes) {
        for (const HalfTypedCase& c : edits) {
            SCOPED_TRACE(std::string(c.edit) + ", " + finish);
            // The focus is reset before each case so that Tab enters first anew, wherever the
            // previous case left it.
            before->setFocus();
            tab();
            ASSERT_EQ(focused(), first);
            c.keys(first->editor());
            ASSERT_EQ(first->editor().displayText().toStdString(), c.shown);
            finishIt();
            EXPECT_EQ(first->editor().displayText().toStdString(), "01/01/2024");
            EXPECT_EQ(first->value(), core::DateTime::fromDate(2024, 1, 1));
        }
    }
    // The last pass finishes by settle, so the focus is still on first.
    EXPECT_EQ(focused(), first);  // settling leaves the focus where it is
}

TEST_F(DateEntryTest, TheCalendarChoosesADate) {
    tab();
    // The drop-down button is taken as the date's first QToolButton child.
    QToolButton* button = first->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCalendarWidget* calendar = first->calendar();
    ASSERT_NE(calendar, nullptr);
    // The calendar opens in its own popup window; waiting until it is exposed lets the key events
    // reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // It opens on the date's current value.
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 1));
    // Right moves the selection one day on, and Return picks it, closing the calendar and writing
    // 02/01/2024.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(first->value(), core::DateTime::fromDate(2024, 1, 2));
    EXPECT_EQ(first->text(), QStringLiteral("02/01/2024"));

    QTest::keyClick(&first->editor(), Qt::Key_F4);  // the keyboard drops it down too
    EXPECT_TRUE(calendar->isVisible());
    // Hidden by hand so the popup does not stay open after the test.
    calendar->hide();
}

// Lower-case m, the month, becomes M, while the d and y letters pass as they are.
TEST(QtDateFormat, MapsMonthLetters) {
    EXPECT_EQ(qtDateFormat("dd/mm/yyyy"), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(qtDateFormat("d-m-yy"), QStringLiteral("d-M-yy"));
}

class RadioGroupTest : public UiTest {
  protected:
    // Two items with the values F and E, set in two columns, with the first one chosen. other is a
    // focus target outside the group. Only the tests that need the window show it.
    RadioGroupTest() {
        auto* layout = new QVBoxLayout(&window);
        group = new RadioGroup;
        group->addItem(QStringLiteral("Faturamento"), QStringLiteral("F"));
        group->addItem(QStringLiteral("Emissão"), QStringLiteral("E"));
        group->setColumns(2);
        group->setItemIndex(0);
        other = new QLineEdit;
        layout->addWidget(group);
        layout->addWidget(other);
    }
    QWidget window;
    RadioGroup* group;
    QLineEdit* other;
};

TEST_F(RadioGroupTest, ItemsCarryValues) {
    EXPECT_EQ(group->count(), 2);
    EXPECT_EQ(group->itemIndex(), 0);
    EXPECT_EQ(group->value(), QStringLiteral("F"));
    // Clicking the second radio button changes the index and the value as a user's choice would.
    group->findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(group->itemIndex(), 1);
    EXPECT_EQ(group->value(), QStringLiteral("E"));
    // Index -1 means no item is chosen, and the value is then a null QString.
    group->setItemIndex(-1);
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(group->value(), QString());
}

TEST_F(RadioGroupTest, TwoColumnsPutTheItemsSideBySide) {
    showActive(&window);
    const auto buttons = group->findChildren<QRadioButton*>();
    // The same row, with the first item to the left: two columns place the items side by side.
    EXPECT_EQ(buttons[0]->y(), buttons[1]->y());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
}

TEST_F(RadioGroupTest, ExitRunsWhenTheFocusLeavesTheGroup) {
    int exits = 0;
    // The handler receives the group itself as sender, not the radio button that lost the focus.
    group->setOnExit([&](QObject* sender) {
        EXPECT_EQ(sender, group);
        ++exits;
    });
    showActive(&window);
    const auto buttons = group->findChildren<QRadioButton*>();
    buttons[0]->setFocus();
    buttons[1]->setFocus();  // inside the group
    EXPECT_EQ(exits, 0);
    // Moving the focus to a widget outside the group fires exit once.
    other->setFocus();
    EXPECT_EQ(exits, 1);
}

// A list box between two fields, as the search panels place their operator list, in a window
// with less room than it asks for when its items grow.
class FittedComboTest : public UiTest {
  protected:
    // other is fixed at 100 pixels in a 200-pixel window, so the box has little room. other takes
    // the focus so the box paints no focus frame, which paintsChosenItemWhole requires.
    FittedComboTest() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        layout->addStretch(1);
        other->setFixedWidth(100);
        box->addItems({QStringLiteral("="), QStringLiteral("<>")});
        window.resize(200, 60);
        showActive(&window);
        other->setFocus();
    }
    // Applies the layout now, then chooses each item in turn and checks that its text is painted
    // uncut; a failure names the step and the width.
    void expectEveryItemWhole(const char* after) {
        window.layout()->activate();
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            EXPECT_TRUE(paintsChosenItemWhole(*box))
                << after << ": \"" << box->currentText().toStdString() << "\" cut at "
                << box->width() << " pixels";
        }
    }

    QWidget window;
    // 81 is the box's design width, which it keeps while every item fits.
    FittedComboBox* box = new FittedComboBox(81, &window);
    QLineEdit* other = new QLineEdit(&window);
};

TEST_F(FittedComboTest, KeepsItsDesignWidthAndWidensForItemsOrAFontThatWouldBeCut) {
    // activate applies the layout at once instead of waiting for a posted layout request.
    window.layout()->activate();
    EXPECT_EQ(box->width(), 81);
    expectEveryItemWhole("short items");

    box->addItem(QStringLiteral("Contendo um texto longo"));
    expectEveryItemWhole("a long item added");
    // The long item must widen the box past its design width.
    EXPECT_GT(box->width(), 81);

    // The width after the long item was added, for comparison with the larger font.
    const int regularWidth = box->width();
    QFont bold = box->font();
    bold.setBold(true);
    // Bold and 4 points larger widens every text, so the box must grow again.
    bold.setPointSize(bold.pointSize() + 4);
    box->setFont(bold);
    expectEveryItemWhole("a larger bold font");
    EXPECT_GT(box->width(), regularWidth);
}

// The check above sees a cut: a plain box of the design width cuts the long item.
TEST_F(FittedComboTest, APlainBoxOfTheDesignWidthIsSeenCut) {
    // The same long text in a plain QComboBox held at 81 pixels; paintsChosenItemWhole must report
    // it cut, which shows that the check can fail.
    QComboBox plain(&window);
    plain.addItem(QStringLiteral("Contendo um texto longo"));
    plain.setFixedWidth(81);
    EXPECT_FALSE(paintsChosenItemWhole(plain));
}

// A small LookupSource: each row gives its key for CODIGO_EMPRESA and its text for any other field
// name.
class Rows : public LookupSource {
  public:
    std::vector<std::pair<core::Variant, std::string>> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    core::Variant value(int row, const std::string& field) const override {
        // row must be below rowCount.
        const auto& r = rows[static_cast<size_t>(row)];
        return field == "CODIGO_EMPRESA" ? r.first : core::Variant(r.second);
    }
};

class LookupComboTest : public UiTest {
  protected:
    // Three rows with the keys 1, 2 and 7. refresh fills the combo from the source, taking the
    // text from RAZAO_SOCIAL and the key from CODIGO_EMPRESA.
    LookupComboTest() {
        rows.rows = {{core::Variant(1), "MATRIZ"},
                     {core::Variant(2), "FILIAL SUL"},
                     {core::Variant(7), "FILIAL NORTE"}};
        combo.setListSource(&rows);
        combo.setKeyField("CODIGO_EMPRESA");
        combo.setListField("RAZAO_SOCIAL");
        combo.refresh();
    }
    // rows is declared before combo, so it is built first and destroyed after the combo that
    // points at it.
    Rows rows;
    LookupComboBox combo;
};

TEST_F(LookupComboTest, ListsTheListFieldAndChoosesByKey) {
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("FILIAL SUL"));
    // After refresh no row is chosen, so the key is null.
    EXPECT_TRUE(combo.keyValue().isNull());
    combo.setKeyValue(core::Variant(2.0));  // a float key finds the integer 2
    EXPECT_EQ(combo.currentText(), QStringLiteral("FILIAL SUL"));
    EXPECT_EQ(combo.keyValue(), core::Variant(2));
    // A key with no matching row clears the choice, giving index -1 and a null key.
    combo.setKeyValue(core::Variant(99));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.keyValue().isNull());
}

// Key 7 survives the removal of the first row; removing the last row, the one with key 7, clears
// the key on the next refresh.
TEST_F(LookupComboTest, RefreshKeepsTheKeyWhenItsRowIsStillThere) {
    combo.setKeyValue(core::Variant(7));
    rows.rows.erase(rows.rows.begin());
    combo.refresh();
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.keyValue(), core::Variant(7));
    rows.rows.pop_back();
    combo.refresh();
    EXPECT_TRUE(combo.keyValue().isNull());
}

// The drop-down's list as the user meets it once the combo dropped it down.
QAbstractItemView& droppedList(LookupComboBox& combo) {
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    return *list;
}

TEST_F(LookupComboTest, CloseUpRunsEachTimeTheDropDownClosesAndSeesTheRowChosen) {
    std::vector<core::Variant> seen;
    combo.setOnCloseUp([&](QObject*) { seen.push_back(combo.keyValue()); });
    // setDropDownRows is reflected in Qt's maxVisibleItems.
    combo.setDropDownRows(5);
    EXPECT_EQ(combo.maxVisibleItems(), 5);
    combo.setKeyValue(core::Variant(1));
    combo.hidePopup();  // not dropped down
    // Pending events are handled here, so any queued close-up would already have run; none did.
    QApplication::processEvents();
    EXPECT_TRUE(seen.empty());
    // The combo itself is shown as a window so that its popup can open.
    showActive(&combo);

    QAbstractItemView& byMouse = droppedList(combo);
    // Clicks the centre of the third row, key 7, in the list's viewport.
    QTest::mouseClick(byMouse.viewport(), Qt::LeftButton, {},
                      byMouse.visualRect(byMouse.model()->index(2, 0)).center());
    // The handler may run after the click returns, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.back(), core::Variant(7));

    QAbstractItemView& byKeys = droppedList(combo);
    // From the row with key 7, Up moves to FILIAL SUL, key 2, and Return picks it.
    QTest::keyClick(&byKeys, Qt::Key_Up);
    QTest::keyClick(&byKeys, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), core::Variant(2));

    droppedList(combo);  // closed without a choice: the handler runs all the same
    combo.hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }));
    // No choice was made, so the key is still 2.
    EXPECT_EQ(seen.back(), core::Variant(2));
}

}  // namespace
}  // namespace ui::testing
