// The zoomed canvas: its cells under a clip rectangle, each overlay by pixels, the rectangles
// marked for repainting, and hover tracking by the timer.
#include "ViewsTestSupport.h"

#include <QApplication>
#include <QWidget>

namespace {

// Sixteen cells of eight pixels make 128 each way. The clip is in the canvas's own coordinates,
// whereas recorded invalidations are offset by the canvas's place at (4, 4).
const TRect WholeCanvas{0, 0, 128, 128};

// Canvas colour of pixel (x, y) when only the cells of `tile` are drawn.
TColor CellColor(const TTile& tile, int x, int y)
{
    // Integer division gives the column first, then the row: pixel (17, 9) reads cell (2, 1). The
    // value indexes Palette unmasked, so the tiles used here must hold 0..3.
    return Palette[tile[PixelIndex(x / 8, y / 8)]];
}

// On the one-pixel outline of the rectangle left..right-1, top..bottom-1.
bool OnFrame(int x, int y, int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive, as in the clip rectangles, so adjoining cells share no
    // pixel.
    const bool inside = x >= left && x < right && y >= top && y < bottom;
    return inside && (x == left || x == right - 1 || y == top || y == bottom - 1);
}

// The red box and the inner frame in `inner` on cell (cx, cy), else the cell colour.
TColor WithCursorBox(TColor cell, int x, int y, int cx, int cy, TColor inner)
{
    // For cell (15, 15) the red outline runs along 120 and 127, and the inner one along 121 and
    // 126. The 4 by 4 pixels left in the middle keep the cell colour.
    if (OnFrame(x, y, 8 * cx, 8 * cy, 8 * cx + 8, 8 * cy + 8))
        return clRed;
    if (OnFrame(x, y, 8 * cx + 1, 8 * cy + 1, 8 * cx + 7, 8 * cy + 7))
        return inner;
    return cell;
}

// Starts from a plain magenta canvas with the pointer inside, so whatever is not clFuchsia after a
// full paint comes from an overlay. Tests change only the state that matters to them, then call
// Paint.
class CanvasViewTest : public ShownEditorTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: Editor() is used right after it, and the values below
        // must be the last ones written.
        ShownEditorTest::SetUp();
        TMain& m = Editor();
        m.CurTile = 3;
        m.Tiles[3] = FilledTile(2);
        // Set directly instead of through a timer tick, so these tests do not depend on where the
        // pointer is.
        m.CursorInside = true;
        // Colour 1 makes the inner frame of the cursor box aqua. RColor 0 is the brush value that
        // can let the tile show through.
        m.LColor = 1;
        m.RColor = 0;
    }
    // Draws at once within the clip, with no repaint request or event loop, so a test can change a
    // tile between two paints and see which pixels were redrawn.
    void Paint(const TRect& clip = WholeCanvas) { Editor().pbTile->PaintClipped(clip); }
};

} // namespace

TEST_F(CanvasViewTest, ShowsTheCurrentTileEightTimesEnlarged)
{
    TMain& m = Editor();
    // With the pointer inside, an overlay would cover part of the pattern and both comparisons
    // would fail.
    m.CursorInside = false;
    m.Tiles = PatternBank();
    m.CurTile = 77;
    Paint();
    EXPECT_TRUE(SameTile(m.Tiles[77], SampleCells(*m.pbTile, 8)));
    // Sampling yields one value per cell; this check also covers the remaining pixels of each 8 by
    // 8 block.
    EXPECT_TRUE(BoxShows(*m.pbTile, [&](int x, int y) { return CellColor(m.Tiles[77], x, y); }));
}

TEST_F(CanvasViewTest, ClipStartingInsideACellLeavesThatCellAlone)
{
    TMain& m = Editor();
    m.CursorInside = false;
    Paint();
    // The tile changes without a repaint, so the canvas still shows the old magenta and white can
    // only come from the clipped paint below.
    m.Tiles[3] = FilledTile(3);
    // Corners (8, 8), (16, 8), (8, 16) and (16, 16) lie in the clip; cells at x or y 0 do not.
    Paint(TRect{4, 4, 24, 24});
    // Pixels 4 to 7 lie in the clip but stay magenta, because the corner of their cell, at 0, is
    // outside it. White therefore begins at 8 and ends before 24.
    EXPECT_TRUE(BoxShows(*m.pbTile, [](int x, int y) {
        return x >= 8 && y >= 8 && x < 24 && y < 24 ? clWhite : clFuchsia;
    }));
}

