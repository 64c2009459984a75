// Which key presses reach the number keys: a digit typed into the active window, whatever has
// the focus there, with Shift, AltGr or from the keypad; never a digit with Ctrl, Alt or Super,
// nor one typed while a menu or a box is open or another window is active.
#include "CaseName.h"
#include "RealBoxes.h"
#include "TileCommandSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

namespace {

enum class Place
{
    Window,      // the window active, nothing focused in it
    CheckBox,    // the Bg Brush check box has the focus
    MenuOpen,    // the Tile menu dropped down from the menu bar
    FillBoxOpen, // Tile > Fill...'s input box open
    OtherWindow  // another window of the program active
};

struct KeyCase
{
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    Place Where;
    bool Acts; // the current tile changes
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class TypedKey : public ShownEditorTest, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void Press(QWidget* target)
    {
        const KeyCase& c = GetParam();
        QTest::keyClick(target, c.Key, c.Modifiers);
    }

    // Presses the key where a person's key press would go in that situation.
    void PressKey()
    {
        TMain& main = Editor();
        switch (GetParam().Where) {
        case Place::Window:
            Press(main.Window());
            break;
        case Place::CheckBox:
            QTest::mouseClick(main.cbBgBrush->Widget(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), main.cbBgBrush->Widget());
            Press(main.cbBgBrush->Widget());
            break;
        case Place::MenuOpen:
            PressInOpenMenu();
            break;
        case Place::FillBoxOpen:
            PressInFillBox();
            break;
        case Place::OtherWindow:
            PressWithAnotherWindowActive();
            break;
        }
    }

    // The drop-down passes a key it has no use for back to the menu bar, and so to the window.
    void PressInOpenMenu()
    {
        QTest::keyClick(Editor().Window(), Qt::Key_T, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "Alt+T opened no menu";
        Press(menu);
        menu->close();
    }

    // Into the box's edit, and straight to the window behind it.
    void PressInFillBox()
    {
        RealBoxes boxes(dialogs);
        boxes.OnNextBox([this](QWidget&) {
            Press(QApplication::focusWidget());
            Press(Editor().Window());
        });
        Editor().mTileFill->Click();
        ASSERT_EQ(boxes.Answered(), 1);
    }

    void PressWithAnotherWindowActive()
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        Press(Editor().Window());
    }
};

} // namespace

TEST_P(TypedKey, ChangesTheTileOnlyWhenTypedIntoTheActiveWindow)
{
    TMain& main = Editor();
    main.Tiles[0] = PatternTile(5);
    const TTile before = main.Tiles[0];
    PressKey();
    EXPECT_EQ(main.Tiles[0] != before, GetParam().Acts);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKey,
    ::testing::Values(
        KeyCase{"Digit8", Qt::Key_8, Qt::NoModifier, Place::Window, true},
        KeyCase{"Digit0", Qt::Key_0, Qt::NoModifier, Place::Window, true},
        // Layouts that need Shift or AltGr for digits, and the keypad with NumLock on.
        KeyCase{"Shift8", Qt::Key_8, Qt::ShiftModifier, Place::Window, true},
        KeyCase{"AltGr8", Qt::Key_8, Qt::GroupSwitchModifier, Place::Window, true},
        KeyCase{"Keypad8", Qt::Key_8, Qt::KeypadModifier, Place::Window, true},
        KeyCase{"KeypadUpWithoutNumLock", Qt::Key_Up, Qt::KeypadModifier, Place::Window, false},
        KeyCase{"Ctrl0", Qt::Key_0, Qt::ControlModifier, Place::Window, false},
        KeyCase{"Ctrl5", Qt::Key_5, Qt::ControlModifier, Place::Window, false},
        KeyCase{"CtrlShift4", Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier, Place::Window,
                false},
        KeyCase{"Alt8", Qt::Key_8, Qt::AltModifier, Place::Window, false},
        KeyCase{"Super8", Qt::Key_8, Qt::MetaModifier, Place::Window, false},
        KeyCase{"Keypad8WithCtrl", Qt::Key_8, Qt::KeypadModifier | Qt::ControlModifier,
                Place::Window, false},
        KeyCase{"Digit4IntoTheCheckBox", Qt::Key_4, Qt::NoModifier, Place::CheckBox, true},
        KeyCase{"Ctrl0IntoTheCheckBox", Qt::Key_0, Qt::ControlModifier, Place::CheckBox, false},
        KeyCase{"Digit8WithTheMenuOpen", Qt::Key_8, Qt::NoModifier, Place::MenuOpen, false},
        KeyCase{"Digit0WithTheMenuOpen", Qt::Key_0, Qt::NoModifier, Place::MenuOpen, false},
        KeyCase{"Digit8WithTheFillBoxOpen", Qt::Key_8, Qt::NoModifier, Place::FillBoxOpen, false},
        KeyCase{"Digit8WithAnotherWindowActive", Qt::Key_8, Qt::NoModifier, Place::OtherWindow,
                false}),
    CaseName());
