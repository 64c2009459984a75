// The brush: selection drags and their outcomes, clearing on sbBrush, stamping and transparency.
#include "ToolsTestSupport.h"

#include <QTest>

namespace {

// Every pixel different from its neighbours in the same row, so a shifted copy shows.
TTile Numbered()
{
    // Row 0 runs 0123 and row 1 runs 2301, so a copy that is one column or one row off differs.
    // The pattern repeats every four columns and every two rows.
    TTile tile;
    for (int x = 0; x < TileSize; ++x)
        for (int y = 0; y < TileSize; ++y)
            tile[PixelIndex(x, y)] = static_cast<std::uint8_t>((x + 2 * y) % 4);
    return tile;
}

struct SelectionCase
{
    const char* Name;
    std::vector<std::pair<int, int>> Path; // anchor, then every cell moved to; the last is released
    int Width, Height;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.Name;
}

class BrushTool : public ToolsTest
{
protected:
    // A drag with the Brush tool along the cells of `path`.
    void Select(const std::vector<std::pair<int, int>>& path,
                Qt::MouseButton button = Qt::LeftButton)
    {
        // Needed for each selection, since finishing one puts Paint down again.
        ChooseTool(Editor().sbBrush);
        // The press acts at the cell of the last move, so the pointer has to be on the anchor
        // first.
        MoveToCell(path.front().first, path.front().second);
        canvas->Press(button);
        // The path starts with the anchor itself, so even a one-cell path sends a move while
        // selecting.
        for (auto [x, y] : path)
            MoveToCell(x, y);
        canvas->Release(button);
    }
};

class Selection : public BrushTool, public ::testing::WithParamInterface<SelectionCase>
{
};

} // namespace

TEST_P(Selection, SetsTheBrushFromTheAnchorToTheReleaseCellAndPutsPaintDown)
{
    const SelectionCase& c = GetParam();
    TMain& main = Editor();
    // A size that no case expects, so a selection that failed to set the brush would show.
    main.BrushWidth = 7;
    main.BrushHeight = 7;
    Current() = Numbered();
    Select(c.Path);
    EXPECT_EQ(main.BrushWidth, c.Width);
    EXPECT_EQ(main.BrushHeight, c.Height);
    EXPECT_FALSE(main.Selecting);
    EXPECT_FALSE(main.Drawing);
    EXPECT_TRUE(main.sbPaint->Down());
    EXPECT_FALSE(main.sbBrush->Down());
    EXPECT_TRUE(SameTile(Numbered(), Current())) << "selecting changes no pixel";
    // Brush pixels are stored from (0, 0) whatever the anchor was. For a zero or negative size the
    // loops do not run, and only the sizes are checked.
    const auto [sx, sy] = c.Path.front();
    for (int j = 0; j < c.Width; ++j)
        for (int i = 0; i < c.Height; ++i)
            EXPECT_EQ(main.BrushPixels[PixelIndex(j, i)], Numbered()[PixelIndex(sx + j, sy + i)])
                << "brush pixel " << j << ", " << i;
}

// Each size is release minus anchor plus one: from (2, 9) to (5, 11) is 5 - 2 + 1 = 4 by 11 - 9 +
// 1 = 3. Going left or up gives zero or less: column 5 to 4 gives 0, and 5 to 2 gives -2.
// Releasing on the anchor is the exception, giving 0 x 0 and not 1 x 1, wherever the drag went in
// between.
INSTANTIATE_TEST_SUITE_P(
    Table, Selection,
    ::testing::Values(
        SelectionCase{"ReleasedOnTheAnchorClears", {{6, 6}}, 0, 0},
        SelectionCase{"WanderingBackToTheAnchorClears", {{3, 3}, {9, 12}, {0, 0}, {3, 3}}, 0, 0},
        SelectionCase{"SmallestIsTwoByOne", {{3, 3}, {4, 3}}, 2, 1},
        SelectionCase{"OrOneByTwo", {{3, 3}, {3, 4}}, 1, 2},
        SelectionCase{"FourByThree", {{2, 9}, {5, 11}}, 4, 3},
        SelectionCase{"WholeTile", {{0, 0}, {15, 15}}, 16, 16},
        SelectionCase{"ColumnJustLeftGivesWidthZero", {{5, 5}, {4, 9}}, 0, 5},
        SelectionCase{"LeftAndDownStampsNothing", {{5, 5}, {2, 7}}, -2, 3},
        SelectionCase{"RightAndUpStampsNothing", {{5, 5}, {7, 2}}, 3, -2}),
    CaseName());

