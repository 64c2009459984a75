// The canvas's pointer events: cursor cell, drag states, tools, repaint marks and capture.
#include "ToolsTestSupport.h"

#include <QMainWindow>
#include <QTest>
#include <QWindow>

namespace {

// One pointer position on the canvas with the cell and label it must give.
struct CellCase
{
    const char* Name;
    int X, Y;          // pointer in canvas pixels
    int CellX, CellY;  // the cursor cell it gives
    const char* Label; // lbPos
};

void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.Name;
}

class CursorCell : public ToolsTest, public ::testing::WithParamInterface<CellCase>
{
};

} // namespace

TEST_P(CursorCell, FollowsThePointerClampedAndChangesNoPixel)
{
    const CellCase& c = GetParam();
    TMain& main = Editor();
    // No case expects 7 in either direction, so a cursor that failed to move would be caught.
    main.CursorX = 7;
    main.CursorY = 7;
    canvas->Move(c.X, c.Y);
    EXPECT_EQ(main.CursorX, c.CellX);
    EXPECT_EQ(main.CursorY, c.CellY);
    EXPECT_EQ(main.lbPos->Caption(), c.Label);
    EXPECT_TRUE(SameTile(TTile{}, Current()));
    EXPECT_FALSE(main.Drawing);
}

// Positions are divided by 8 and then held within 0 to 15: 31 gives 3, 103 gives 12, 130 gives 16
// and so 15, and -8 gives -1 and so 0. The far case uses the limits of a signed 16-bit number, to
// catch a clamp applied after a value has wrapped.
INSTANTIATE_TEST_SUITE_P(Table, CursorCell,
                         ::testing::Values(CellCase{"LeftOfAndBelow", -5, 130, 0, 15, "0, 15"},
                                           CellCase{"LastColumnFirstRow", 127, 0, 15, 0, "15, 0"},
                                           CellCase{"JustAboveLeft", -1, -1, 0, 0, "0, 0"},
                                           CellCase{"MinusSevenTruncatesToZero", -7, 8, 0, 1,
                                                    "0, 1"},
                                           CellCase{"WholeCellLeft", -8, 15, 0, 1, "0, 1"},
                                           CellCase{"LastPixelOfCell", 31, 103, 3, 12, "3, 12"},
                                           CellCase{"FarOutside", 32767, -32768, 15, 0, "15, 0"},
                                           CellCase{"JustPastTheEnd", 128, 128, 15, 15, "15, 15"}),
                         CaseName());

// The press position (100, 100) would be cell (12, 12), but a press takes the cursor cell that
// moves have set, which starts at (0, 0). The pixel gets the starting left colour 3.
TEST_F(ToolsTest, APressBeforeAnyMoveActsAtCellZeroNotAtItsOwnPosition)
{
    canvas->PressAt(Qt::LeftButton, QPoint(100, 100));
    canvas->Release(Qt::LeftButton);
    EXPECT_TRUE(SameTile(TileWithPixel(0, 0, 3), Current()));
}

// The press is sent at cell (0, 15), far from the cursor, to show which of the two counts. The
// selection's start cell is recorded even though the tool is Paint.
TEST_F(ToolsTest, APressActsAtTheCellOfTheLastMove)
{
    MoveToCell(9, 4);
    canvas->PressAt(Qt::LeftButton, QPoint(2, 120));
    EXPECT_TRUE(SameTile(TileWithPixel(9, 4, 3), Current()));
    EXPECT_EQ(Editor().SelStartX, 9);
    EXPECT_EQ(Editor().SelStartY, 4);
}

