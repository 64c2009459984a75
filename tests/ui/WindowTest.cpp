// The main window: its settings, every control's place and texts, the menu tree, the dialogs'
// settings, the tool buttons' group rules, Ctrl+S, About and Exit.
#include "EditorFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <set>

namespace {

// One control's expected place and hint. Bounds is left, top, right, bottom in the client area,
// with right and bottom just outside the control: a box from 4 to 132 is 128 pixels wide.
struct ControlCase
{
    const char* Name;
    TRect Bounds;
    const char* Hint;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The bevels reach one pixel beyond the boxes they frame: Bevel1 at {3, 3, 133, 133} surrounds
// pbTile at {4, 4, 132, 132}. A box that moves has to take its bevel along.
const ControlCase Controls[] = {
    {"Bevel2", {3, 135, 261, 265}, ""},
    {"Bevel1", {3, 3, 133, 133}, ""},
    {"pbAll", {4, 136, 260, 264}, ""},
    {"pbTile", {4, 4, 132, 132}, ""},
    {"pbPreview", {136, 68, 168, 100}, ""},
    {"lbTile", {172, 68, 205, 83}, "Current tile"},
    {"Bevel3", {135, 67, 169, 101}, ""},
    {"sbTile", {136, 116, 169, 133}, "Toggle to show current tile tiled"},
    {"sbPaint", {208, 4, 261, 21}, "Paint pixel or brush"},
    {"sbFill", {208, 24, 261, 41}, "Fill color (use shift to move)"},
    {"sbChange", {208, 44, 261, 61}, "Change L color to R color"},
    {"lbPos", {172, 84, 205, 99}, "Cursor position"},
    {"sbBrush",
     {208, 84, 261, 101},
     "Brush selection mode (right click the button to clear brush)"},
    {"sbMove", {208, 64, 261, 81}, "Move from source tile (right click the button to set source)"},
    {"plBlack", {136, 4, 169, 33}, "Select color 0"},
    {"plCyan", {172, 4, 205, 33}, "Select color 1"},
    {"plMagenta", {136, 36, 169, 65}, "Select color 2"},
    {"plWhite", {172, 36, 205, 65}, "Select color 3"},
    {"cbBgBrush", {180, 116, 261, 133}, "Use R color as background for brush painting"},
};

// Looks the control up by its Name property among the members listed here, so a wrong or missing
// Name is caught too. A new row in Controls needs its member added to this list, or the lookup
// gives null and the test stops there.
TControl* ControlNamed(TMain& main, const std::string& name)
{
    TControl* const all[] = {main.Bevel2,    main.Bevel1,  main.pbAll,    main.pbTile,
                             main.pbPreview, main.lbTile,  main.Bevel3,   main.sbTile,
                             main.sbPaint,   main.sbFill,  main.sbChange, main.lbPos,
                             main.sbBrush,   main.sbMove,  main.plBlack,  main.plCyan,
                             main.plMagenta, main.plWhite, main.cbBgBrush};
    for (TControl* c : all)
        if (c->Name == name)
            return c;
    return nullptr;
}

class ControlPlace : public EditorTest, public ::testing::WithParamInterface<ControlCase>
{
};

// The window shown as a person sees it, with a control focused.
using ShownWindow = ShownEditorTest;

// The five buttons that exclude one another. sbTile is left out because it is a toggle in a group
// of its own.
std::vector<TSpeedButton*> ToolButtons(TMain& main)
{
    return {main.sbPaint, main.sbFill, main.sbChange, main.sbMove, main.sbBrush};
}

// Joins the captions of the tools that are down with commas. Comparing the result with one caption
// therefore proves that this tool is down and the others are up: two would give "Paint,Fill", none
// an empty string.
std::string DownTools(TMain& main)
{
    std::string down;
    for (TSpeedButton* b : ToolButtons(main))
        if (b->Down())
            down += (down.empty() ? "" : ",") + b->Caption();
    return down;
}

} // namespace

TEST_P(ControlPlace, StandsAtItsRectangleInTheClientAreaWithItsHint)
{
    TControl* control = ControlNamed(Editor(), GetParam().Name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->BoundsRect(), GetParam().Bounds);
    const QRect geometry = control->Widget()->geometry();
    // QRect takes a width and a height, not a right and a bottom edge. The geometry is relative to
    // the parent widget, so it means a place in the client area only together with the parent
    // check that follows.
    EXPECT_EQ(geometry, QRect(GetParam().Bounds.Left, GetParam().Bounds.Top,
                              GetParam().Bounds.Width(), GetParam().Bounds.Height()));
    EXPECT_EQ(control->Widget()->parentWidget(), Editor().Client());
    EXPECT_EQ(control->Hint(), GetParam().Hint);
    // The hint is checked twice, as the control's property and as the tool tip that Qt shows.
    EXPECT_EQ(control->Widget()->toolTip().toStdString(), GetParam().Hint);
}

INSTANTIATE_TEST_SUITE_P(Layout, ControlPlace, ::testing::ValuesIn(Controls), CaseName());

TEST_F(EditorTest, BevelsLieUnderEveryOtherControl)
{
    // The boxes must lie above the bevels that frame them, or the frames hide them; and a
    // bevel above its box would be painted again with every repaint of the box.
    TMain& main = Editor();
    // Qt keeps child widgets in stacking order, the lowest first, so the bevels have to be the
    // first three children. Creating another child before them, or raising a bevel, breaks this.
    const auto children = main.Client()->children();
    const std::set<QObject*> bevels{main.Bevel1->Widget(), main.Bevel2->Widget(),
                                    main.Bevel3->Widget()};
    for (qsizetype i = 0; i < children.size(); ++i)
        EXPECT_EQ(bevels.count(children[i]), i < 3 ? 1u : 0u) << "child " << i;
}

TEST_F(EditorTest, ControlsStartWithTheirCaptionsAndStates)
{
    TMain& main = Editor();
    EXPECT_EQ(main.Caption(), "Moravane Editor");
    EXPECT_EQ(main.sbTile->Caption(), "Tile");
    EXPECT_EQ(main.sbPaint->Caption(), "Paint");
    EXPECT_EQ(main.sbFill->Caption(), "Fill");
    EXPECT_EQ(main.sbChange->Caption(), "Change");
    EXPECT_EQ(main.sbMove->Caption(), "Move");
    EXPECT_EQ(main.sbBrush->Caption(), "Brush");
    EXPECT_EQ(main.cbBgBrush->Caption(), "Bg Brush");
    EXPECT_TRUE(main.cbBgBrush->Checked());
    // A click gives the check box the focus but the Tab key does not. Tests that need a focused
    // control rely on that click.
    EXPECT_EQ(main.cbBgBrush->Widget()->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(main.sbTile->Down());
    EXPECT_EQ(DownTools(main), "Paint");
    // Being alone in group 1 with AllowAllUp set lets a second press release the button, which
    // makes it a toggle.
    EXPECT_EQ(main.sbTile->GroupIndex(), 1);
    EXPECT_TRUE(main.sbTile->AllowAllUp());
    // Sharing group 2 without AllowAllUp keeps one tool down: pressing another raises the last
    // one, and pressing the same one again does not release it.
    for (TSpeedButton* b : ToolButtons(main)) {
        EXPECT_EQ(b->GroupIndex(), 2) << b->Name;
        EXPECT_FALSE(b->AllowAllUp()) << b->Name;
    }
    EXPECT_EQ(main.plBlack->Color(), clBlack);
    EXPECT_EQ(main.plBlack->FontColor(), clSilver);
    EXPECT_EQ(main.plCyan->Color(), clAqua);
    EXPECT_EQ(main.plMagenta->Color(), clFuchsia);
    EXPECT_EQ(main.plWhite->Color(), clWhite);
    EXPECT_EQ(main.plWhite->FontColor(), clBlack);
    EXPECT_EQ(main.Timer1->Interval(), 50);
    EXPECT_TRUE(main.Timer1->Enabled());
}

// The form's font is "System", 13 pixels high; the system has no such family, so the nearest
// it has stands in. Buttons and the check box show it; labels and panels keep their own.
TEST_F(EditorTest, FormFontIsSystem13PixelsInTheNearestFamily)
{
    TMain& main = Editor();
    // QFontInfo tells which font is really used after matching, while font() tells which was asked
    // for. That is why the family is "DejaVu Sans" here and "System" two lines on. The result
    // depends on the fonts installed where the test runs.
    const QFontInfo form(main.Client()->font());
    EXPECT_EQ(form.pixelSize(), 13);
    EXPECT_EQ(form.family().toStdString(), "DejaVu Sans");
    EXPECT_EQ(main.Client()->font().families().value(0).toStdString(), "System");
    const std::vector<TSpeedButton*> tools = ToolButtons(main);
    std::vector<TControl*> inheriting(tools.begin(), tools.end());
    inheriting.push_back(main.sbTile);
    inheriting.push_back(main.cbBgBrush);
    for (TControl* control : inheriting) {
        // Compares the whole requested font with the form's, so a control that sets a font of its
        // own fails even if it looks the same on screen.
        EXPECT_EQ(control->Widget()->font(), main.Client()->font()) << control->Name;
        EXPECT_EQ(QFontInfo(control->Widget()->font()).pixelSize(), 13) << control->Name;
    }
    // These controls ask for other families than the form does, so taking over the form's font
    // would show as a wrong family.
    const std::pair<TControl*, const char*> own[] = {
        {main.lbTile, "DejaVu Serif"},        {main.lbPos, "DejaVu Serif"},
        {main.plBlack, "DejaVu Sans Mono"},   {main.plCyan, "DejaVu Sans Mono"},
        {main.plMagenta, "DejaVu Sans Mono"}, {main.plWhite, "DejaVu Sans Mono"},
    };
    for (const auto& [control, family] : own) {
        const QFontInfo shown(control->Widget()->font());
        EXPECT_EQ(shown.family().toStdString(), family) << control->Name;
        EXPECT_EQ(shown.pixelSize(), 13) << control->Name;
    }
    // The window-text colour stays the system's.
    EXPECT_EQ(main.Client()->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
}

TEST_F(EditorTest, MenuTreeHasEveryItemWithItsCaptionAndOnlyOneShortcut)
{
    TMain& main = Editor();
    // The captions as written in the menus, with & before the access key and "-" for a separator.
    // Order counts, since items are compared by position.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"&File", {"&Clear", "-", "&Reload", "&Save", "-", "Set &Filename...", "-", "E&xit"}},
        {"&Edit", {"&Copy", "&Paste", "-", "&Export Tile...", "&Import Tile..."}},
        {"&Tile",
         {"&Fill...", "-", "Flip &Horizontal", "Flip &Vertical", "-", "&Invert", "&Change L to R",
          "&Offset", "&Rotate", "-", "Ra&ndomize"}},
        {"&Help", {"&About..."}},
    };
    // The editor's own menu items and Qt's actions are walked side by side, so an item that exists
    // in one tree but is missing or misplaced in the other is found.
    const auto& menus = main.MainMenu1->Items();
    ASSERT_EQ(menus.size(), expected.size());
    const QList<QAction*> barActions = main.Window()->menuBar()->actions();
    ASSERT_EQ(barActions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[m]->Caption(), expected[m].first);
        EXPECT_EQ(barActions[static_cast<qsizetype>(m)]->text().toStdString(), expected[m].first);
        const QList<QAction*> shown = barActions[static_cast<qsizetype>(m)]->menu()->actions();
        // The size is asserted before the loop because the loop indexes `shown` by the expected
        // table.
        ASSERT_EQ(shown.size(), static_cast<qsizetype>(expected[m].second.size()));
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            const std::string& caption = expected[m].second[i];
            const QAction* action = shown[static_cast<qsizetype>(i)];
            EXPECT_EQ(menus[m]->Items()[i]->Caption(), caption);
            if (caption == "-") {
                EXPECT_TRUE(action->isSeparator()) << expected[m].first << " item " << i;
            } else {
                EXPECT_EQ(action->text().toStdString(), caption);
                EXPECT_TRUE(action->isEnabled());
                EXPECT_FALSE(action->isCheckable());
            }
            // An action without a shortcut compares equal to an empty QKeySequence, so this one
            // check covers Ctrl+S on Save and no shortcut on the other items, separators included.
            const bool isSave = caption == "&Save";
            EXPECT_EQ(action->shortcut(), isSave ? QKeySequence("Ctrl+S") : QKeySequence())
                << caption;
        }
    }
}

