#include "framework/num_edit.h"

#include <QImage>
#include <QVBoxLayout>

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "tests/platform/ui/ui_test_support.h"

namespace {

using ui::testing::showActive;

class NumEditTest : public ui::testing::UiTest {
  protected:
    NumEditTest() : form(ui::makeForm<ui::Form>()) {
        auto* layout = new QVBoxLayout(form.get());
        edit = new TNumEdit;
        edit->setMinimumWidth(160);
        other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
    }
    void SetUp() override {
        showActive(form.get());
        edit->setFocus();
    }

    // Puts `text` in the focused edit with the caret at `caret` and nothing selected.
    void edited(const QString& text, int caret) {
        edit->setText(text);
        edit->setCursorPosition(caret);
    }
    void type(const QString& keys) { QTest::keyClicks(edit, keys); }
    int beeps() const { return desktop->beeps; }

    ui::FormPtr<ui::Form> form;
    TNumEdit* edit;
    QLineEdit* other;
};

TEST(TextToValue, ReadsDigitsAndTheFirstSeparator) {
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QString()), 0);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("-")), 0);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("-12,5")), -12.5);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("1,2,3")), 1.23);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral(",5")), 0.5);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("12,")), 12);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral(" 7-")), 7);  // minus not first
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("--5")), -5);
}

TEST_F(NumEditTest, StartsEmptyRightAlignedWithTwoDecimalsAndGrouping) {
    TNumEdit fresh;
    EXPECT_EQ(fresh.text(), QString());
    EXPECT_DOUBLE_EQ(fresh.value(), 0);
    EXPECT_EQ(fresh.decimals(), 2);
    EXPECT_EQ(fresh.alignment(), TNumEdit::Alignment::Right);
    EXPECT_TRUE(fresh.showSeparator());
    EXPECT_DOUBLE_EQ(fresh.minValue(), 0);
    EXPECT_DOUBLE_EQ(fresh.maxValue(), 0);
}

TEST_F(NumEditTest, ValueAndDecimalsWriteTheFixedFormat) {
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());  // focused: all selected
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1235"));
    edit->setValue(-0.004);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
}

TEST_F(NumEditTest, TheControlsNameReadsAsZero) {
    edit->setObjectName(QStringLiteral("edtCliente"));
    edit->setText(QStringLiteral("edtCliente"));
    EXPECT_DOUBLE_EQ(edit->value(), 0);
}

TEST_F(NumEditTest, WithoutDecimalsTheSeparatorBeepsAndNothingIsTyped) {
    edit->setDecimals(0);
    edited(QStringLiteral("12"), 2);
    type(QStringLiteral(","));
    type(QStringLiteral("."));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(beeps(), 2);
}