namespace {

// A press with one button and one tool on a black tile, with LColor 1 and RColor 2.
struct ButtonCase
{
    const char* Name;
    // Must equal a tool button's caption exactly; it is looked up by that text.
    const char* Tool;
    Qt::MouseButton Button;
    std::uint8_t Expected; // colour of the pixels the tool writes
    int Changed;           // how many pixels change
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ButtonColour : public ToolsTest, public ::testing::WithParamInterface<ButtonCase>
{
};

// Returns null when no caption matches, and the caller uses the result without a check.
TSpeedButton* ToolNamed(TMain& main, const std::string& caption)
{
    for (TSpeedButton* b : {main.sbPaint, main.sbFill, main.sbChange, main.sbMove, main.sbBrush})
        if (b->Caption() == caption)
            return b;
    return nullptr;
}

// The tile starts black and the tools write 1 or 2, so counting the expected colour gives the
// number of changed pixels.
int Count(const TTile& tile, std::uint8_t value)
{
    return static_cast<int>(std::count(tile.begin(), tile.end(), value));
}

} // namespace

TEST_P(ButtonColour, LeftDrawsLColorAndAnyOtherButtonRColor)
{
    const ButtonCase& c = GetParam();
    TMain& main = Editor();
    main.LColor = 1;
    main.RColor = 2;
    ChooseTool(ToolNamed(main, c.Tool));
    MoveToCell(6, 5);
    // The tool takes effect on the press itself: all pixel checks come before the release.
    canvas->Press(c.Button);
    EXPECT_EQ(main.DrawColor, c.Expected);
    EXPECT_EQ(Current()[PixelIndex(6, 5)], c.Expected);
    EXPECT_EQ(Count(Current(), c.Expected), c.Changed);
    EXPECT_TRUE(main.Drawing);
    canvas->Release(c.Button);
    EXPECT_FALSE(main.Drawing);
}

// Fill reaches all 16 x 16 = 256 pixels because the black tile is one connected area. The middle
// button behaves as the right one for both tools.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonColour,
    ::testing::Values(ButtonCase{"PaintLeft", "Paint", Qt::LeftButton, 1, 1},
                      ButtonCase{"PaintRight", "Paint", Qt::RightButton, 2, 1},
                      ButtonCase{"PaintMiddle", "Paint", Qt::MiddleButton, 2, 1},
                      ButtonCase{"FillLeft", "Fill", Qt::LeftButton, 1, 256},
                      ButtonCase{"FillRight", "Fill", Qt::RightButton, 2, 256},
                      ButtonCase{"FillMiddle", "Fill", Qt::MiddleButton, 2, 256}),
    CaseName());

// The drag visits one pixel of each colour: the 1 at (0, 0) becomes 3, while the 2, the 3 and the
// 0 stay. The right button is used to show that the direction of the change does not depend on it.
TEST_F(ToolsTest, ChangeTurnsLColorIntoRColorWhicheverButtonIsUsed)
{
    TMain& main = Editor();
    Current() = TileFromPicture(
        {"1200000000000000", "3000000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"});
    main.LColor = 1;
    main.RColor = 3;
    ChooseTool(main.sbChange);
    MoveToCell(0, 0);
    canvas->Press(Qt::RightButton);
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {5, 5}})
        MoveToCell(x, y);
    canvas->Release(Qt::RightButton);
    EXPECT_TRUE(SameTile(
        TileFromPicture(
            {"3200000000000000", "3000000000000000", "0000000000000000", "0000000000000000",
             "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
             "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
             "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"}),
        Current()));
}

TEST_F(ToolsTest, ChangeWithEqualColoursChangesNothing)
{
    TMain& main = Editor();
    Current() = FilledTile(2);
    // An odd pixel on the drag's path: it does not match LColor, so it must survive while its
    // neighbours are replaced by their own colour.
    Current()[PixelIndex(4, 4)] = 1;
    const TTile before = Current();
    main.LColor = 2;
    main.RColor = 2;
    ChooseTool(main.sbChange);
    MoveToCell(3, 4);
    canvas->Press(Qt::LeftButton);
    MoveToCell(4, 4);
    MoveToCell(5, 4);
    canvas->Release(Qt::LeftButton);
    EXPECT_TRUE(SameTile(before, Current()));
}

// Runs along the diagonal from (0, 15) to (15, 0), so both coordinates change each time. Without a
// press there is no drag, and the tool is not applied.
TEST_F(ToolsTest, MovesWithoutAButtonOnlyTrackTheCursor)
{
    for (int k = 0; k < 16; ++k)
        MoveToCell(k, 15 - k);
    EXPECT_TRUE(SameTile(TTile{}, Current()));
    EXPECT_EQ(Editor().lbPos->Caption(), "15, 0");
}