TEST_F(EditorTest, FileDialogsHaveTheirFilterExtensionAndOptions)
{
    TMain& main = Editor();
    const TFileDialogRequest& open = main.OpenDialog1->Settings();
    EXPECT_FALSE(open.Save);
    EXPECT_EQ(open.Filter, "Moravane Files|*.mrv");
    EXPECT_EQ(open.DefaultExt, "mrv");
    // The option masks are compared whole, so an extra flag fails as well as a missing one.
    // Opening requires an existing file; saving requires just an existing folder, so a new name
    // can be given.
    EXPECT_EQ(open.Options, unsigned(ofNoChangeDir | ofFileMustExist));
    const TFileDialogRequest& save = main.SaveDialog1->Settings();
    EXPECT_TRUE(save.Save);
    EXPECT_EQ(save.Filter, "Moravane Files|*.mrv");
    EXPECT_EQ(save.DefaultExt, "mrv");
    EXPECT_EQ(save.Options, unsigned(ofNoChangeDir | ofPathMustExist));
}

TEST_F(ShownWindow, ClientAreaIsFixedAt264By268WithoutMaximise)
{
    QMainWindow* window = Editor().Window();
    EXPECT_EQ(Editor().Client()->size(), QSize(264, 268));
    // QRect's bottom() is the last row inside the rectangle, so the client area begins one below
    // it, directly under the menu bar.
    EXPECT_EQ(Editor().Client()->mapTo(window, QPoint(0, 0)).y(),
              window->menuBar()->geometry().bottom() + 1);
    // Equal smallest and largest sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), QSize(264, 268 + window->menuBar()->height()));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(window->windowTitle().toStdString(), "Moravane Editor");
}