TEST_F(NumEditTest, ADigitTypedInsideFullDecimalsPushesOutTheLast) {
    edited(QStringLiteral("12,34"), 3);
    type(QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,53"));
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, ADigitAtTheEndOfFullDecimalsBeeps) {
    edited(QStringLiteral("12,34"), 5);
    type(QStringLiteral("5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(beeps(), 1);
}

TEST_F(NumEditTest, BackspaceAndCopyWorkInFullDecimals) {
    edited(QStringLiteral("12,34"), 4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12,4"));
    EXPECT_EQ(edit->cursorPosition(), 3);

    edited(QStringLiteral("12,34"), 3);
    edit->setSelection(3, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(desktop->clipboard, QStringLiteral("34"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, CutTakesTheSelection) {
    edited(QStringLiteral("12,34"), 0);
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(desktop->clipboard, QStringLiteral("12"));
    EXPECT_EQ(edit->text(), QStringLiteral(",34"));
}

TEST_F(NumEditTest, AFullStopTypesTheLocalesSeparator) {
    edited(QStringLiteral("12"), 2);
    type(QStringLiteral("."));
    EXPECT_EQ(edit->text(), QStringLiteral("12,"));
}

TEST_F(NumEditTest, TheSeparatorKeyJumpsPastAnExistingSeparator) {
    edited(QStringLiteral("12,34"), 1);
    type(QStringLiteral("."));
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(NumEditTest, TheSeparatorCutsWhatWouldExceedTheDecimals) {
    edited(QStringLiteral("12345"), 2);
    type(QStringLiteral(","));
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(NumEditTest, TheMinusKeyTogglesTheSignKeepingTheCaret) {
    edited(QStringLiteral("123,45"), 1);
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-123,45"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("123,45"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, TheMinusKeyDoesNothingOnZero) {
    edited(QStringLiteral("0"), 1);
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, WithEverythingSelectedTheMinusSignReplacesTheText) {
    edit->setText(QStringLiteral("123"));
    edit->selectAll();
    type(QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-"));
    type(QStringLiteral("4"));
    EXPECT_EQ(edit->text(), QStringLiteral("-4"));
    EXPECT_DOUBLE_EQ(edit->value(), -4);
}

TEST_F(NumEditTest, NothingIsTypedInFrontOfTheMinusSign) {
    edited(QStringLiteral("-5"), 0);
    type(QStringLiteral("1"));
    EXPECT_EQ(edit->text(), QStringLiteral("-5"));
    EXPECT_EQ(beeps(), 1);
    type(QStringLiteral("-"));  // the minus key still toggles
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
}

TEST_F(NumEditTest, OtherKeysAreRefusedWithABeep) {
    edited(QStringLiteral("12"), 2);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    type(QStringLiteral("a+ "));
    QTest::keyClick(edit, Qt::Key_Return);  // no key preview on this form
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(beeps(), 6);
}

TEST_F(NumEditTest, KeysThatTypeNothingWorkAsInAnyEdit) {
    edited(QStringLiteral("12,34"), 5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2,34"));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, PastedTextIsNotFilteredAndReadsAsANumber) {
    desktop->clipboard = QStringLiteral("R$ 1.234,5x");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("R$ 1.234,5x"));
    EXPECT_DOUBLE_EQ(edit->value(), 1234.5);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumEditTest, TheEditTakesNoMoreThanFitsItsWidth) {
    edit->setMinimumWidth(0);
    edit->setFixedWidth(40);
    edit->setDecimals(0);
    edit->clear();
    type(QStringLiteral("1234567890123456"));
    EXPECT_LT(edit->text().length(), 16);
    EXPECT_GT(edit->text().length(), 0);
    EXPECT_GT(beeps(), 0);
}

TEST_F(NumEditTest, EnteringNormalisesTheTextRaisesOnEnterAndSelectsAll) {
    int enters = 0;
    edit->setOnEnter([&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++enters;
    });
    edit->setText(QStringLiteral("12,5"));
    other->setFocus();
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("12,50"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));
    EXPECT_EQ(enters, 1);
}

TEST_F(NumEditTest, TheFirstClickSelectsTheWholeNumber) {
    edit->setValue(1234.5);
    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, LeavingOutOfRangeRaisesOnOutOfRangeAndKeepsTheFocus) {
    int outOfRange = 0;
    int exits = 0;
    edit->setMinValue(1);
    edit->setMaxValue(10);
    edit->setOnOutOfRange([&](QObject*) { ++outOfRange; });
    edit->setOnExit([&](QObject*) { ++exits; });
    edit->setText(QStringLiteral("11"));
    other->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(beeps(), 0);

    edit->setText(QStringLiteral("10"));  // the bounds are inclusive
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));  // leaving does not reformat
}

TEST_F(NumEditTest, OutOfRangeWithoutAHandlerBeeps) {
    edit->setMinValue(1);  // with MaxValue 0 every positive value is out of range
    edit->setText(QStringLiteral("5"));
    other->setFocus();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps(), 1);
}

TEST_F(NumEditTest, NoRangeWhenBothBoundsAreZero) {
    int exits = 0;
    edit->setOnExit([&](QObject*) { ++exits; });
    edit->setText(QStringLiteral("-99999"));
    other->setFocus();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(NumEditTest, AnErrorInTheExitHandlerReachesTheHook) {
    std::vector<std::string> errors;
    app().setOnException(
        [&](QObject*, const std::exception& error) { errors.push_back(error.what()); });
    edit->setOnExit([](QObject*) { throw core::Error("Cliente Inválido !"); });
    other->setFocus();
    EXPECT_EQ(errors, std::vector<std::string>{"Cliente Inválido !"});
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, SwitchingWindowsIsNotLeaving) {
    int enters = 0;
    int exits = 0;
    edit->setOnEnter([&](QObject*) { ++enters; });
    edit->setOnExit([&](QObject*) { ++exits; });
    QWidget another;
    showActive(&another);
    showActive(form.get());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
}

TEST_F(NumEditTest, UnfocusedItPaintsTheGroupedOrFixedFormat) {
    edit->setValue(1234567.891);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234.567,89"));
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1234567,89"));
    edit->setDecimals(3);  // rewrites the text from the value, which had 2 decimals
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1234567,890"));
    edit->setValue(1234567.891);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1234567,891"));
    edit->clear();
    EXPECT_EQ(edit->paintedText(), QStringLiteral("0,000"));
}

TEST_F(NumEditTest, TheSeparatorsComeFromTheFormatSettings) {
    core::FormatSettings& settings = core::formatSettings();
    const core::FormatSettings saved = settings;
    settings.decimalSeparator = '.';
    settings.thousandSeparator = ',';
    edited(QStringLiteral("12"), 2);
    type(QStringLiteral(","));
    EXPECT_EQ(edit->text(), QStringLiteral("12."));
    edit->setValue(1234.5);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1,234.50"));
    settings = saved;
}

// The columns of `image` inside its frame that hold dark pixels: first and last, -1 when none.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1;
    int last = -1;
    for (int x = 3; x < image.width() - 3; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            if (qGray(image.pixel(x, y)) < 100) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(NumEditTest, UnfocusedPaintingFollowsTheAlignment) {
    edit->setFixedWidth(200);
    edit->setValue(42);
    other->setFocus();
    const auto [rightFirst, rightLast] = inkColumns(edit->grab().toImage());
    ASSERT_GE(rightFirst, 0);
    EXPECT_GT(rightFirst, 100);
    EXPECT_GT(rightLast, 185);

    edit->setAlignment(TNumEdit::Alignment::Left);
    const auto [leftFirst, leftLast] = inkColumns(edit->grab().toImage());
    EXPECT_LT(leftFirst, 10);
    EXPECT_LT(leftLast, 100);

    edit->setAlignment(TNumEdit::Alignment::Center);
    const auto [centreFirst, centreLast] = inkColumns(edit->grab().toImage());
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 100, 6);
}

TEST_F(NumEditTest, FocusedItShowsTheRawText) {
    edit->setFixedWidth(200);
    edit->setText(QStringLiteral("1234567,5"));
    edit->deselect();
    // Focused: the edit paints its own text, wider than nothing but without grouping.
    const auto [first, last] = inkColumns(edit->grab().toImage());
    ASSERT_GE(first, 0);
    other->setFocus();
    const auto [groupedFirst, groupedLast] = inkColumns(edit->grab().toImage());
    EXPECT_LT(groupedFirst, first);  // "1.234.567,50" is longer than "1234567,5"
    EXPECT_NEAR(groupedLast, last, 3);
}

}  // namespace
