// The sheet, the preview, picking a tile on the sheet, the Tile toggle and the colour panels.
#include "ViewsTestSupport.h"
#include "views/ViewRules.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <set>

namespace {

// Sixteen columns and eight rows of 16-pixel squares, 128 tiles in all. Like the preview's clip
// below, it is relative to its own paint box.
const TRect WholeSheet{0, 0, 256, 128};
const TRect WholePreview{0, 0, 32, 32};

// Sheet colour of pixel (x, y) when square n shows tile `shown(n)`.
TColor SheetColor(const TBank& bank, int x, int y, int shownTile)
{
    // The remainder picks the pixel inside the square, so the caller alone decides which tile is
    // shown. There is no mask, so the bank must hold 0..3.
    return Palette[bank[shownTile][PixelIndex(x % 16, y % 16)]];
}

int SquareAt(int x, int y)
{
    // Dividing by 16 before multiplying drops the row remainder: (90, 40) gives 5 + 2 * 16 = 37.
    // Points outside the sheet are not rejected.
    return x / 16 + y / 16 * 16;
}

// Gives each test a pattern bank and direct, clipped painting of sheet and preview. Tests that
// check the real repaint call processEvents instead.
class SheetViewTest : public ShownEditorTest
{
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        Editor().Tiles = PatternBank();
    }
    void PaintSheet(const TRect& clip = WholeSheet) { Editor().pbAll->PaintClipped(clip); }
    void PaintPreview(const TRect& clip = WholePreview) { Editor().pbPreview->PaintClipped(clip); }
    // Ignores rectangles, number and order of the marks; for tests where other areas may be marked
    // too.
    bool Marked(const std::string& target) const
    {
        for (const Invalidation& inv : invalidations)
            if (inv.Target == target)
                return true;
        return false;
    }
};

} // namespace

TEST_F(SheetViewTest, ShowsTheWholeBankAtRealSize)
{
    TMain& m = Editor();
    PaintSheet();
    EXPECT_TRUE(BoxShows(*m.pbAll,
                         [&](int x, int y) { return SheetColor(m.Tiles, x, y, SquareAt(x, y)); }));
    // Square 37 is column 5, row 2, so its samples start at (80, 32), one screen pixel per tile
    // pixel.
    EXPECT_TRUE(SameTile(m.Tiles[37], SampleCells(*m.pbAll, 1, 80, 32)));
}

TEST_F(SheetViewTest, TileToggleShowsTheCurrentTileInEverySquareAndBack)
{
    TMain& m = Editor();
    m.CurTile = 42;
    invalidations.clear();
    // Clicks the real button, so both the state of the toggle and the repaint request of its
    // handler are tested.
    ClickWidget(m.sbTile->Widget(), Qt::LeftButton, 5, 5);
    ASSERT_TRUE(m.sbTile->Down());
    EXPECT_EQ(invalidations, (std::vector<Invalidation>{{"pbAll", {4, 136, 260, 264}}}));
    // The request above is only recorded; painting here shows the new content without waiting for
    // events.
    PaintSheet();
    EXPECT_TRUE(BoxShows(*m.pbAll, [&](int x, int y) { return SheetColor(m.Tiles, x, y, 42); }));

    invalidations.clear();
    ClickWidget(m.sbTile->Widget(), Qt::LeftButton, 5, 5);
    ASSERT_FALSE(m.sbTile->Down());
    EXPECT_EQ(invalidations, (std::vector<Invalidation>{{"pbAll", {4, 136, 260, 264}}}));
    PaintSheet();
    EXPECT_TRUE(BoxShows(*m.pbAll,
                         [&](int x, int y) { return SheetColor(m.Tiles, x, y, SquareAt(x, y)); }));
}

TEST_F(SheetViewTest, ARepaintOfOneSquareChangesThatSquareOnly)
{
    TMain& m = Editor();
    PaintSheet();
    // A copy of the bank, because the squares outside the clip must go on showing the old tiles.
    const TBank before = m.Tiles;
    m.Tiles[37] = FilledTile(2);
    // The right-hand neighbour changes as well. It touches the clip and so counts as a square to
    // draw, but its pixels must still be cut off at x = 96.
    m.Tiles[38] = FilledTile(1);
    PaintSheet(TRect{80, 32, 96, 48});
    EXPECT_TRUE(BoxShows(*m.pbAll, [&](int x, int y) {
        return SheetColor(SquareAt(x, y) == 37 ? m.Tiles : before, x, y, SquareAt(x, y));
    }));
}