TEST_F(ShownWindow, ALeftPressPutsAToolDownAndRaisesTheOthers)
{
    TMain& main = Editor();
    // Starts from Paint, returns to Fill after other tools, and ends with Paint pressed twice: the
    // second press must leave it down, since the group does not allow all buttons up.
    for (TSpeedButton* tool :
         {main.sbFill, main.sbChange, main.sbBrush, main.sbFill, main.sbPaint, main.sbPaint}) {
        QTest::mouseClick(tool->Widget(), Qt::LeftButton);
        EXPECT_EQ(DownTools(main), tool->Caption());
    }
}

// The hints give the right button its own jobs on Move and Brush. Neither those jobs nor a middle
// click may select the tool, so Paint has to stay down throughout.
TEST_F(ShownWindow, OtherButtonsOnAToolButtonChangeNoTool)
{
    TMain& main = Editor();
    for (TSpeedButton* tool : ToolButtons(main)) {
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mouseClick(tool->Widget(), button);
            EXPECT_EQ(DownTools(main), "Paint") << tool->Name << " button " << button;
        }
    }
    // The right click on the Brush button clears the brush, so the width is 0 at the end.
    EXPECT_EQ(main.BrushWidth, 0);
}

TEST_F(ShownWindow, EachLeftPressTogglesTheTileButton)
{
    TMain& main = Editor();
    QTest::mouseClick(main.sbTile->Widget(), Qt::LeftButton);
    EXPECT_TRUE(main.sbTile->Down());
    EXPECT_EQ(DownTools(main), "Paint") << "the Tile toggle is in a group of its own";
    // A right click must not toggle: the button stays down until the next left click.
    QTest::mouseClick(main.sbTile->Widget(), Qt::RightButton);
    EXPECT_TRUE(main.sbTile->Down());
    QTest::mouseClick(main.sbTile->Widget(), Qt::LeftButton);
    EXPECT_FALSE(main.sbTile->Down());
}

