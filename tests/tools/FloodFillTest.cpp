// The Fill tool: plain and source fills, a naive region walk beside them, Shift and its guard.
#include "ToolsTestSupport.h"

#include <QTest>
#include <deque>
#include <optional>
#include <random>

namespace {

// Each digit is one pixel's palette value. Loops one pixel wide alternate between 0 and 1 around a
// core of two 1s in row 7, and row 14 closes the outermost 0 loop above a bottom row of 2s.
// Neighbouring loops differ in value, so each is a region of its own. No pixel is 3, so a fill
// with 3 can't be mistaken for the starting picture.
const TilePicture Rings = {
    "0000000000000000", "0111111111111110", "0100000000000010", "0101111111111010",
    "0101000000001010", "0101011111101010", "0101010000101010", "0101010110101010",
    "0101010000101010", "0101011111101010", "0101000000001010", "0101111111111010",
    "0100000000000010", "0111111111111110", "0000000000000000", "2222222222222222",
};

struct FillCase
{
    const char* Name;
    TilePicture Start;
    // X is the column and Y the row, both 0 to 15: 15, 0 is the top right corner and 8, 15 lies in
    // the bottom row.
    int X, Y;
    // Put straight into the editor, since no mouse press picks it here. A source fill must ignore
    // it.
    SmallInt DrawColor;
    bool Shift;
    std::optional<TilePicture> Source; // none: no source tile set
    // The whole tile after the fill, so a pixel changed outside the region fails the case as
    // surely as one missed inside it.
    TilePicture Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FillCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Fill : public ToolsTest, public ::testing::WithParamInterface<FillCase>
{
};

// In the checkerboard case the pixel at 5, 5 touches others of its colour only at corners, so it
// alone turns to 2. In the case that walks on through kept pixels, the source holds 0, the target
// colour, in column 3 of rows 1 to 3. Those pixels look untouched after the copy, yet the walk
// must cross them to reach columns 4 to 14, so a changed colour can't serve as the mark of a
// visited pixel. The next case has DrawColor equal to the target, which stops a plain fill but not
// a source fill.
const FillCase FillCases[] = {
    {"OnDrawColorDoesNothing", Rings, 0, 0, 0, false, std::nullopt, Rings},
    {"OneColourTileChangesEveryPixel",
     {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"},
     15,
     15,
     3,
     false,
     std::nullopt,
     {"3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
      "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
      "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
      "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333"}},
    {"CheckerboardSquareHasNoDiagonalNeighbours",
     {"0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010"},
     5,
     5,
     2,
     false,
     std::nullopt,
     {"0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010121010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010",
      "0101010101010101", "1010101010101010", "0101010101010101", "1010101010101010"}},
    {"OuterRingAlongTheEdgesStopsAtThem",
     Rings,
     15,
     0,
     3,
     false,
     std::nullopt,
     {"3333333333333333", "3111111111111113", "3100000000000013", "3101111111111013",
      "3101000000001013", "3101011111101013", "3101010000101013", "3101010110101013",
      "3101010000101013", "3101011111101013", "3101000000001013", "3101111111111013",
      "3100000000000013", "3111111111111113", "3333333333333333", "2222222222222222"}},
    {"InnerRingIsOneRegion",
     Rings,
     1,
     1,
     2,
     false,
     std::nullopt,
     {"0000000000000000", "0222222222222220", "0200000000000020", "0201111111111020",
      "0201000000001020", "0201011111101020", "0201010000101020", "0201010110101020",
      "0201010000101020", "0201011111101020", "0201000000001020", "0201111111111020",
      "0200000000000020", "0222222222222220", "0000000000000000", "2222222222222222"}},
    {"BottomRowAlone",
     Rings,
     8,
     15,
     1,
     false,
     std::nullopt,
     {"0000000000000000", "0111111111111110", "0100000000000010", "0101111111111010",
      "0101000000001010", "0101011111101010", "0101010000101010", "0101010110101010",
      "0101010000101010", "0101011111101010", "0101000000001010", "0101111111111010",
      "0100000000000010", "0111111111111110", "0000000000000000", "1111111111111111"}},
    {"SourceWalksOnThroughPixelsThatKeepTheTargetColour",
     {"1111111111111111", "1000000000000001", "1000000000000001", "1000000000000001",
      "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"},
     1,
     1,
     3,
     true,
     TilePicture{"2222222222222222", "3330333333333332", "3330333333333332", "3330333333333332",
                 "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
                 "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
                 "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222"},
     {"1111111111111111", "1330333333333331", "1330333333333331", "1330333333333331",
      "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"}},
    {"SourceIgnoresDrawColorEvenWhenEqualToTarget",
     Rings,
     0,
     0,
     0,
     true,
     TilePicture{"3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
                 "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
                 "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
                 "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333"},
     {"3333333333333333", "3111111111111113", "3100000000000013", "3101111111111013",
      "3101000000001013", "3101011111101013", "3101010000101013", "3101010110101013",
      "3101010000101013", "3101011111101013", "3101000000001013", "3101111111111013",
      "3100000000000013", "3111111111111113", "3333333333333333", "2222222222222222"}},
    {"ShiftWithoutSourceChangesNothing", Rings, 0, 0, 3, true, std::nullopt, Rings},
};

} // namespace

TEST_P(Fill, ChangesExactlyTheRegionAroundTheCell)
{
    const FillCase& c = GetParam();
    TMain& main = Editor();
    // A current tile other than 0 shows that the fill follows the current tile and not a fixed
    // index.
    MakeCurrent(3);
    main.Tiles[3] = TileFromPicture(c.Start);
    if (c.Source) {
        main.Tiles[90] = TileFromPicture(*c.Source);
        main.SourceTile = 90;
    }
    main.DrawColor = c.DrawColor;
    input.ShiftDown = c.Shift;
    // A copy of the whole bank, taken after the start and source tiles are in place, so the loop
    // below also proves that tile 90 is only read.
    const TBank before = main.Tiles;
    // Called directly, without pointer events, so the table tests the fill apart from the press
    // handling and its message.
    main.FillAt(static_cast<SmallInt>(c.X), static_cast<SmallInt>(c.Y));
    EXPECT_TRUE(SameTile(TileFromPicture(c.Expected), main.Tiles[3]));
    for (int t = 0; t < TileCount; ++t) {
        if (t == 3)
            continue;
        EXPECT_EQ(main.Tiles[t], before[t]) << "tile " << t << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Fill, ::testing::ValuesIn(FillCases), CaseName());

namespace {

// The 4-connected region of the start pixel's colour, found breadth first.
std::array<bool, TilePixels> RegionOf(const TTile& tile, int sx, int sy)
{
    // The braces set every flag to false; without them the array would start with indeterminate
    // values.
    std::array<bool, TilePixels> in{};
    const std::uint8_t colour = tile[PixelIndex(sx, sy)];
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    // A pixel is marked when it is queued, not when it is taken out, so it enters the queue at
    // most once and the walk ends.
    in[PixelIndex(sx, sy)] = true;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (auto [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
            const int nx = x + dx, ny = y + dy;
            // The range checks must come first: they short-circuit before PixelIndex is used on a
            // column or row of -1 or 16.
            if (nx < 0 || ny < 0 || nx > 15 || ny > 15 || in[PixelIndex(nx, ny)] ||
                tile[PixelIndex(nx, ny)] != colour)
                continue;
            in[PixelIndex(nx, ny)] = true;
            queue.emplace_back(nx, ny);
        }
    }
    return in;
}

// Every value lies in 0 to colours - 1. Few colours give large, winding regions; more colours give
// small ones.
TTile RandomTile(std::mt19937& random, int colours)
{
    std::uniform_int_distribution<int> pick(0, colours - 1);
    TTile tile;
    for (auto& p : tile)
        p = static_cast<std::uint8_t>(pick(random));
    return tile;
}

} // namespace

TEST_F(ToolsTest, BothFillsMatchANaiveRegionWalkOnRandomTiles)
{
    TMain& main = Editor();
    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> cell(0, 15);
    for (int round = 0; round < 300; ++round) {
        // The start tile cycles through 2, 3 and 4 colours while plain and source fills alternate,
        // so six rounds in a row cover every pairing. The source may hold all four values,
        // including the target colour.
        const TTile start = RandomTile(random, 2 + round % 3);
        const TTile source = RandomTile(random, 4);
        const int x = cell(random), y = cell(random);
        const bool shift = round % 2 == 1;
        main.Tiles[0] = start;
        main.Tiles[1] = source;
        main.SourceTile = 1;
        // The offset is 1, 2 or 3, so the colour never equals the one under the cell and a plain
        // fill always has work to do. With a start pixel of 3 in round 2 this gives (3 + 1 + 2) %
        // 4 = 2.
        main.DrawColor = static_cast<SmallInt>((start[PixelIndex(x, y)] + 1 + round % 3) % 4);
        input.ShiftDown = shift;
        main.FillAt(static_cast<SmallInt>(x), static_cast<SmallInt>(y));

        // Walked on the saved start tile, because the fill has already changed the region's
        // colours in the bank.
        const auto region = RegionOf(start, x, y);
        TTile expected = start;
        for (int i = 0; i < TilePixels; ++i)
            if (region[i])
                expected[i] = shift ? source[i] : static_cast<std::uint8_t>(main.DrawColor);
        ASSERT_TRUE(SameTile(expected, main.Tiles[0]))
            << "round " << round << (shift ? " source" : " plain") << " fill at " << x << ", " << y
            << " from\n"
            << PictureOf(start);
    }
}

TEST_F(ToolsTest, SourceFillOfTheCurrentTileChangesNothing)
{
    TMain& main = Editor();
    MakeCurrent(8);
    main.Tiles[8] = TileFromPicture(Rings);
    // A right click on the Move button makes the current tile the source, which the next line
    // confirms before the test relies on it.
    QTest::mouseClick(main.sbMove->Widget(), Qt::RightButton);
    ASSERT_EQ(main.SourceTile, 8);
    ChooseTool(main.sbFill);
    input.ShiftDown = true;
    // The four cells lie in separate regions: the outer loop of 0, the first loop of 1, the core
    // and the bottom row of 2. Each copies tile 8 onto itself.
    for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {7, 7}, {5, 15}})
        ClickCell(x, y);
    EXPECT_TRUE(SameTile(TileFromPicture(Rings), main.Tiles[8]));
}

TEST_F(ToolsTest, PlainFillDragFillsEachNewRegionUnderThePointer)
{
    TMain& main = Editor();
    const TTile rings = TileFromPicture(Rings);
    Current() = rings;
    main.LColor = 3;
    ChooseTool(main.sbFill);
    TTile expected = rings;
    // Regions are taken from the untouched picture. That stays right during the drag because 3
    // occurs nowhere in it, so a filled region can't merge with one filled later.
    auto fillsRegionAt = [&](int x, int y) {
        const auto region = RegionOf(rings, x, y);
        for (int i = 0; i < TilePixels; ++i)
            if (region[i])
                expected[i] = 3;
    };
    MoveToCell(0, 0);
    canvas->Press(Qt::LeftButton);
    fillsRegionAt(0, 0);
    MoveToCell(1, 0); // inside the region just filled: nothing more
    // The pointer jumps over the loop of 1s at 1, 1. That loop stays out of the expected tile, so
    // only cells where a move lands are filled, not those on the line between.
    MoveToCell(2, 2);
    fillsRegionAt(2, 2);
    MoveToCell(8, 15);
    fillsRegionAt(8, 15);
    canvas->Release(Qt::LeftButton);
    EXPECT_TRUE(SameTile(expected, Current()));
}

TEST_F(ToolsTest, ShiftIsReadAtEveryFillNotFromTheEventModifiers)
{
    TMain& main = Editor();
    main.Tiles[0] = TileFromPicture(Rings);
    main.Tiles[50] = FilledTile(2);
    main.LColor = 3;
    ChooseTool(main.sbFill);

    // The event says Shift, the keyboard does not: a plain fill with LColor.
    MoveToCell(0, 0);
    canvas->Press(Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(main.Tiles[0][PixelIndex(0, 0)], 3);
    // Shift goes down mid-drag with no source: nothing changes.
    input.ShiftDown = true;
    // Taken after the press has filled the outer loop, so the comparison covers just the move made
    // with Shift down.
    const TTile before = main.Tiles[0];
    MoveToCell(1, 1);
    EXPECT_TRUE(SameTile(before, main.Tiles[0]));
    // With a source set, the same drag now copies from it.
    main.SourceTile = 50;
    MoveToCell(2, 2);
    EXPECT_EQ(main.Tiles[0][PixelIndex(2, 2)], 2);
    // The earlier move over this loop was dropped, not postponed: setting a source later doesn't
    // fill it.
    EXPECT_EQ(main.Tiles[0][PixelIndex(1, 1)], 1);
    // Shift released: plain fills again.
    input.ShiftDown = false;
    // The same cell that was refused under Shift now takes LColor, all within one press.
    MoveToCell(1, 1);
    EXPECT_EQ(main.Tiles[0][PixelIndex(1, 1)], 3);
    canvas->Release(Qt::LeftButton);
    // The missing source met during the drag is passed over silently; the message belongs to the
    // press, as the next test shows.
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ToolsTest, ShiftPressWithoutSourceIsRefusedWithTheMessage)
{
    TMain& main = Editor();
    // Leaves the selection start at 9, 9, so the checks below can tell that the refused press
    // didn't move it. The tile is set afterwards, which wipes out whatever this click drew.
    ClickCell(9, 9);
    main.Tiles[0] = TileFromPicture(Rings);
    ChooseTool(main.sbFill);
    input.ShiftDown = true;
    MoveToCell(2, 3);
    // Drops the repaints caused by the move, leaving only those of the press to be compared.
    invalidations.clear();
    canvas->Press(Qt::RightButton);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].Text, NoSourceText);
    EXPECT_FALSE(main.Drawing);
    EXPECT_EQ(main.SelStartX, 9);
    EXPECT_EQ(main.SelStartY, 9);
    EXPECT_EQ(main.DrawColor, main.RColor) << "the colour is picked before the guard";
    EXPECT_EQ(invalidations, std::vector{CursorCellAt(2, 3)});
    // With Shift up, the next move would take the plain fill path if the press had started a drag,
    // so the unchanged tile confirms that none began.
    input.ShiftDown = false;
    MoveToCell(3, 3);
    canvas->Release(Qt::RightButton);
    EXPECT_TRUE(SameTile(TileFromPicture(Rings), main.Tiles[0]));
    EXPECT_TRUE(main.sbFill->Down());
}

TEST_F(ToolsTest, ShiftPressWithASourceStartsASourceFillDrag)
{
    TMain& main = Editor();
    main.Tiles[0] = TileFromPicture(Rings);
    main.Tiles[64] = FilledTile(2);
    main.SourceTile = 64;
    ChooseTool(main.sbFill);
    input.ShiftDown = true;
    MoveToCell(0, 0);
    // The outer loop is rows 0 and 14 with 16 pixels each, plus two sides of 13, which makes 58.
    canvas->Press(Qt::LeftButton);
    EXPECT_TRUE(main.Drawing);
    canvas->Release(Qt::LeftButton);
    // The outer ring of 58 pixels took the source's colour beside the bottom row's 16.
    EXPECT_EQ(std::count(main.Tiles[0].begin(), main.Tiles[0].end(), 2), 58 + 16);
    EXPECT_TRUE(dialogs.Messages().empty());
}