// Only the bank's readers keep values to 0..3; whatever else a tile holds shows as its low two
// bits, in whole squares and in squares cut by the clip alike.
TEST_F(SheetViewTest, AnyByteShowsAsItsLowTwoBits)
{
    TMain& m = Editor();
    // Sums go up to 3451 and wrap in the cast, so the bytes cover far more than 0..3.
    for (int n = 0; n < TileCount; ++n)
        for (int i = 0; i < TilePixels; ++i)
            m.Tiles[n][i] = static_cast<std::uint8_t>(i * 7 + n * 13 + i / 16);
    // Captures the editor by reference and reads the bank when called, so it also fits the
    // refilled bank in the loop below.
    const auto expected = [&](int x, int y) {
        return Palette[m.Tiles[SquareAt(x, y)][PixelIndex(x % 16, y % 16)] & 3];
    };
    PaintSheet();
    EXPECT_TRUE(BoxShows(*m.pbAll, expected));
    // The first clip starts and ends in the middle of squares; the second runs past the right and
    // bottom edges of the 256 by 128 sheet.
    for (const TRect& clip : {TRect{8, 8, 40, 40}, TRect{250, 100, 300, 140}}) {
        // An all-zero bank paints the sheet in Palette[0], the ground against which pixels drawn
        // by the clipped paint stand out.
        m.Tiles = TBank{};
        PaintSheet();
        for (int n = 0; n < TileCount; ++n)
            for (int i = 0; i < TilePixels; ++i)
                m.Tiles[n][i] = static_cast<std::uint8_t>(255 - i - n);
        // The differences may go below zero, down to -127. The cast wraps them modulo 256.
        PaintSheet(clip);
        EXPECT_TRUE(BoxShows(*m.pbAll,
                             [&](int x, int y) {
                                 // A pixel changes only if its square is chosen for drawing and
                                 // the pixel itself lies in the clip; neither condition is enough
                                 // alone.
                                 const bool drawn =
                                     SquareMeetsClip(x / 16 * 16, y / 16 * 16, clip) &&
                                     x >= clip.Left && y >= clip.Top && x < clip.Right &&
                                     y < clip.Bottom;
                                 return drawn ? expected(x, y) : Palette[0];
                             }))
            << "clip from (" << clip.Left << ", " << clip.Top << ")";
    }
}

