/*
 * Tests keyboard routing in forms: popup menu shortcuts, the form's key preview, per-control key
 * handlers, and the keyChar, keyEventFor and wantsReturn helpers. MenuForm gives both the form and
 * an inner panel a PopupMenu whose entries append to `log`. It overrides the preview hooks to
 * append to `previews` and to swallow or replace a chosen key. CountingEdit counts only the key
 * presses that actually reach an edit. Each fixture test starts with the form shown and active, so
 * setFocus and QTest key clicks reach real widgets. The cases check which menu wins, that disabled
 * or hidden entries let a key pass on, the order of menu, preview and control handlers, and that
 * an exception in a key handler is reported and swallows the key.
 */
#include "platform/ui/keyboard.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/core/errors.h"
#include "platform/ui/popup_menu.h"
#include "tests/platform/ui/ui_test_support.h"

namespace ui::testing {
namespace {

// A line edit that counts the keys it receives.
class CountingEdit : public QLineEdit {
  public:
    int keys = 0;

  protected:
    // Counts only keys that got past menus, previews and handlers, then lets the line edit act on
    // them as usual.
    void keyPressEvent(QKeyEvent* event) override {
        ++keys;
        QLineEdit::keyPressEvent(event);
    }
};

// A form with a panel holding one edit, and another edit outside the panel; each with a menu.
class MenuForm : public Form {
  public:
    MenuForm() {
        auto* layout = new QVBoxLayout(this);
        panel = new QWidget;
        auto* panelLayout = new QVBoxLayout(panel);
        inner = new CountingEdit;
        panelLayout->addWidget(inner);
        outer = new CountingEdit;
        layout->addWidget(panel);
        layout->addWidget(outer);

        // The form's menu binds Return and Escape; the panel's menu also binds Return, so a Return
        // typed inside the panel shows which menu is nearer.
        formMenu = new PopupMenu(this);
        formOk = formMenu->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                                   QKeyCombination(Qt::Key_Return), [this] { log += "form-ok "; });
        formMenu->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                          QKeyCombination(Qt::Key_Escape), [this] { log += "form-esc "; });
        // Once a menu is attached to a widget, keys typed in any control inside that widget are
        // matched against the menu's entries.
        setPopupMenu(this, formMenu);

        panelMenu = new PopupMenu(this);
        panelSearch =
            panelMenu->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                               QKeyCombination(Qt::Key_Return), [this] { log += "panel-enter "; });
        panelMenu->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                           QKeyCombination(Qt::Key_F3), [this] { log += "panel-f3 "; });
        setPopupMenu(panel, panelMenu);
    }

    QWidget* panel;
    CountingEdit* inner;
    CountingEdit* outer;
    PopupMenu* formMenu;
    PopupMenu* panelMenu;
    QAction* formOk;
    QAction* panelSearch;
    std::string log;
    std::string previews;
    // Key code that keyDownPreview turns into 0; a 0 code makes the key go no further.
    int swallowKey = 0;
    // Character that keyPressPreview replaces with `replaceWith`.
    QChar replaceFrom;
    QChar replaceWith;

  protected:
    void keyDownPreview(int& key, Qt::KeyboardModifiers) override {
        previews += "down ";
        // Zeroing the code swallows the key at key down, before the focused edit sees it.
        if (key == swallowKey) {
            key = 0;
        }
    }
    void keyPressPreview(QChar& key) override {
        previews += "press ";
        if (key == replaceFrom) {
            key = replaceWith;
        }
    }
};

class KeyboardTest : public UiTest {
  protected:
    // The fixture owns the form; SetUp shows it active so that setFocus takes effect.
    KeyboardTest() : form(makeForm<MenuForm>()) {}
    void SetUp() override { showActive(form.get()); }
    FormPtr<MenuForm> form;
};

TEST_F(KeyboardTest, TheNearestMenuTakesTheKeyAndItGoesNoFurther) {
    form->inner->setFocus();
    // The panel's Return entry takes the key, so neither the form's OK entry nor the edit sees it.
    QTest::keyClick(form->inner, Qt::Key_Return);
    EXPECT_EQ(form->log, "panel-enter ");
    EXPECT_EQ(form->inner->keys, 0);
}