TEST_F(ShownWindow, CtrlSSavesWhateverControlHasTheFocus)
{
    TMain& main = Editor();
    // One coloured pixel makes the saved file differ from an empty tile.
    main.Tiles[0][PixelIndex(0, 0)] = 3;
    // The box starts checked, so this click unchecks it while giving it the focus. The key is then
    // sent to the box itself, and saving works only if the shortcut acts from there.
    QTest::mouseClick(main.cbBgBrush->Widget(), Qt::LeftButton);
    EXPECT_FALSE(main.cbBgBrush->Checked());
    ASSERT_EQ(QApplication::focusWidget(), main.cbBgBrush->Widget());
    QTest::keyClick(main.cbBgBrush->Widget(), Qt::Key_S, Qt::ControlModifier);
    // A tile of 256 pixels at two bits each takes 64 bytes, and with colour in tile 0 alone the
    // file holds just that tile. The first pixel sits in the top two bits of its byte, so colour 3
    // gives 3 << 6 = 0xC0.
    auto expected = std::vector<std::uint8_t>(64, 0);
    expected[0] = 0xC0;
    EXPECT_EQ(ReadBytes("tiles.cga"), expected);
}

TEST_F(ShownWindow, TypedCharactersReachTheKeyPreviewOnceAndGoOn)
{
    TMain& main = Editor();
    std::string seen;
    // The recorder takes the place of the editor's own handler, so the digits typed below shift or
    // turn nothing. A character delivered to both the box and the window would be recorded twice
    // and spoil the string.
    main.OnKeyPress = [&](TObject* sender, char& key) {
        EXPECT_EQ(sender, &main);
        seen += key;
    };
    QTest::mouseClick(main.cbBgBrush->Widget(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), main.cbBgBrush->Widget());
    QTest::keyClicks(main.cbBgBrush->Widget(), "40x");
    EXPECT_EQ(seen, "40x");
    // The key is not consumed: the check box still gets its space bar.
    QTest::keyClick(main.cbBgBrush->Widget(), Qt::Key_Space);
    EXPECT_EQ(seen, "40x ");
    // Checked at the start, unchecked by the click, checked again by the space bar.
    EXPECT_TRUE(main.cbBgBrush->Checked());
}