TEST_F(ToolsTest, MovesWithinOneCellReapplyTheTool)
{
    TMain& main = Editor();
    main.LColor = 1;
    main.RColor = 2;
    for (TSpeedButton* tool : {main.sbPaint, main.sbChange}) {
        ChooseTool(tool);
        Current() = FilledTile(1);
        // The first pixel of cell 3. The offsets below give x from 25 to 31 and y from 30 down to
        // 24, all still in that cell.
        canvas->Move(8 * 3, 8 * 3);
        canvas->Press(Qt::RightButton);
        for (int offset = 1; offset < 8; ++offset) {
            // Undoes the tool's work before each move; otherwise the first application would hide
            // a move that did nothing. Colour 1 is also LColor, which Change needs in order to
            // act.
            Current()[PixelIndex(3, 3)] = 1;
            canvas->Move(8 * 3 + offset, 8 * 3 + 7 - offset);
            EXPECT_EQ(Current()[PixelIndex(3, 3)], 2) << tool->Caption() << " offset " << offset;
        }
        canvas->Release(Qt::RightButton);
    }
}

// The first move paints (3, 2) with 1 and the second press repaints it with 2, the colour that (4,
// 2) then gets. The drag is one shared state, not one per button, so the right button's release
// ends it and (5, 2) stays black.
TEST_F(ToolsTest, ASecondPressRepicksTheColourAndTheFirstReleaseEndsTheDrag)
{
    TMain& main = Editor();
    main.LColor = 1;
    main.RColor = 2;
    MoveToCell(2, 2);
    canvas->Press(Qt::LeftButton);
    MoveToCell(3, 2);
    canvas->Press(Qt::RightButton);
    EXPECT_EQ(main.DrawColor, 2);
    // The second press also restarts the selection's start cell, which was column 2.
    EXPECT_EQ(main.SelStartX, 3);
    MoveToCell(4, 2);
    canvas->Release(Qt::RightButton);
    EXPECT_FALSE(main.Drawing) << "the left button is still held";
    MoveToCell(5, 2);
    canvas->Release(Qt::LeftButton);
    EXPECT_EQ(Current()[PixelIndex(2, 2)], 1);
    EXPECT_EQ(Current()[PixelIndex(3, 2)], 2);
    EXPECT_EQ(Current()[PixelIndex(4, 2)], 2);
    EXPECT_EQ(Current()[PixelIndex(5, 2)], 0);
}

TEST_F(ToolsTest, AMoveMarksTheFootprintAtTheOldThenTheNewCell)
{
    TMain& main = Editor();
    MoveToCell(2, 3);
    invalidations.clear();
    MoveToCell(7, 9);
    // The old cell comes first. With no brush each footprint is a single cell.
    EXPECT_EQ(invalidations, (std::vector{FootprintAt(2, 3), FootprintAt(7, 9)}));

    // Set directly, as the marks depend only on the brush's size and not on its pixels.
    main.BrushWidth = 3;
    main.BrushHeight = 2;
    canvas->Press(Qt::LeftButton);
    invalidations.clear();
    // A move during a drag marks the same two footprints, now as large as the brush. This cell
    // puts the brush partly off the canvas on the left.
    MoveToCell(0, 15);
    EXPECT_EQ(invalidations, (std::vector{FootprintAt(7, 9), FootprintAt(0, 15)}));
    EXPECT_EQ(FootprintAt(0, 15).Rect, (TRect{-4, 116, 28, 140})) << "not cut to the canvas";
}

TEST_F(ToolsTest, APressMarksTheCursorCellAndTheReleaseTheWholeTile)
{
    TMain& main = Editor();
    // A tile away from the sheet's first row and column, so both offsets count: 37 is column 5,
    // row 2, giving left 4 + 80 = 84 and top 136 + 32 = 168.
    MakeCurrent(37);
    MoveToCell(5, 11);
    invalidations.clear();
    canvas->Press(Qt::LeftButton);
    EXPECT_EQ(invalidations, std::vector{CursorCellAt(5, 11)});
    invalidations.clear();
    canvas->Release(Qt::LeftButton);
    // The preview and sheet square wait for the end of the drag; while drawing, only the canvas is
    // marked.
    EXPECT_EQ(invalidations, WholeTile());
    EXPECT_EQ(WholeTile()[2].Rect, (TRect{84, 168, 100, 184}));

    invalidations.clear();
    // The first release already ended the drag, so this one finds nothing to finish.
    canvas->Release(Qt::LeftButton);
    EXPECT_TRUE(invalidations.empty()) << "a release without a drag marks nothing";
    EXPECT_EQ(main.Tiles[37][PixelIndex(5, 11)], 3);
}

