// The canvas's rectangle rules and clipping, on a small buffer drawn as a picture.
#include "toolkit/Canvas.h"
#include "CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Draws through a canvas onto a white buffer in memory and checks the pixels that come out. Most
// tests take a canvas from Sketch, draw, then compare the buffer, turned into rows of letters,
// with a picture in the test. The block row test instead draws the same blocks in two ways on two
// buffers and expects them to be equal. The canvas writes straight into the caller's buffer, so
// the buffer must outlive it and keep its size while it is in use.
constexpr int W = 8;
constexpr int H = 6;
constexpr TColor Pen = clRed;
constexpr TColor Fill = clAqua;

// Draws on an 8 x 6 buffer of white and returns it as rows of '.' (white), 'p' (pen), 'b' (brush).
struct Sketch
{
    std::vector<std::uint32_t> bits = std::vector<std::uint32_t>(W * H, ToArgb(clWhite));

    // A scale other than 1 resizes the buffer before its address is taken, so a canvas handed out
    // earlier may be left with a stale pointer. At scale 2 the buffer holds 16 x 12 words, while
    // the canvas is still told 8 x 6.
    TCanvas Canvas(TRect clip = {0, 0, W, H}, int scale = 1)
    {
        if (scale != 1)
            bits.assign(static_cast<std::size_t>(W * H * scale * scale), ToArgb(clWhite));
        return TCanvas(bits.data(), W * scale, W, H, scale, clip);
    }

    // The scale must be the one given to Canvas, or the rows are read at the wrong width. Any
    // colour other than Pen and Fill also shows as '.', so a stray colour looks like white.
    std::string Rows(int scale = 1) const
    {
        std::string out;
        for (int y = 0; y < H * scale; ++y) {
            for (int x = 0; x < W * scale; ++x) {
                const std::uint32_t v = bits[static_cast<std::size_t>(y * W * scale + x)];
                out += v == ToArgb(Pen) ? 'p' : v == ToArgb(Fill) ? 'b' : '.';
            }
            out += '\n';
        }
        return out;
    }
};

} // namespace

namespace {

// One rectangle drawn with a pen and a brush, each a colour or clear (nullopt).
struct RectangleCase
{
    const char* Name;
    TRect Clip;
    std::optional<TColor> PenColour, BrushColour;
    // Passed on as two corners, X1, Y1, X2, Y2, not as a position and a size.
    TRect Drawn;
    const char* Rows;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of its type.
void PrintTo(const RectangleCase& c, std::ostream* os)
{
    *os << c.Name;
}

class RectangleRule : public ::testing::TestWithParam<RectangleCase>
{
};

} // namespace

TEST_P(RectangleRule, DrawsExactlyThesePixels)
{
    const RectangleCase& r = GetParam();
    Sketch s;
    TCanvas c = s.Canvas(r.Clip);
    if (r.PenColour)
        c.SetPenColor(*r.PenColour);
    else
        c.SetPenStyle(TPenStyle::psClear);
    if (r.BrushColour)
        c.SetBrushColor(*r.BrushColour);
    else
        c.SetBrushStyle(TBrushStyle::bsClear);
    c.Rectangle(r.Drawn.Left, r.Drawn.Top, r.Drawn.Right, r.Drawn.Bottom);
    EXPECT_EQ(s.Rows(), r.Rows);
}

// In the clipped case the block covers columns 1 to 4 and rows 1 to 5, and the clip leaves columns
// 2 to 4 and rows 1 to 3. Without a pen, 2,1 to 5,4 fills only columns 2 and 3 and rows 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectangleRule,
    ::testing::Values(
        // The outline runs along X1..X2-1 and Y1..Y2-1; the brush fills inside it.
        RectangleCase{"SolidPenOutlinesRightAndBottomExclusive",
                      {0, 0, W, H},
                      Pen,
                      Fill,
                      {1, 1, 6, 5},
                      "........\n"
                      ".ppppp..\n"
                      ".pbbbp..\n"
                      ".pbbbp..\n"
                      ".ppppp..\n"
                      "........\n"},
        RectangleCase{"PenAndBrushOfOneColourFillTheBlockWithinTheClip",
                      {2, 0, 8, 4},
                      Fill,
                      Fill,
                      {1, 1, 5, 6},
                      "........\n"
                      "..bbb...\n"
                      "..bbb...\n"
                      "..bbb...\n"
                      "........\n"
                      "........\n"},
        RectangleCase{"ClearBrushLeavesTheInsideAlone",
                      {0, 0, W, H},
                      Pen,
                      std::nullopt,
                      {0, 0, 4, 3},
                      "pppp....\n"
                      "p..p....\n"
                      "pppp....\n"
                      "........\n"
                      "........\n"
                      "........\n"},
        RectangleCase{"WithoutAPenTheFillStopsOnePixelShort",
                      {0, 0, W, H},
                      std::nullopt,
                      Fill,
                      {2, 1, 5, 4},
                      "........\n"
                      "..bb....\n"
                      "..bb....\n"
                      "........\n"
                      "........\n"
                      "........\n"}),
    CaseName());

TEST(Canvas, SettingABrushColourMakesAClearBrushSolidAgain)
{
    Sketch s;
    TCanvas c = s.Canvas();
    c.SetBrushStyle(TBrushStyle::bsClear);
    // The order matters: a colour set after the clear style undoes it.
    c.SetBrushColor(Fill);
    EXPECT_EQ(c.BrushStyle(), TBrushStyle::bsSolid);
}