TEST_F(KeyboardTest, AMenuWorksInAnyControlInsideTheControlCarryingIt) {
    form->inner->setFocus();
    // Shift+F3 is a different combination from the entry's F3 and triggers nothing; Escape is not
    // in the panel's menu, so it falls through to the form's.
    QTest::keyClick(form->inner, Qt::Key_F3, Qt::ShiftModifier);  // another key: no entry
    QTest::keyClick(form->inner, Qt::Key_F3);
    QTest::keyClick(form->inner, Qt::Key_Escape);  // not in the panel's menu: the form's
    EXPECT_EQ(form->log, "panel-f3 form-esc ");
}

TEST_F(KeyboardTest, AMenuDoesNotSeeKeysOutsideItsControl) {
    form->outer->setFocus();
    QTest::keyClick(form->outer, Qt::Key_F3);
    QTest::keyClick(form->outer, Qt::Key_Return);
    EXPECT_EQ(form->log, "form-ok ");
    // F3 is bound only in the panel's menu and the outer edit lies outside the panel, so F3
    // reaches the edit while Return goes to the form's OK entry.
    EXPECT_EQ(form->outer->keys, 1);  // F3 reached the edit
}

TEST_F(KeyboardTest, ADisabledEntryDoesNotReact) {
    form->panelSearch->setEnabled(false);
    form->inner->setFocus();
    QTest::keyClick(form->inner, Qt::Key_Return);
    // With the panel entry disabled, Return falls to the form's OK entry; with both disabled,
    // Return reaches the edit and is counted once.
    EXPECT_EQ(form->log, "form-ok ");
    form->formOk->setEnabled(false);
    QTest::keyClick(form->inner, Qt::Key_Return);
    EXPECT_EQ(form->log, "form-ok ");
    EXPECT_EQ(form->inner->keys, 1);
}

TEST_F(KeyboardTest, MenusShowTheirShortcuts) {
    EXPECT_EQ(PopupMenu::shortcutOf(form->formOk), QKeyCombination(Qt::Key_Return));
    EXPECT_TRUE(form->formOk->text().startsWith(QStringLiteral("OK\t")));
    EXPECT_EQ(form->panelMenu->item(QStringLiteral("Pesquisar1")),
              form->panelMenu->itemForShortcut(QKeyCombination(Qt::Key_F3)));
    EXPECT_EQ(popupMenu(form->panel), form->panelMenu);
    // The entry's text carries its shortcut after a tab, and attaching a menu sets the widget's
    // context menu policy to CustomContextMenu.
    EXPECT_EQ(form->panel->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(KeyboardTest, KeyPreviewSeesKeysBeforeTheControl) {
    form->setKeyPreview(true);
    std::string order;
    setOnKeyDown(form->outer, [&](int&, Qt::KeyboardModifiers) { order += "control-down "; });
    setOnKeyPress(form->outer, [&](QChar&) { order += "control-press "; });
    form->outer->setFocus();
    QTest::keyClick(form->outer, Qt::Key_A);
    // The preview hooks run before the control's own handlers, key down before key press, and the
    // key still types "a".
    EXPECT_EQ(form->previews, "down press ");
    EXPECT_EQ(order, "control-down control-press ");
    EXPECT_EQ(form->outer->text(), "a");
}

TEST_F(KeyboardTest, MenuShortcutsComeBeforeThePreview) {
    form->setKeyPreview(true);
    form->outer->setFocus();
    QTest::keyClick(form->outer, Qt::Key_Escape);
    EXPECT_EQ(form->log, "form-esc ");
    // A key taken by a menu never reaches the preview.
    EXPECT_EQ(form->previews, "");
}

TEST_F(KeyboardTest, ThePreviewCanSwallowOrReplaceAKey) {
    form->setKeyPreview(true);
    form->outer->setFocus();
    form->swallowKey = Qt::Key_X;
    form->replaceFrom = QLatin1Char('.');
    form->replaceWith = QLatin1Char(',');
    // Key down swallows x and key press turns '.' into ',', so "1x.5" becomes "1,5".
    QTest::keyClicks(form->outer, QStringLiteral("1x.5"));
    EXPECT_EQ(form->outer->text(), "1,5");
}

TEST_F(KeyboardTest, AControlsHandlerCanSwallowAKey) {
    setOnKeyPress(form->outer, [](QChar& key) {
        if (key == QLatin1Char('b')) {
            // Clearing the character in a press handler drops it, so "abc" types as "ac".
            key = QChar();
        }
    });
    form->outer->setFocus();
    QTest::keyClicks(form->outer, QStringLiteral("abc"));
    EXPECT_EQ(form->outer->text(), "ac");
}

TEST_F(KeyboardTest, AHandlerThatRaisesSwallowsTheKeyAndReachesTheHook) {
    std::vector<std::string> errors;
    app().setOnException(
        [&](QObject*, const std::exception& error) { errors.push_back(error.what()); });
    setOnKeyDown(form->outer, [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            throw core::Error("F3 failed");
        }
    });
    form->outer->setFocus();
    // The throwing F3 is reported to the hook and never reaches the edit; the following Z passes
    // normally, so keys stays at 1.
    QTest::keyClick(form->outer, Qt::Key_F3);
    QTest::keyClick(form->outer, Qt::Key_Z);
    EXPECT_EQ(errors, std::vector<std::string>{"F3 failed"});
    EXPECT_EQ(form->outer->keys, 1);
    EXPECT_EQ(form->outer->text(), "z");
}

TEST_F(KeyboardTest, AKeyIgnoredByTheControlIsRoutedOnce) {
    form->setKeyPreview(true);
    form->formOk->setVisible(false);
    form->outer->setFocus();
    // With the form's OK entry hidden, no menu takes Return; the edit passes it up to its parents,
    // yet the preview still sees it only once.
    QTest::keyClick(form->outer, Qt::Key_Return);  // QLineEdit leaves Enter to its parents
    EXPECT_EQ(form->previews, "down press ");
}

TEST_F(KeyboardTest, KeysInOtherWindowsAreLeftAlone) {
    QWidget window;
    auto* edit = new CountingEdit;
    (new QVBoxLayout(&window))->addWidget(edit);
    int clicks = 0;
    auto* menu = new PopupMenu(&window);
    menu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                  QKeyCombination(Qt::Key_Escape), [&] { ++clicks; });
    setPopupMenu(&window, menu);
    showActive(&window);
    // The window is a plain QWidget and not one of the library's forms: its menu's Escape entry
    // does not fire, and the edit receives the key.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->keys, 1);
}