namespace {

// Drawn holds square numbers in a set, so the order in which squares are visited does not matter.
struct SquareCase
{
    std::string Name;
    int Tile;
    std::set<int> Drawn;
};

void PrintTo(const SquareCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Squares that merely touch the clip count, diagonal ones too. At the edges nothing wraps: 47 ends
// its row, so 48, the first square of the next row, is not among its neighbours.
const SquareCase SquareCases[] = {
    {"TopLeftCorner", 0, {0, 1, 16, 17}},
    {"TopEdge", 5, {4, 5, 6, 20, 21, 22}},
    {"Middle", 37, {20, 21, 22, 36, 37, 38, 52, 53, 54}},
    {"RightEdge", 47, {30, 31, 46, 47, 62, 63}},
    {"BottomRightCorner", 127, {110, 111, 126, 127}},
};

// Tests SquareMeetsClip directly, without an editor or any pixels.
class SheetSquares : public ::testing::TestWithParam<SquareCase>
{
};

} // namespace

TEST_P(SheetSquares, AOneSquareClipDrawsItAndItsNeighboursOnly)
{
    const int n = GetParam().Tile;
    // The clip is exactly the square: tile 47 gives 240..256 by 32..48.
    const TRect clip{16 * (n % 16), 16 * (n / 16), 16 * (n % 16) + 16, 16 * (n / 16) + 16};
    std::set<int> drawn;
    for (int k = 0; k < TileCount; ++k)
        if (SquareMeetsClip(16 * (k % 16), 16 * (k / 16), clip))
            drawn.insert(k);
    EXPECT_EQ(drawn, GetParam().Drawn);
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetSquares, ::testing::ValuesIn(SquareCases), CaseName());

TEST_F(SheetViewTest, PreviewShowsTheCurrentTileInTwoByTwoBlocks)
{
    TMain& m = Editor();
    m.CurTile = 99;
    // The pointer state that brings overlays to the canvas must leave the preview bare.
    m.CursorInside = true;
    PaintPreview();
    EXPECT_TRUE(BoxShows(*m.pbPreview, [&](int x, int y) {
        return Palette[m.Tiles[99][PixelIndex(x / 2, y / 2)]];
    }));
}

TEST_F(SheetViewTest, PreviewDrawsOnlyBlocksWhoseCornerIsInTheClip)
{
    TMain& m = Editor();
    m.Tiles[0] = FilledTile(0);
    PaintPreview();
    m.Tiles[0] = FilledTile(3);
    // Blocks start at even pixels. Column 1 and row 1 belong to blocks whose corner at 0 is
    // outside the clip, so white starts at 2; the block at x = 6 is cut after its first column.
    PaintPreview(TRect{1, 1, 7, 6});
    EXPECT_TRUE(BoxShows(*m.pbPreview, [](int x, int y) {
        return x >= 2 && y >= 2 && x < 7 && y < 6 ? clWhite : clBlack;
    }));
}

namespace {

struct PickCase
{
    int X, Y, Tile;
};

// The last pixel of the sheet, the first pixels of the next column and row, the last pixel of
// square 0, and a point in the middle: 90 / 16 + 40 / 16 * 16 = 37.
const PickCase PickCases[] = {{255, 127, 127}, {16, 0, 1}, {0, 16, 16}, {15, 15, 0}, {90, 40, 37}};

class SheetPick : public SheetViewTest,
                  public ::testing::WithParamInterface<std::tuple<PickCase, Qt::MouseButton>>
{
};

// PickCase has no name, so one is built from point and button. GoogleTest needs these names unique
// and made of letters, digits and underscores, hence no comma between the coordinates.
std::string PickName(const ::testing::TestParamInfo<SheetPick::ParamType>& info)
{
    const PickCase& c = std::get<0>(info.param);
    return "At" + std::to_string(c.X) + "_" + std::to_string(c.Y) +
           ButtonName(std::get<1>(info.param));
}

} // namespace

TEST_P(SheetPick, APressPicksTheTileUnderIt)
{
    const auto [pick, button] = GetParam();
    TMain& m = Editor();
    // Tile 60 is none of the picks, so each press really changes the tile. Its own marks are
    // cleared before the click.
    m.SelectTile(60);
    // Together with the brush width below, a marker that picking a tile must leave alone.
    m.SourceTile = 9;
    m.BrushWidth = 2;
    invalidations.clear();
    ClickWidget(m.pbAll->Widget(), button, pick.X, pick.Y);
    EXPECT_EQ(m.CurTile, pick.Tile);
    EXPECT_EQ(m.CurTileX, pick.Tile % 16);
    EXPECT_EQ(m.CurTileY, pick.Tile / 16);
    EXPECT_EQ(m.lbTile->Caption(), "#" + std::to_string(pick.Tile));
    // The sheet is absent from the list: with the toggle up, its squares look the same whichever
    // tile is current.
    EXPECT_EQ(invalidations, (std::vector<Invalidation>{{"pbTile", {4, 4, 132, 132}},
                                                        {"pbPreview", {136, 68, 168, 100}}}));
    EXPECT_EQ(m.SourceTile, 9);
    EXPECT_EQ(m.BrushWidth, 2);
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetPick,
                         ::testing::Combine(::testing::ValuesIn(PickCases),
                                            ::testing::Values(Qt::LeftButton, Qt::RightButton,
                                                              Qt::MiddleButton)),
                         PickName);

TEST_F(SheetViewTest, APickedTileShowsOnCanvasAndPreviewAtTheRepaint)
{
    TMain& m = Editor();
    // Column 10 and row 2 give tile 42; the 3 and 9 pixels move the press off the corner of the
    // square.
    ClickWidget(m.pbAll->Widget(), Qt::LeftButton, 16 * 10 + 3, 16 * 2 + 9);
    ASSERT_EQ(m.CurTile, 42);
    EXPECT_EQ(m.lbTile->Caption(), "#42");
    QApplication::processEvents();
    EXPECT_TRUE(SameTile(m.Tiles[42], SampleCells(*m.pbTile, 8)));
    EXPECT_TRUE(SameTile(m.Tiles[42], SampleCells(*m.pbPreview, 2)));
}

TEST_F(SheetViewTest, PickingWhileTiledRepaintsTheSheetWithTheNewTile)
{
    TMain& m = Editor();
    ClickWidget(m.sbTile->Widget(), Qt::LeftButton, 5, 5);
    // Lets the repaint caused by the toggle finish, so the sheet's later change can only come from
    // the pick.
    QApplication::processEvents();
    invalidations.clear();
    // 200 / 16 is 12 and 100 / 16 is 6, so this is tile 12 + 96 = 108.
    ClickWidget(m.pbAll->Widget(), Qt::RightButton, 200, 100);
    ASSERT_EQ(m.CurTile, 108);
    EXPECT_TRUE(Marked("pbAll"));
    QApplication::processEvents();
    EXPECT_TRUE(BoxShows(*m.pbAll, [&](int x, int y) { return SheetColor(m.Tiles, x, y, 108); }));
}

TEST_F(SheetViewTest, APressReportedOutsideTheSheetPicksNothing)
{
    TMain& m = Editor();
    m.SelectTile(5);
    invalidations.clear();
    // One point just past each side. Division alone would not reject them: -1 / 16 is 0 and (256,
    // 10) would give 16, both valid tile numbers, while (10, 128) would give 128, one past the
    // last tile.
    for (const QPoint at : {QPoint(-1, 10), QPoint(10, -1), QPoint(256, 10), QPoint(10, 128)}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The event goes straight to the widget, so the handler gets coordinates that lie outside
        // it. Delivery is synchronous, and the tile can be checked at once.
        QApplication::sendEvent(m.pbAll->Widget(), &press);
        EXPECT_EQ(m.CurTile, 5) << at.x() << ", " << at.y();
    }
    EXPECT_TRUE(invalidations.empty());
}

namespace {

struct PanelPress
{
    int Panel; // colour index
    Qt::MouseButton Button;
};

// A series of presses from a fresh editor, with the colours and all four captions expected at the
// end.
struct PanelCase
{
    std::string Name;
    std::vector<PanelPress> Presses;
    SmallInt L, R;
    std::array<const char*, 4> Captions; // black, cyan, magenta, white
};

void PrintTo(const PanelCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The left button sets L, the right and middle ones set R. A caption has two places, L first and R
// second, with a space for the one that is missing; "LR" means both colours are the same.
const PanelCase PanelCases[] = {
    {"AtStart", {}, 3, 0, {" R", "  ", "  ", "L "}},
    {"LeftClickMovesL", {{1, Qt::LeftButton}}, 1, 0, {" R", "L ", "  ", "  "}},
    {"RightClickOnTheLPanelGivesItBoth", {{3, Qt::RightButton}}, 3, 3, {"  ", "  ", "  ", "LR"}},
    {"MiddleClickSetsR", {{2, Qt::MiddleButton}}, 3, 2, {"  ", "  ", " R", "L "}},
    {"BothOnMagenta", {{2, Qt::LeftButton}, {2, Qt::RightButton}}, 2, 2, {"  ", "  ", "LR", "  "}},
    {"LeftClickOnTheRPanelGivesItBoth", {{0, Qt::LeftButton}}, 0, 0, {"LR", "  ", "  ", "  "}},
};

class ColorPanels : public ShownEditorTest, public ::testing::WithParamInterface<PanelCase>
{
};

} // namespace

TEST_P(ColorPanels, ButtonsAssignColoursAndCaptionsMarkThem)
{
    TMain& m = Editor();
    // The order must match the colour indices 0 to 3, because PanelPress and Captions both use
    // them as subscripts.
    TPanel* const panels[] = {m.plBlack, m.plCyan, m.plMagenta, m.plWhite};
    invalidations.clear();
    for (const PanelPress& p : GetParam().Presses)
        ClickWidget(panels[p.Panel]->Widget(), p.Button, 10, 10);
    EXPECT_EQ(m.LColor, GetParam().L);
    EXPECT_EQ(m.RColor, GetParam().R);
    // All four are compared, so a mark left behind on the panel that lost L or R is noticed as
    // well.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(panels[k]->Caption(), GetParam().Captions[k]) << panels[k]->Name;
    EXPECT_TRUE(invalidations.empty()) << "a colour change repaints nothing";
}

INSTANTIATE_TEST_SUITE_P(Panels, ColorPanels, ::testing::ValuesIn(PanelCases), CaseName());