TEST_F(ToolsTest, ThePressMarksTheCursorCellWhateverTheBrush)
{
    // A 4 x 3 footprint at (15, 0) would start at (108, -4), while the cursor cell starts at (124,
    // 4), so the two cannot be confused.
    TMain& main = Editor();
    main.BrushWidth = 4;
    main.BrushHeight = 3;
    MoveToCell(15, 0);
    invalidations.clear();
    canvas->Press(Qt::LeftButton);
    ASSERT_FALSE(invalidations.empty());
    // Only the first mark is compared; what may follow it is left open.
    EXPECT_EQ(invalidations.front(), CursorCellAt(15, 0));
}

namespace {

// A shown window whose events go through the window system, as a person's would: the pointer
// grab decides which widget receives them.
class CapturedDrag : public ToolsTest, public ::testing::WithParamInterface<Qt::MouseButton>
{
protected:
    QWindow* Window() { return Editor().Window()->windowHandle(); }
    // Client coordinates to the window's own.
    QPoint InWindow(int x, int y)
    {
        // Test positions are in client coordinates, while QTest's window functions expect the
        // window's own.
        return Editor().Client()->mapTo(Editor().Window(), QPoint(x, y));
    }
};

} // namespace

// The canvas starts 4 pixels into the client area, so (60, 60) is cell (7, 7). Below the canvas
// the row is held at 15, giving (7, 15). Left of the window the column is held at 0, giving (0,
// 10), since (90 - 4) / 8 is 10. Over the tool buttons the result is (15, 0).
TEST_P(CapturedDrag, KeepsPaintingTheEdgeCellsBeyondTheCanvas)
{
    TMain& main = Editor();
    const Qt::MouseButton button = GetParam();
    // Equal to the starting left colour, so the checks hold for either button.
    main.RColor = 3;
    // The move has to precede the press, which acts at the last tracked cell.
    QTest::mouseMove(Window(), InWindow(60, 60));
    QTest::mousePress(Window(), button, {}, InWindow(60, 60));
    QTest::mouseMove(Window(), InWindow(60, 200)); // over the sheet below the canvas
    EXPECT_EQ(main.CursorY, 15);
    QTest::mouseMove(Window(), InWindow(-40, 90)); // left of the window
    EXPECT_EQ(main.CursorX, 0);
    QTest::mouseMove(Window(), InWindow(230, 10)); // over the tool buttons
    QTest::mouseRelease(Window(), button, {}, InWindow(230, 10));
    EXPECT_FALSE(main.Drawing) << "the release reaches the canvas";
    EXPECT_EQ(main.CurTile, 0) << "the sheet got no press";
    EXPECT_EQ(Current()[PixelIndex(7, 7)], 3);
    EXPECT_EQ(Current()[PixelIndex(7, 15)], 3);
    EXPECT_EQ(Current()[PixelIndex(0, 10)], 3);
    EXPECT_EQ(Current()[PixelIndex(15, 0)], 3);
    // Exactly the four visited cells: the long jumps leave no line between them.
    EXPECT_EQ(std::count(Current().begin(), Current().end(), 3), 4) << PictureOf(Current());
}

INSTANTIATE_TEST_SUITE_P(Buttons, CapturedDrag, ::testing::Values(Qt::LeftButton, Qt::RightButton));

TEST_F(ToolsTest, MoveWithoutASourceShowsTheMessageAndPaintGoesDown)
{
    TMain& main = Editor();
    ChooseTool(main.sbMove);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // The text is checked whole, then by length and by the position of its break: 35 characters,
    // the two-character break and 31 more make 68.
    EXPECT_EQ(dialogs.Messages()[0].Text, NoSourceText);
    EXPECT_EQ(dialogs.Messages()[0].Text.size(), 68u);
    EXPECT_EQ(dialogs.Messages()[0].Text.substr(35, 2), "\n\r");
    EXPECT_TRUE(main.sbPaint->Down());
    EXPECT_FALSE(main.sbMove->Down());
    // -1 means that no source is set; the refused choice of Move leaves it so.
    EXPECT_EQ(main.SourceTile, -1);
}