TEST(Canvas, EveryWriteIsCutToTheClipRectangleAndTheImage)
{
    Sketch s;
    TCanvas c = s.Canvas({2, 1, 6, 3});
    c.SetPenColor(Pen);
    c.SetBrushColor(Fill);
    // The outline falls at -3 and 19, outside the clip, so only brush pixels show.
    c.Rectangle(-3, -3, 20, 20);
    c.SetPixel(0, 0, Pen);
    // The clip's last pixel, since its right and bottom edges are exclusive; the next call is one
    // column too far.
    c.SetPixel(5, 2, Pen);
    c.SetPixel(6, 2, Pen);
    EXPECT_EQ(s.Rows(), "........\n"
                        "..bbbb..\n"
                        "..bbbp..\n"
                        "........\n"
                        "........\n"
                        "........\n");
}

TEST(Canvas, ScaledCanvasWritesBlocksAndKeepsOutlinesOneLogicalPixelWide)
{
    Sketch s;
    TCanvas c = s.Canvas({0, 0, W, H}, 2);
    c.SetPenColor(Pen);
    c.SetBrushStyle(TBrushStyle::bsClear);
    c.Rectangle(0, 0, 3, 3);
    // Logical pixel 4,0 becomes columns 8 and 9 of the first two buffer rows.
    c.SetPixel(4, 0, Fill);
    const std::string rows = s.Rows(2);
    // A row is 16 letters and a line end, so this compares the first six of the twelve rows.
    EXPECT_EQ(rows.substr(0, 17 * 6), "pppppp..bb......\n"
                                      "pppppp..bb......\n"
                                      "pp..pp..........\n"
                                      "pp..pp..........\n"
                                      "pppppp..........\n"
                                      "pppppp..........\n");
}

TEST(Canvas, ColoursTravelAsRedInTheLowBits)
{
    EXPECT_EQ(ToArgb(RGBColor(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(FromArgb(0xFF123456u), RGBColor(0x12, 0x34, 0x56));
    // Blue sits in the high byte here, whereas the buffer's words have red there, so the two forms
    // can't be mixed without converting.
    EXPECT_EQ(RGBColor(0, 255, 255), 0xFFFF00u);
}

namespace {

struct BlockRowCase
{
    const char* Name;
    TRect Clip;
    int X, Y, Width, Height, Count, Scale;
};

void PrintTo(const BlockRowCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Colour of block i in the row tests: neighbours always differ.
TColor BlockColour(int i)
{
    // Red wraps at block 7 (280 becomes 24), but still differs from block 6's 240.
    return RGBColor(static_cast<std::uint8_t>(40 * i), 0x80, static_cast<std::uint8_t>(255 - i));
}

class BlockRow : public ::testing::TestWithParam<BlockRowCase>
{
};

} // namespace

// A row of blocks is a shortcut for pen-less rectangles one by one: any clip, any scale, the
// same pixels.
TEST_P(BlockRow, EqualsOneRectanglePerBlock)
{
    const BlockRowCase& c = GetParam();
    constexpr int Wide = 20, High = 10;
    const std::size_t words = static_cast<std::size_t>(Wide * High * c.Scale * c.Scale);
    std::vector<std::uint32_t> fast(words, ToArgb(clWhite));
    std::vector<std::uint32_t> slow = fast;

    TCanvas quick(fast.data(), Wide * c.Scale, Wide, High, c.Scale, c.Clip);
    // The function returns a buffer word, not a TColor. Its index counts from the row's start even
    // when the clip hides the first blocks: with the clip at column 11 and blocks 2 wide, the
    // first one seen is block 5.
    quick.FillBlocks(c.X, c.Y, c.Width, c.Height, c.Count,
                     [](int i) { return ToArgb(BlockColour(i)); });

    TCanvas plain(slow.data(), Wide * c.Scale, Wide, High, c.Scale, c.Clip);
    plain.SetPenStyle(TPenStyle::psClear);
    for (int i = 0; i < c.Count; ++i) {
        plain.SetBrushColor(BlockColour(i));
        const int left = c.X + i * c.Width;
        // The extra 1 makes up for the pixel a pen-less rectangle stops short. Block 1 of the
        // first case starts at 4 and passes 8 as its right edge, filling columns 4 to 6.
        plain.Rectangle(left, c.Y, left + c.Width + 1, c.Y + c.Height + 1);
    }
    EXPECT_EQ(fast, slow);
    // Two untouched buffers would be equal too, so this makes sure the case draws something.
    EXPECT_NE(fast, std::vector<std::uint32_t>(words, ToArgb(clWhite))) << "nothing was drawn";
}

// The clip of 30 x 30 is larger than the 20 x 10 image, so there the image's own edges must cut
// the row.
INSTANTIATE_TEST_SUITE_P(
    Canvas, BlockRow,
    ::testing::Values(BlockRowCase{"WholeRowInside", {0, 0, 20, 10}, 1, 2, 3, 4, 5, 1},
                      BlockRowCase{"ClipCutsBlocksAtBothEnds", {5, 3, 12, 5}, 1, 2, 3, 4, 5, 1},
                      BlockRowCase{
                          "ClipStartsAfterSeveralBlocks", {11, 0, 20, 10}, 0, 0, 2, 2, 8, 1},
                      BlockRowCase{"RowStartsLeftOfTheImage", {0, 0, 20, 10}, -5, -1, 3, 3, 6, 1},
                      BlockRowCase{"RowRunsPastTheImage", {0, 0, 30, 30}, 14, 8, 4, 4, 3, 1},
                      BlockRowCase{"ScaleTwo", {3, 1, 17, 9}, 1, 0, 3, 5, 5, 2},
                      BlockRowCase{"ScaleThreeOneBlock", {0, 0, 20, 10}, 6, 4, 2, 2, 1, 3}),
    CaseName());