TEST_F(EditorTest, AboutShowsOnePlainLine)
{
    Editor().mHelpAbout->Click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, "Moravane Editor by its contributors");
    EXPECT_EQ(dialogs.Messages()[0].Icon, TMsgIcon::None);
    EXPECT_EQ(dialogs.Messages()[0].Caption, "Moravane Editor");
}

TEST_F(ShownWindow, ExitClosesAtOnceWithoutAQuestionOrASave)
{
    TMain& main = Editor();
    // An unsaved change, so that a question or a save on exit would have a reason to happen.
    main.Tiles[0][0] = 1;
    // Asserted first, or a window that was not open would pass as closed.
    ASSERT_TRUE(main.Visible());
    main.mFileExit->Click();
    EXPECT_FALSE(main.Visible());
    EXPECT_TRUE(dialogs.Log.empty());
    EXPECT_FALSE(Exists("tiles.cga"));
}

struct PanelCase
{
    const char* Name;
    SmallInt L, R;
    // The four captions are two characters wide: L or a blank, then R or a blank. A lone R is "
    // R", so the marks keep their places.
    const char* Black;
    const char* Cyan;
    const char* Magenta;
    const char* White;
};

void PrintTo(const PanelCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PanelMarks : public EditorTest, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PanelMarks, PutLInTheFirstPlaceAndRInTheSecond)
{
    TMain& main = Editor();
    main.LColor = GetParam().L;
    main.RColor = GetParam().R;
    // Called once both colours are set, so that the captions are drawn up from the new pair.
    main.UpdateColorPanels();
    EXPECT_EQ(main.plBlack->Caption(), GetParam().Black);
    EXPECT_EQ(main.plCyan->Caption(), GetParam().Cyan);
    EXPECT_EQ(main.plMagenta->Caption(), GetParam().Magenta);
    EXPECT_EQ(main.plWhite->Caption(), GetParam().White);
}

// Colours 0 to 3 belong to the black, cyan, magenta and white panels in that order. L = 3 and R =
// 0 therefore mark white "L " and black " R", and a colour chosen twice shows "LR" on one panel.
INSTANTIATE_TEST_SUITE_P(Table, PanelMarks,
                         ::testing::Values(PanelCase{"StartUp", 3, 0, " R", "  ", "  ", "L "},
                                           PanelCase{"BothOnMagenta", 2, 2, "  ", "  ", "LR", "  "},
                                           PanelCase{"CyanAndWhite", 1, 3, "  ", "L ", "  ", " R"}),
                         CaseName());