TEST_F(BrushTool, APressWithAnyButtonStartsASelectionWithoutDrawing)
{
    TMain& main = Editor();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        ChooseTool(main.sbBrush);
        // Given a known value beforehand, to show that starting a selection does not pick a
        // drawing colour, whichever button is used.
        main.DrawColor = 2;
        MoveToCell(4, 6);
        // Drops the marks of the move, so the comparison sees those of the press alone.
        invalidations.clear();
        canvas->Press(button);
        EXPECT_TRUE(main.Selecting) << button;
        EXPECT_FALSE(main.Drawing);
        EXPECT_EQ(main.DrawColor, 2);
        EXPECT_EQ(main.SelStartX, 4);
        EXPECT_EQ(main.SelStartY, 6);
        // Compared as a sequence: the cursor cell comes first, then the canvas as a whole.
        EXPECT_EQ(invalidations, (std::vector{CursorCellAt(4, 6), WholeCanvas()}));
        invalidations.clear();
        // A move while selecting marks the old and new footprints as any move does, and then the
        // canvas as well.
        MoveToCell(6, 6);
        EXPECT_EQ(invalidations,
                  (std::vector{FootprintAt(4, 6), FootprintAt(6, 6), WholeCanvas()}));
        invalidations.clear();
        canvas->Release(button);
        // Unlike the end of a drawing drag, this marks neither preview nor sheet square: the
        // tile's pixels are unchanged.
        EXPECT_EQ(invalidations, std::vector{WholeCanvas()});
        EXPECT_EQ(main.BrushWidth, 3);
    }
    EXPECT_TRUE(SameTile(TTile{}, Current()));
}

TEST_F(BrushTool, ARightClickOnBrushClearsItAndKeepsTheTool)
{
    TMain& main = Editor();
    Select({{1, 1}, {4, 4}});
    // Selecting left Paint down. Another tool is chosen so that a right click which switched tools
    // would be noticed.
    ChooseTool(main.sbChange);
    invalidations.clear();
    QTest::mouseClick(main.sbBrush->Widget(), Qt::MiddleButton);
    EXPECT_EQ(main.BrushWidth, 4) << "a middle click does nothing";
    EXPECT_TRUE(invalidations.empty());
    QTest::mouseClick(main.sbBrush->Widget(), Qt::RightButton);
    EXPECT_EQ(main.BrushWidth, 0);
    EXPECT_EQ(main.BrushHeight, 0);
    EXPECT_TRUE(main.sbChange->Down());
    EXPECT_EQ(invalidations, std::vector{WholeCanvas()});

    // The right click emptied the brush, so a new one is needed to show that a left click keeps
    // it.
    Select({{1, 1}, {4, 4}});
    QTest::mouseClick(main.sbBrush->Widget(), Qt::LeftButton);
    EXPECT_TRUE(main.sbBrush->Down());
    EXPECT_EQ(main.BrushWidth, 4) << "a left click chooses the tool and keeps the brush";
}

