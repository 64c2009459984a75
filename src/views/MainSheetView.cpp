// The sheet, the preview, tile selection, the Tile toggle and the colour panels.
#include "ui/Mainunit.h"
#include "views/ViewRules.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The left button takes colour k; any other button gives it to the right button.
void AssignColor(TMain& m, SmallInt k, TMouseButton button)
{
    if (button == TMouseButton::mbLeft)
        m.LColor = k;
    else
        m.RColor = k;
    m.UpdateColorPanels();
}

// Screen words of four pixels side by side, pixel k's value in bits 2k and 2k + 1 of the index:
// one look-up writes four pixels of a square.
struct FourPixels
{
    std::uint32_t Argb[4];
};
constexpr std::array<FourPixels, 256> ArgbOfFour = [] {
    std::array<FourPixels, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        for (unsigned k = 0; k < 4; ++k)
            table[i].Argb[k] = ToArgb(ColorOf(static_cast<int>(i >> (2 * k))));
    return table;
}();

// Bytes 0..7 of a tile column, row r in bits 8r..8r+7 whatever the machine's byte order.
std::uint64_t EightRows(const std::uint8_t* column)
{
    std::uint8_t bytes[8];
    std::memcpy(bytes, column, 8);
    std::uint64_t rows = 0;
    for (int r = 7; r >= 0; --r)
        rows = rows << 8 | bytes[r];
    return rows;
}

// A whole square straight into the image. A column is contiguous, a screen row is not, so four
// columns are merged first: byte r of `quads` then indexes the four pixels of row r.
void DrawWholeSquare(std::uint32_t* top, int stride, const TTile& tile)
{
    constexpr std::uint64_t LowBits = 0x0303030303030303u;
    for (int x = 0; x < TileSize; x += 4) {
        for (int y = 0; y < TileSize; y += 8) {
            std::uint64_t quads = 0;
            for (int k = 3; k >= 0; --k)
                quads = quads << 2 | (EightRows(&tile[PixelIndex(x + k, y)]) & LowBits);
            for (int r = 0; r < 8; ++r, quads >>= 8)
                std::memcpy(top + (y + r) * stride + x, ArgbOfFour[quads & 0xFF].Argb, 16);
        }
    }
}

// Writes tile `tile` at 1:1 with its top-left pixel at (x, y); the canvas cuts to the clip.
void DrawSquare(TCanvas& canvas, const TTile& tile, int x, int y)
{
    if (std::uint32_t* top = canvas.VisibleArea({x, y, x + TileSize, y + TileSize})) {
        DrawWholeSquare(top, canvas.Stride(), tile);
        return;
    }
    for (int i = 0; i < TileSize; ++i) {
        // Row i of a column-major tile: every TileSize-th byte from byte i. Captured by value,
        // so the pixel stores cannot make the compiler reload it.
        const std::uint8_t* const row = tile.data() + PixelIndex(0, i);
        canvas.PutRun(x, y + i, TileSize,
                      [row](int j) { return ArgbOfByte[row[PixelIndex(j, 0)]]; });
    }
}

} // namespace

void TMain::pbAllPaint(TObject*)
{
    TCanvas& canvas = pbAll->Canvas();
    const TRect clip = canvas.ClipRect;
    const bool tiled = sbTile->Down();
    for (int c = 0; c < SheetColumns; ++c) {
        for (int r = 0; r < SheetRows; ++r) {
            const int x = SquareSize * c;
            const int y = SquareSize * r;
            if (SquareMeetsClip(x, y, clip))
                DrawSquare(canvas, Tiles[tiled ? CurTile : r * SheetColumns + c], x, y);
        }
    }
}

void TMain::pbPreviewPaint(TObject*)
{
    // A pen-less rectangle one pixel past each block fills just the block: 2 x 2 blocks.
    DrawEnlargedTile<BlockSize>(pbPreview->Canvas(), Tiles[CurTile]);
}

void TMain::pbAllMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    // A press reported outside the sheet would name a tile outside the bank.
    if (X < 0 || Y < 0 || X >= SheetColumns * SquareSize || Y >= SheetRows * SquareSize)
        return;
    SelectTile(static_cast<SmallInt>(X / SquareSize + Y / SquareSize * SheetColumns));
}

void TMain::SelectTile(SmallInt N)
{
    CurTile = N;
    CurTileY = static_cast<SmallInt>(N / SheetColumns);
    CurTileX = static_cast<SmallInt>(N % SheetColumns);
    lbTile->SetCaption("#" + std::to_string(N));
    pbTile->Invalidate();
    pbPreview->Invalidate();
    // A tiled sheet shows the current tile everywhere: it must not keep showing the old one.
    if (sbTile->Down())
        pbAll->Invalidate();
}

void TMain::sbTileClick(TObject*)
{
    pbAll->Invalidate();
}

void TMain::plBlackMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    AssignColor(*this, 0, Button);
}

void TMain::plCyanMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    AssignColor(*this, 1, Button);
}

void TMain::plMagentaMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    AssignColor(*this, 2, Button);
}

void TMain::plWhiteMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    AssignColor(*this, 3, Button);
}