TEST_F(ShownWindow, MarkedWindowRectangleRepaintsTheBoxesUnderItInTheirOwnCoordinates)
{
    TMain& main = Editor();
    // Lets the paints still waiting from showing the window go by before the recorders are put in,
    // so they are not counted.
    QApplication::processEvents();
    std::vector<TRect> tileClips;
    std::vector<TRect> sheetClips;
    main.pbTile->OnPaint = [&](TObject*) { tileClips.push_back(main.pbTile->Canvas().ClipRect); };
    main.pbAll->OnPaint = [&](TObject*) { sheetClips.push_back(main.pbAll->Canvas().ClipRect); };
    main.InvalidateRect(TRect{-60, -60, 12, 20});
    QApplication::processEvents();
    // The marked rectangle meets pbTile's {4, 4, 132, 132} in {4, 4, 12, 20}; less the box's
    // corner (4, 4) that is {0, 0, 8, 16}. The sheet begins at row 136, far below, and gets no
    // paint.
    EXPECT_EQ(tileClips, (std::vector<TRect>{{0, 0, 8, 16}}));
    EXPECT_TRUE(sheetClips.empty());
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter sees events before the widget does. Qt drops the filter when the counter is
    // destroyed, so one on the stack can watch a widget that lives longer.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
};

struct MarkCase
{
    const char* Name;
    TRect Rect;
    // What the mark must repaint. The canvas has no flag, because the test works that out from the
    // rectangle's left edge.
    bool WindowPainted, Bevel1Painted, Bevel3Painted, TileButtonPainted;
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MarkedArea : public ShownEditorTest, public ::testing::WithParamInterface<MarkCase>
{
};

} // namespace

// What cannot show in a marked rectangle is left unpainted: the window's background under a box
// that covers the rectangle, a bevel's inside, a panel. What can show is always repainted.
TEST_P(MarkedArea, RepaintsOnlyWhatCanShowThere)
{
    TMain& main = Editor();
    // Paints left over from showing the window would otherwise reach the counters and look like
    // answers to the mark.
    QApplication::processEvents();
    PaintCounter window(main.Client()), bevel1(main.Bevel1->Widget()),
        bevel3(main.Bevel3->Widget()), canvas(main.pbTile->Widget()),
        tileButton(main.sbTile->Widget()), panel(main.plBlack->Widget());
    main.InvalidateRect(GetParam().Rect);
    QApplication::processEvents();
    // Asks whether there was a paint, not how many, since Qt may join several marks into one
    // event.
    EXPECT_EQ(window.Paints > 0, GetParam().WindowPainted);
    EXPECT_EQ(bevel1.Paints > 0, GetParam().Bevel1Painted);
    EXPECT_EQ(bevel3.Paints > 0, GetParam().Bevel3Painted);
    EXPECT_EQ(tileButton.Paints > 0, GetParam().TileButtonPainted);
    // A panel is a window of its own: what its parent marks never repaints it.
    EXPECT_EQ(panel.Paints, 0);
    // The canvas ends at column 132, so in this table a rectangle that starts left of that touches
    // it. A case lying over the tile sheet would also start there without touching the canvas and
    // would need another rule.
    EXPECT_EQ(canvas.Paints > 0, GetParam().Rect.Left < 132);
}

// BrushFootprint reaches the most: it rises above the canvas over Bevel1's top edge, crosses
// Bevel3's left edge at column 135, and enters the Tile button, which starts at (136, 116). It
// also overlaps the black panel, which must stay unpainted. OverThePreviewFrame stops at row 80,
// short of the button.
INSTANTIATE_TEST_SUITE_P(
    Window, MarkedArea,
    ::testing::Values(MarkCase{"OneCanvasCell", {60, 60, 68, 68}, false, false, false, false},
                      MarkCase{"WholeCanvas", {4, 4, 132, 132}, false, false, false, false},
                      MarkCase{"WholePreview", {136, 68, 168, 100}, false, false, false, false},
                      MarkCase{"AcrossTheCanvasEdge", {-4, -4, 20, 20}, true, true, false, false},
                      MarkCase{"OverThePreviewFrame", {134, 66, 150, 80}, true, false, true, false},
                      MarkCase{"BrushFootprint", {4, -4, 140, 132}, true, true, true, true},
                      MarkCase{"InsideAPanel", {140, 10, 150, 20}, false, false, false, false}),
    CaseName());
