// The sheet, the preview, tile selection, the Tile toggle and the colour panels.
#include "ui/Mainunit.h"
#include "views/ViewRules.h"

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

// Writes tile `tile` at 1:1 with its top-left pixel at (x, y); the canvas cuts to the clip.
void DrawSquare(TCanvas& canvas, const TTile& tile, int x, int y)
{
    for (int i = 0; i < TileSize; ++i)
        for (int j = 0; j < TileSize; ++j)
            canvas.SetPixel(x + j, y + i, ColorOf(tile[PixelIndex(j, i)]));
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
    TCanvas& canvas = pbPreview->Canvas();
    const TRect clip = canvas.ClipRect;
    const TTile& tile = Tiles[CurTile];
    // Without a pen the rectangle fills one pixel short of its far corner: 2 x 2 blocks.
    canvas.SetPenStyle(TPenStyle::psClear);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            canvas.SetBrushColor(ColorOf(tile[PixelIndex(x, y)]));
            const int left = BlockSize * x;
            const int top = BlockSize * y;
            if (CornerInClip(left, top, clip))
                canvas.Rectangle(left, top, left + BlockSize + 1, top + BlockSize + 1);
        }
    }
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