TEST_F(ToolsTest, ARightClickOnMoveSetsTheSourceWithoutPressingIt)
{
    TMain& main = Editor();
    MakeCurrent(21);
    // A tool other than the starting one, so a right click that changed the tool would be seen.
    ChooseTool(main.sbChange);
    invalidations.clear();
    QTest::mouseClick(main.sbMove->Widget(), Qt::RightButton);
    EXPECT_EQ(main.SourceTile, 21);
    EXPECT_TRUE(main.sbChange->Down());
    EXPECT_TRUE(invalidations.empty());
    QTest::mouseClick(main.sbMove->Widget(), Qt::MiddleButton);
    // Clicking again with another tile current is what proves the point: with tile 21 current, a
    // middle click that set the source would leave the same number.
    MakeCurrent(22);
    QTest::mouseClick(main.sbMove->Widget(), Qt::MiddleButton);
    EXPECT_EQ(main.SourceTile, 21) << "only the right button sets the source";
    // Now that a source exists, Move stays down and no message appears.
    ChooseTool(main.sbMove);
    EXPECT_TRUE(main.sbMove->Down());
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ToolsTest, MoveCopiesTheSourcePixelsAtTheSamePlaces)
{
    TMain& main = Editor();
    MakeCurrent(5);
    // Neighbouring pixels differ, and the diagonal visited below takes all four colours in turn.
    for (int i = 0; i < TilePixels; ++i)
        main.Tiles[5][i] = static_cast<std::uint8_t>(i % 4);
    const TTile source = main.Tiles[5];
    // Source and current tile are both 5 here, so every copy reads and writes the same pixel.
    QTest::mouseClick(main.sbMove->Widget(), Qt::RightButton);
    ChooseTool(main.sbMove);
    MoveToCell(0, 0);
    canvas->Press(Qt::LeftButton);
    for (int x = 0; x < 16; ++x)
        MoveToCell(x, x);
    canvas->Release(Qt::LeftButton);
    EXPECT_TRUE(SameTile(source, main.Tiles[5])) << "a tile moved onto itself is unchanged";

    // The source stays 5 while the current tile changes, so from here on the pixels come from
    // another tile.
    MakeCurrent(6);
    main.Tiles[6] = FilledTile(3);
    TTile expected = FilledTile(3);
    MoveToCell(0, 0);
    canvas->Press(Qt::RightButton);
    for (int x = 0; x < 16; ++x) {
        // Only visited cells are copied, each to its own coordinates; the rest of the tile keeps
        // its 3s. The source is checked last, to show that moving leaves it whole.
        MoveToCell(x, x);
        expected[PixelIndex(x, x)] = source[PixelIndex(x, x)];
    }
    canvas->Release(Qt::RightButton);
    EXPECT_TRUE(SameTile(expected, main.Tiles[6]));
    EXPECT_TRUE(SameTile(source, main.Tiles[5]));
}

TEST_F(ToolsTest, SetPixelClippedDropsPixelsOutsideTheTile)
{
    TMain& main = Editor();
    // Tile 1 has a neighbour on both sides in the bank, so a write just before or just past it
    // would land in a tile that the loop below checks.
    MakeCurrent(1);
    // One step outside each side, and two corners where both coordinates are out.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {16, 0}, {0, 16}, {-1, 16}, {16, -1}})
        main.SetPixelClipped(static_cast<SmallInt>(x), static_cast<SmallInt>(y), 3);
    for (int t = 0; t < TileCount; ++t)
        EXPECT_TRUE(SameTile(TTile{}, main.Tiles[t])) << "tile " << t;
    // The last column is still inside, so the limit is 15 and not 14.
    main.SetPixelClipped(15, 0, 2);
    EXPECT_TRUE(SameTile(TileWithPixel(15, 0, 2), main.Tiles[1]));
}