namespace {

// A brush of `Width` x `Height` pixels of colour 1 stamped at cell (X, Y) on a black tile.
struct StampCase
{
    const char* Name;
    int Width, Height;
    int X, Y;
    TRect Covered; // tile pixels that turn 1, right and bottom exclusive
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Stamp : public ToolsTest, public ::testing::WithParamInterface<StampCase>
{
};

} // namespace

TEST_P(Stamp, CentresTheBrushAtSizeDivTwoAndCutsItToTheTile)
{
    const StampCase& c = GetParam();
    TMain& main = Editor();
    // All 256 stored pixels are 1, so only width and height decide how much is stamped.
    main.BrushPixels = FilledTile(1);
    main.BrushWidth = static_cast<SmallInt>(c.Width);
    main.BrushHeight = static_cast<SmallInt>(c.Height);
    // Stamping can skip pixels that match RColor, so it must differ from the brush's colour 1.
    main.RColor = 0;
    // Neither the brush's colour nor the tile's: a stamp made with the drawing colour would show
    // as 3.
    main.DrawColor = 3;
    // Applies the tool directly, without mouse events, so the cell comes from the arguments.
    main.ApplyToolAt(static_cast<SmallInt>(c.X), static_cast<SmallInt>(c.Y));
    TTile expected{};
    // An empty rectangle runs no pass, leaving a black tile as the expected result.
    for (int x = c.Covered.Left; x < c.Covered.Right; ++x)
        for (int y = c.Covered.Top; y < c.Covered.Bottom; ++y)
            expected[PixelIndex(x, y)] = 1;
    EXPECT_TRUE(SameTile(expected, Current()));
    // Tile 0 is the current one. The others are checked because a brush not cut at the edge could
    // write into a neighbouring tile.
    for (int t = 1; t < TileCount; ++t)
        ASSERT_TRUE(SameTile(TTile{}, main.Tiles[t])) << "tile " << t;
}

// The brush starts at cell minus size / 2, rounded down: 4 x 3 at (5, 5) starts at (3, 4) and ends
// before (7, 7). 3 x 3 at (0, 0) starts at (-1, -1), so only columns and rows 0 and 1 remain. 16 x
// 16 at (0, 0) starts at (-8, -8) and keeps its lower right quarter.
INSTANTIATE_TEST_SUITE_P(
    Table, Stamp,
    ::testing::Values(
        StampCase{"FourByThreeHasItsCentreAtColumnTwoRowOne", 4, 3, 5, 5, {3, 4, 7, 7}},
        StampCase{"ThreeByThreeAtTheOriginDropsFirstRowAndColumn", 3, 3, 0, 0, {0, 0, 2, 2}},
        StampCase{"ThreeByThreeAtTheLastCellDropsLastRowAndColumn", 3, 3, 15, 15, {14, 14, 16, 16}},
        StampCase{"WholeTileAtEightCoversTheTile", 16, 16, 8, 8, {0, 0, 16, 16}},
        StampCase{"WholeTileAtTheOriginKeepsOneQuarter", 16, 16, 0, 0, {0, 0, 8, 8}},
        StampCase{"TwoByOne", 2, 1, 7, 0, {6, 0, 8, 1}},
        StampCase{"NegativeWidthStampsNothing", -2, 3, 8, 8, {0, 0, 0, 0}},
        StampCase{"NegativeHeightStampsNothing", 3, -2, 8, 8, {0, 0, 0, 0}}),
    CaseName());

TEST_F(BrushTool, AWholeTileBrushCopiesTheTileWithBgBrushOff)
{
    TMain& main = Editor();
    Current() = Numbered();
    Select({{0, 0}, {15, 15}});
    // With transparency off, pixels equal to RColor are copied too; otherwise they would be left
    // out of the copy.
    main.cbBgBrush->SetChecked(false);
    MakeCurrent(40);
    // A 16-wide brush starts at 8 - 16 / 2 = 0, so this cell lines it up with the tile.
    MoveToCell(8, 8);
    canvas->Press(Qt::RightButton);
    canvas->Release(Qt::RightButton);
    EXPECT_TRUE(SameTile(Numbered(), main.Tiles[40])) << "the button's colour plays no part";
}

TEST_F(BrushTool, TransparencyFollowsRColorAtTheMomentOfStamping)
{
    TMain& main = Editor();
    Current() = TileFromPicture(
        {"0202000000000000", "2020000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
         "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"});
    // Set before the selection and changed only afterwards: if transparency were settled while
    // selecting, every case below would give the same result.
    main.RColor = 0;
    Select({{0, 0}, {3, 1}});
    ASSERT_EQ(main.BrushWidth, 4);

    // A 4 x 2 brush at (2, 5) starts at (0, 4). Its first row is 0202: with RColor 0 the zeros let
    // the white through, giving 3232, and with RColor 2 the twos do, giving 0303. With the box
    // off, or with RColor 1, which the brush lacks, the row arrives whole.
    struct
    {
        SmallInt RColor;
        bool BgBrush;
        const char* Row0; // rows 4 and 5 of a white tile after a stamp at (2, 5)
        const char* Row1;
    } const cases[] = {
        {0, true, "3232333333333333", "2323333333333333"},
        {2, true, "0303333333333333", "3030333333333333"},
        {2, false, "0202333333333333", "2020333333333333"},
        {1, true, "0202333333333333", "2020333333333333"},
    };
    for (const auto& c : cases) {
        main.RColor = c.RColor;
        main.cbBgBrush->SetChecked(c.BgBrush);
        // Colour 3 is absent from the brush, so each skipped pixel stands out. Refilling also
        // removes the previous case's stamp.
        Current() = FilledTile(3);
        MoveToCell(2, 5);
        canvas->Press(Qt::LeftButton);
        canvas->Release(Qt::LeftButton);
        TTile expected = FilledTile(3);
        for (int x = 0; x < TileSize; ++x) {
            expected[PixelIndex(x, 4)] = static_cast<std::uint8_t>(c.Row0[x] - '0');
            expected[PixelIndex(x, 5)] = static_cast<std::uint8_t>(c.Row1[x] - '0');
        }
        EXPECT_TRUE(SameTile(expected, Current())) << "RColor " << c.RColor << " Bg " << c.BgBrush;
    }
}

// One stamp per cell the pointer reports, with nothing filled in between. A 2 x 1 brush starts one
// column left of the cursor, so (1, 3) covers columns 0 and 1, and (9, 10) covers columns 8 and 9
// of row 10.
TEST_F(BrushTool, ADragLeavesATrailOfStamps)
{
    TMain& main = Editor();
    main.BrushPixels = FilledTile(2);
    main.BrushWidth = 2;
    main.BrushHeight = 1;
    main.cbBgBrush->SetChecked(false);
    MoveToCell(1, 3);
    canvas->Press(Qt::LeftButton);
    MoveToCell(5, 3);
    MoveToCell(9, 10);
    canvas->Release(Qt::LeftButton);
    TTile expected{};
    for (auto [x, y] : {std::pair{0, 3}, {1, 3}, {4, 3}, {5, 3}, {8, 10}, {9, 10}})
        expected[PixelIndex(x, y)] = 2;
    EXPECT_TRUE(SameTile(expected, Current()));
}

// A zero width alone counts as no brush, even with a height of 5 left from the selection.
TEST_F(BrushTool, WithWidthZeroPaintPaintsSinglePixels)
{
    TMain& main = Editor();
    Select({{5, 5}, {4, 9}});
    ASSERT_EQ(main.BrushWidth, 0);
    ASSERT_EQ(main.BrushHeight, 5);
    main.LColor = 1;
    ClickCell(10, 2);
    EXPECT_TRUE(SameTile(TileWithPixel(10, 2, 1), Current()));
}

// A width of -2 is not zero, so painting does not fall back to single pixels and the clicks change
// nothing. Clearing the brush brings single pixels back, here in the starting left colour 3.
TEST_F(BrushTool, AReversedBrushStampsNothingUntilCleared)
{
    TMain& main = Editor();
    Select({{5, 5}, {2, 7}});
    for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {15, 15}})
        ClickCell(x, y);
    EXPECT_TRUE(SameTile(TTile{}, Current()));
    QTest::mouseClick(main.sbBrush->Widget(), Qt::RightButton);
    ClickCell(15, 15);
    EXPECT_TRUE(SameTile(TileWithPixel(15, 15, 3), Current()));
}

// The brush holds its own copy of the pixels, so stamping after the switch does not read from the
// new tile.
TEST_F(BrushTool, TheBrushStaysWhenAnotherTileIsMadeCurrent)
{
    TMain& main = Editor();
    Current() = Numbered();
    Select({{2, 2}, {3, 3}});
    // The selected block is 2 3 over 0 1. All four colours occur, so any RColor would leave a gap
    // if transparency were on.
    main.cbBgBrush->SetChecked(false);
    MakeCurrent(99);
    ClickCell(10, 10); // origin (9, 9)
    TTile expected{};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            expected[PixelIndex(9 + j, 9 + i)] = Numbered()[PixelIndex(2 + j, 2 + i)];
    EXPECT_TRUE(SameTile(expected, main.Tiles[99]));
}