TEST_F(CanvasViewTest, CellsAreCutToTheClipRectangle)
{
    TMain& m = Editor();
    m.CursorInside = false;
    Paint();
    m.Tiles[3] = FilledTile(1);
    // The cell at (8, 8) has its corner inside, but only its part within the clip is drawn.
    Paint(TRect{8, 8, 12, 10});
    // Only 4 by 2 pixels of the 8 by 8 cell turn aqua. Together with the previous test this fixes
    // the rule: the corner decides whether a cell is drawn, the clip decides how much of it.
    EXPECT_TRUE(BoxShows(*m.pbTile, [](int x, int y) {
        return x >= 8 && y >= 8 && x < 12 && y < 10 ? clAqua : clFuchsia;
    }));
}

namespace {

// One overlay situation. Both members are plain function pointers, so the lambdas in the table
// cannot capture anything; Expect has to repeat the numbers that Arrange sets.
struct OverlayCase
{
    std::string Name;
    void (*Arrange)(TMain& m);
    // Expected colour at (x, y) over a canvas of plain magenta cells.
    TColor (*Expect)(int x, int y);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const OverlayCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Fills the whole 16 by 16 buffer whatever the size given, so painting past the brush's width or
// height would show up as extra pixels. Negative sizes are passed on unchanged.
void SetBrush(TMain& m, int width, int height, std::uint8_t (*pixel)(int j, int i))
{
    m.BrushWidth = static_cast<SmallInt>(width);
    m.BrushHeight = static_cast<SmallInt>(height);
    for (int j = 0; j < TileSize; ++j)
        for (int i = 0; i < TileSize; ++i)
            m.BrushPixels[PixelIndex(j, i)] = pixel(j, i);
}

// Cyan and white in a checker: never the right-button colour 0.
std::uint8_t Checker(int j, int i)
{
    // Cell (0, 0) gives 1 and (1, 0) gives 3. Neither is the magenta of the tile, so each brush
    // cell that is drawn can be told from the canvas.
    return (i + j) % 2 ? 3 : 1;
}

// White all round a black centre pixel.
std::uint8_t BlackCentre(int j, int i)
{
    return j == 1 && i == 1 ? 0 : 3;
}

// The cases fix an order of precedence. A pointer outside shows nothing; a selection whose cursor
// is not left of or above its anchor shows the yellow frame; otherwise a brush is drawn, and
// without one the cursor box. The fixture's values hold wherever a case does not set its own.
const OverlayCase OverlayCases[] = {
    {"CursorBoxOnLowerRightCell",
     [](TMain& m) {
         m.CursorX = 15;
         m.CursorY = 15;
     },
     [](int x, int y) { return WithCursorBox(clFuchsia, x, y, 15, 15, clAqua); }},
    {"CursorBoxInnerFrameInLColor",
     [](TMain& m) {
         m.CursorX = 4;
         m.CursorY = 9;
         m.LColor = 0;
     },
     [](int x, int y) { return WithCursorBox(clFuchsia, x, y, 4, 9, clBlack); }},
    {"ZeroWidthBrushCountsAsNoBrush",
     [](TMain& m) {
         m.CursorX = 0;
         m.CursorY = 0;
         // Only the height is set and the width stays zero. One zero dimension is enough to bring
         // back the cursor box.
         m.BrushHeight = 4;
     },
     [](int x, int y) { return WithCursorBox(clFuchsia, x, y, 0, 0, clAqua); }},
    {"SelectionOnTheAnchorCellFramesIt",
     [](TMain& m) {
         m.Selecting = true;
         m.SelStartX = m.CursorX = 5;
         m.SelStartY = m.CursorY = 6;
         // A usable brush is present as well, which shows that the selection frame replaces it.
         // Anchor and cursor on one cell still frame that whole cell, 40..47 by 48..55.
         SetBrush(m, 2, 2, Checker);
     },
     [](int x, int y) { return OnFrame(x, y, 40, 48, 48, 56) ? clYellow : clFuchsia; }},
    {"SelectionFramesTheBlockFromAnchorToCursor",
     [](TMain& m) {
         m.Selecting = true;
         m.SelStartX = 2;
         m.SelStartY = 3;
         // The cursor cell belongs to the block, so the right edge is (6 + 1) * 8 = 56 and the
         // bottom (4 + 1) * 8 = 40.
         m.CursorX = 6;
         m.CursorY = 4;
     },
     [](int x, int y) { return OnFrame(x, y, 16, 24, 56, 40) ? clYellow : clFuchsia; }},
    {"LeftOfTheAnchorShowsTheCursorBox",
     [](TMain& m) {
         m.Selecting = true;
         m.SelStartX = 5;
         m.SelStartY = 6;
         // One column left of the anchor is enough to drop the frame, though the row is the same.
         // No brush is set, so the box appears.
         m.CursorX = 4;
         m.CursorY = 6;
     },
     [](int x, int y) { return WithCursorBox(clFuchsia, x, y, 4, 6, clAqua); }},
    {"AboveTheAnchorShowsTheBrush",
     [](TMain& m) {
         m.Selecting = true;
         m.SelStartX = 5;
         m.SelStartY = 6;
         m.CursorX = 5;
         m.CursorY = 5;
         // The same fallback with a brush: one cell wide, its offset 1 / 2 is 0, so it lands on
         // the cursor cell itself.
         SetBrush(m, 1, 1, [](int, int) -> std::uint8_t { return 3; });
     },
     [](int x, int y) { return x >= 40 && x < 48 && y >= 40 && y < 48 ? clWhite : clFuchsia; }},
    {"FullBrushAtOriginShowsItsLowerRightQuarter",
     [](TMain& m) {
         m.CursorX = 0;
         m.CursorY = 0;
         // The brush starts at cursor minus half its size, 0 - 8 = -8, so canvas cell 0 shows
         // brush cell 8 and brush cells 0 to 7 fall off the canvas.
         SetBrush(m, 16, 16, Checker);
     },
     [](int x, int y) {
         if (x >= 64 || y >= 64)
             return clFuchsia;
         return Palette[Checker(x / 8 + 8, y / 8 + 8)];
     }},
    {"OddBrushAtTheLowerRightCornerIsCut",
     [](TMain& m) {
         m.CursorX = 15;
         m.CursorY = 15;
         // Halves round down: 3 / 2 and 2 / 2 are both 1, hence origin 14 on both axes. The third
         // column would be cell 16 and is cut.
         SetBrush(m, 3, 2, [](int j, int i) -> std::uint8_t { return j == 0 && i == 0 ? 1 : 3; });
     },
     [](int x, int y) {
         // Origin (14, 14): the brush's first column and row land on cells 14, 15.
         if (x < 112 || y < 112)
             return clFuchsia;
         return x < 120 && y < 120 ? clAqua : clWhite;
     }},
    {"BgBrushLetsTheTileShowThroughRColorPixels",
     [](TMain& m) {
         m.CursorX = 7;
         m.CursorY = 7;
         // Origin 7 - 1 = 6 puts the brush on pixels 48..71. Its centre equals RColor, so the
         // tile's magenta stays visible there; this case relies on cbBgBrush being checked from
         // the start.
         SetBrush(m, 3, 3, BlackCentre);
     },
     [](int x, int y) {
         const bool inBrush = x >= 48 && x < 72 && y >= 48 && y < 72;
         const bool centre = x >= 56 && x < 64 && y >= 56 && y < 64;
         return inBrush && !centre ? clWhite : clFuchsia;
     }},
    {"WithoutBgBrushRColorPixelsAreDrawn",
     [](TMain& m) {
         m.cbBgBrush->SetChecked(false);
         m.CursorX = 7;
         m.CursorY = 7;
         SetBrush(m, 3, 3, BlackCentre);
     },
     [](int x, int y) {
         if (x >= 56 && x < 64 && y >= 56 && y < 64)
             return clBlack;
         return x >= 48 && x < 72 && y >= 48 && y < 72 ? clWhite : clFuchsia;
     }},
    {"ReversedBrushShowsNoOverlayAtAll",
     [](TMain& m) {
         m.CursorX = 7;
         m.CursorY = 7;
         // A negative width is not zero, so it does not count as "no brush": neither the brush nor
         // the cursor box is drawn.
         SetBrush(m, -2, 3, Checker);
     },
     [](int, int) { return clFuchsia; }},
    {"NoOverlayWhileThePointerIsOutside",
     [](TMain& m) {
         m.CursorInside = false;
         m.Selecting = true;
         m.SelStartX = m.CursorX = 3;
         m.SelStartY = m.CursorY = 3;
         // Selection and brush are both ready to be shown, so an empty result can only be due to
         // CursorInside.
         SetBrush(m, 2, 2, Checker);
     },
     [](int, int) { return clFuchsia; }},
};

// The fixture already is a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second test base.
class CanvasOverlay : public CanvasViewTest, public ::testing::WithParamInterface<OverlayCase>
{
};

} // namespace

TEST_P(CanvasOverlay, DrawsExactlyTheOverlayPixels)
{
    // Arrange runs after SetUp and before the only paint, so no pixels of an earlier overlay can
    // remain.
    GetParam().Arrange(Editor());
    Paint();
    EXPECT_TRUE(BoxShows(*Editor().pbTile, GetParam().Expect));
}

INSTANTIATE_TEST_SUITE_P(Overlays, CanvasOverlay, ::testing::ValuesIn(OverlayCases), CaseName());

TEST_F(CanvasViewTest, CursorBoxFollowsALColorChangeAtTheNextRepaintOfItsCell)
{
    TMain& m = Editor();
    m.CursorX = 2;
    m.CursorY = 2;
    Paint();
    // Changing LColor by itself draws nothing; the inner frame takes the new colour when its cell
    // is painted again.
    m.LColor = 3;
    invalidations.clear();
    m.InvalidateCursorCell();
    // Stops the test before the index below could read an empty list.
    ASSERT_EQ(invalidations.size(), 1u);
    const TRect r = invalidations[0].Rect;
    // The mark is in form coordinates. Cell (2, 2) is marked as 20..28, and taking off the canvas
    // offset of 4 gives 16..24, the clip PaintClipped expects.
    Paint(TRect{r.Left - 4, r.Top - 4, r.Right - 4, r.Bottom - 4});
    EXPECT_TRUE(BoxShows(
        *m.pbTile, [](int x, int y) { return WithCursorBox(clFuchsia, x, y, 2, 2, clWhite); }));
}

namespace {

// Expected lists the marks in the order they are made, since whole vectors are compared.
struct RegionCase
{
    std::string Name;
    void (*Act)(TMain& m);
    std::vector<Invalidation> Expected;
};

void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Rectangles are in form coordinates: the canvas starts at (4, 4), the preview at (136, 68) and
// the sheet at (4, 136). One tile pixel takes 8, 2 and 1 screen pixels there.
const RegionCase RegionCases[] = {
    {"WholeTileMarksCanvasPreviewAndItsSquare",
     [](TMain& m) {
         // Square (5, 2) of the sheet starts at 4 + 5 * 16 = 84 and 136 + 2 * 16 = 168.
         m.CurTileX = 5;
         m.CurTileY = 2;
         m.InvalidateTileRect(0, 0, 15, 15);
     },
     {{"", {4, 4, 132, 132}}, {"", {136, 68, 168, 100}}, {"", {84, 168, 100, 184}}}},
    {"WholeTileOfTheLastSquare",
     [](TMain& m) {
         m.CurTileX = 15;
         m.CurTileY = 7;
         m.InvalidateTileRect(0, 0, 15, 15);
     },
     {{"", {4, 4, 132, 132}}, {"", {136, 68, 168, 100}}, {"", {244, 248, 260, 264}}}},
    {"PartOfTheTileMarksThatPartOnly",
     [](TMain& m) {
         m.CurTileX = 1;
         m.CurTileY = 1;
         // Both corners are inclusive: columns 2 to 5 give 4 + 2 * 8 = 20 up to 4 + 6 * 8 = 52 on
         // the canvas, and 136 + 4 = 140 up to 136 + 12 = 148 on the preview.
         m.InvalidateTileRect(2, 3, 5, 7);
     },
     {{"", {20, 28, 52, 68}}, {"", {140, 74, 148, 84}}, {"", {22, 155, 26, 160}}}},
    {"TiledSheetIsMarkedWhole",
     [](TMain& m) {
         // With the toggle down each square shows the current tile, so marking only square 5 would
         // leave the others stale.
         m.sbTile->SetDown(true);
         m.CurTileX = 5;
         m.InvalidateTileRect(0, 0, 15, 15);
     },
     {{"", {4, 4, 132, 132}}, {"", {136, 68, 168, 100}}, {"pbAll", {4, 136, 260, 264}}}},
    {"FootprintWithoutBrushIsTheCursorCell",
     [](TMain& m) {
         m.CursorX = 3;
         m.CursorY = 5;
         m.InvalidateFootprint();
     },
     {{"", {28, 44, 36, 52}}}},
    {"FootprintOfAFullBrushReachesOutOfTheCanvas",
     [](TMain& m) {
         // Each axis runs from cursor minus half the size to that origin plus the size plus one
         // cell: -8 to 9 here, or -60 to 76 after scaling and offset. The result is not cut to the
         // canvas.
         m.BrushWidth = m.BrushHeight = 16;
         m.InvalidateFootprint();
     },
     {{"", {-60, -60, 76, 76}}}},
    {"FootprintOfAnOddBrushIsOneCellLarger",
     [](TMain& m) {
         m.CursorX = m.CursorY = 15;
         // Width 3 gives cells 14 to 18, exclusive, so 116 to 148; height 2 ends one cell earlier,
         // at 140.
         m.BrushWidth = 3;
         m.BrushHeight = 2;
         m.InvalidateFootprint();
     },
     {{"", {116, 116, 148, 140}}}},
    {"CursorCellWhateverTheBrush",
     [](TMain& m) {
         m.CursorX = 15;
         m.BrushWidth = m.BrushHeight = 5;
         m.InvalidateCursorCell();
     },
     {{"", {124, 4, 132, 12}}}},
};

// Only recorded marks are compared and nothing is painted, so the plain EditorTest fixture is
// enough.
class RepaintRegion : public EditorTest, public ::testing::WithParamInterface<RegionCase>
{
};

} // namespace

TEST_P(RepaintRegion, MarksExactlyItsRectangles)
{
    TMain& m = Editor();
    // Drops marks recorded during set-up, which would otherwise count as the case's own.
    invalidations.clear();
    GetParam().Act(m);
    EXPECT_EQ(invalidations, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Regions, RepaintRegion, ::testing::ValuesIn(RegionCases), CaseName());

namespace {

struct HoverCase
{
    std::string Name;
    int X, Y; // pbTile client coordinates
    bool Inside;
};

void PrintTo(const HoverCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The canvas takes 0 to 127 on both axes; each edge is tried with its last pixel inside and the
// first one outside.
const HoverCase HoverCases[] = {
    {"TopLeftPixel", 0, 0, true},       {"LastColumn", 127, 60, true},
    {"LastRow", 60, 127, true},         {"RightOfTheCanvas", 128, 60, false},
    {"LeftOfTheCanvas", -1, 60, false}, {"BelowTheCanvas", 60, 128, false},
    {"AboveTheCanvas", 60, -1, false},  {"FarAway", 900, -500, false},
};

class Hover : public ShownEditorTest, public ::testing::WithParamInterface<HoverCase>
{
protected:
    // Places the pointer that the timer will see. It is stored in screen coordinates, hence the
    // mapping from the widget; nothing changes in the editor until the next tick.
    void PointAt(int x, int y)
    {
        const QPoint global = Editor().pbTile->Widget()->mapToGlobal(QPoint(x, y));
        input.Cursor = TPoint{global.x(), global.y()};
    }
};

} // namespace

TEST_P(Hover, ATickRepaintsTheCanvasOnlyWhenInsideChanges)
{
    TMain& m = Editor();
    PointAt(GetParam().X, GetParam().Y);
    // Starting from the opposite state forces the first tick to see a change, for cases inside and
    // outside alike.
    m.CursorInside = !GetParam().Inside;
    invalidations.clear();
    m.Timer1->Tick();
    EXPECT_EQ(m.CursorInside, GetParam().Inside);
    EXPECT_EQ(invalidations, (std::vector<Invalidation>{{"pbTile", {4, 4, 132, 132}}}));

    // The pointer has not moved, so a second tick must keep the state and mark nothing; otherwise
    // the canvas would be repainted on every tick.
    invalidations.clear();
    m.Timer1->Tick();
    EXPECT_EQ(m.CursorInside, GetParam().Inside);
    EXPECT_TRUE(invalidations.empty()) << invalidations.size() << " areas marked";
}

INSTANTIATE_TEST_SUITE_P(Timer, Hover, ::testing::ValuesIn(HoverCases), CaseName());

// Uses the parameterised fixture only for PointAt. GetParam must not be called here, as a TEST_F
// has no parameter.
TEST_F(Hover, TheCursorBoxAppearsAndGoesOnTheRealRepaint)
{
    TMain& m = Editor();
    m.CursorX = 15;
    m.CursorY = 15;
    m.LColor = 1;
    // The editor starts on tile 0. Being a reference, it follows the bank that the paint reads.
    const TTile& tile = m.Tiles[0];
    PointAt(127, 127);
    m.Timer1->Tick();
    // The tick only marks the canvas; the pending paint event has to be delivered before the
    // pixels can be checked.
    QApplication::processEvents();
    EXPECT_TRUE(BoxShows(*m.pbTile, [&](int x, int y) {
        return WithCursorBox(CellColor(tile, x, y), x, y, 15, 15, clAqua);
    }));

    // One pixel to the right is outside. The whole canvas is marked, so the tile is drawn over the
    // old box.
    PointAt(128, 127);
    m.Timer1->Tick();
    QApplication::processEvents();
    EXPECT_TRUE(BoxShows(*m.pbTile, [&](int x, int y) { return CellColor(tile, x, y); }));
}