TEST(KeyChar, GivesTheCharacterAKeyTypes) {
    auto key = [](int code, Qt::KeyboardModifiers modifiers, const QString& text) {
        return keyChar(QKeyEvent(QEvent::KeyPress, code, modifiers, text)).unicode();
    };
    // Return and keypad Enter both give 13; Escape gives 27 and Backspace 8 even when the event
    // carries no text.
    EXPECT_EQ(key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")), 13);
    EXPECT_EQ(key(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")), 13);
    EXPECT_EQ(key(Qt::Key_Escape, Qt::NoModifier, QString()), 27);
    EXPECT_EQ(key(Qt::Key_Backspace, Qt::NoModifier, QString()), 8);
    // Ctrl with a letter gives the control character whether or not the event carries text: Ctrl+C
    // gives 3, Ctrl+A gives 1, Ctrl+Z gives 26.
    EXPECT_EQ(key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c")), 3);
    EXPECT_EQ(key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")), 1);
    EXPECT_EQ(key(Qt::Key_Z, Qt::ControlModifier, QString()), 26);
    EXPECT_EQ(key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")), u'a');
    EXPECT_EQ(key(Qt::Key_Comma, Qt::NoModifier, QStringLiteral(",")), u',');
    // Keys without a typed character, Delete, and Alt combinations all give 0.
    EXPECT_EQ(key(Qt::Key_F3, Qt::NoModifier, QString()), 0);
    EXPECT_EQ(key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")), 0);
    EXPECT_EQ(key(Qt::Key_Left, Qt::NoModifier, QString()), 0);
    EXPECT_EQ(key(Qt::Key_S, Qt::AltModifier, QStringLiteral("s")), 0);
}

TEST(KeyChar, KeyEventForIsItsInverse) {
    for (char16_t c : {u'\r', u'\x1b', u'\b', u'\x03', u'\x16', u'a', u'Z', u',', u'5', u'-'}) {
        // keyEventFor builds an event that keyChar maps back to the same character, for control
        // characters, letters, digits and punctuation alike.
        EXPECT_EQ(keyChar(*keyEventFor(QChar(c))).unicode(), c);
    }
}

TEST(WantsReturn, MarksControlsThatHandleEnterThemselves) {
    Application::instance();
    QLineEdit edit;
    EXPECT_FALSE(wantsReturn(&edit));
    setWantsReturn(&edit);
    EXPECT_TRUE(wantsReturn(&edit));
    // A null widget gives false.
    EXPECT_FALSE(wantsReturn(nullptr));
}

}  // namespace
}  // namespace ui::testing
