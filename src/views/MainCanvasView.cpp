// The zoomed canvas with its overlays, the repaint regions and hover tracking.
#include "ui/Mainunit.h"
#include "views/ViewRules.h"

#include <algorithm>

namespace {

// Client coordinate of a tile pixel in a box that shows each one `scale` pixels wide from `origin`.
int Span(int pixel, int scale, int origin)
{
    return scale * pixel + origin;
}

void DrawSelection(TCanvas& canvas, const TMain& m)
{
    canvas.SetPenColor(clYellow);
    canvas.Rectangle(CellSize * m.SelStartX, CellSize * m.SelStartY,
                     CellSize * m.CursorX + CellSize, CellSize * m.CursorY + CellSize);
}

// Brush cells at the stamp's origin; pixels the stamp would leave out are left out here too.
void DrawBrushPreview(TCanvas& canvas, const TMain& m, bool bgTransparent)
{
    const int ox = m.CursorX - m.BrushWidth / 2;
    const int oy = m.CursorY - m.BrushHeight / 2;
    // The brush buffer is one tile: never read past it, whatever the sizes say.
    const int height = std::min<int>(m.BrushHeight, TileSize);
    const int width = std::min<int>(m.BrushWidth, TileSize);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int v = m.BrushPixels[PixelIndex(j, i)];
            canvas.SetPenColor(ColorOf(v));
            canvas.SetBrushColor(ColorOf(v));
            if (bgTransparent && v == m.RColor)
                continue;
            const int x = CellSize * (ox + j);
            const int y = CellSize * (oy + i);
            canvas.Rectangle(x, y, x + CellSize, y + CellSize);
        }
    }
}

void DrawCursorBox(TCanvas& canvas, const TMain& m)
{
    const int x = CellSize * m.CursorX;
    const int y = CellSize * m.CursorY;
    canvas.SetPenColor(clRed);
    canvas.Rectangle(x, y, x + CellSize, y + CellSize);
    canvas.SetPenColor(ColorOf(m.LColor));
    canvas.Rectangle(x + 1, y + 1, x + CellSize - 1, y + CellSize - 1);
}

} // namespace

void TMain::pbTilePaint(TObject*)
{
    TCanvas& canvas = pbTile->Canvas();
    // Each cell is outlined and filled in its own colour: one solid block.
    DrawEnlargedTile<CellSize>(canvas, Tiles[CurTile]);
    if (!CursorInside)
        return;
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    if (Selecting && CursorX >= SelStartX && CursorY >= SelStartY)
        DrawSelection(canvas, *this);
    else if (BrushWidth != 0)
        DrawBrushPreview(canvas, *this, cbBgBrush->Checked());
    else
        DrawCursorBox(canvas, *this);
}

void TMain::InvalidateTileRect(SmallInt X1, SmallInt Y1, SmallInt X2, SmallInt Y2)
{
    const int tl = pbTile->Left(), tt = pbTile->Top();
    InvalidateRect(TRect{Span(X1, CellSize, tl), Span(Y1, CellSize, tt),
                         Span(X2, CellSize, tl) + CellSize, Span(Y2, CellSize, tt) + CellSize});
    const int pl = pbPreview->Left(), pt = pbPreview->Top();
    InvalidateRect(TRect{Span(X1, BlockSize, pl), Span(Y1, BlockSize, pt),
                         Span(X2, BlockSize, pl) + BlockSize, Span(Y2, BlockSize, pt) + BlockSize});
    // A tiled sheet shows the current tile in every square.
    if (sbTile->Down()) {
        pbAll->Invalidate();
        return;
    }
    const int sl = SquareSize * CurTileX + pbAll->Left();
    const int st = SquareSize * CurTileY + pbAll->Top();
    InvalidateRect(TRect{sl + X1, st + Y1, sl + X2 + 1, st + Y2 + 1});
}

void TMain::InvalidateWholeTile()
{
    InvalidateTileRect(0, 0, TileSize - 1, TileSize - 1);
}

void TMain::InvalidateFootprint()
{
    const int left = Span(CursorX - BrushWidth / 2, CellSize, pbTile->Left());
    const int top = Span(CursorY - BrushHeight / 2, CellSize, pbTile->Top());
    InvalidateRect(TRect{left, top, left + CellSize * BrushWidth + CellSize,
                         top + CellSize * BrushHeight + CellSize});
}

void TMain::InvalidateCursorCell()
{
    const int left = Span(CursorX, CellSize, pbTile->Left());
    const int top = Span(CursorY, CellSize, pbTile->Top());
    InvalidateRect(TRect{left, top, left + CellSize, top + CellSize});
}

void TMain::Timer1Timer(TObject*)
{
    const TPoint p = pbTile->ScreenToClient(GetCursorPos());
    const bool inside = p.X >= 0 && p.Y >= 0 && p.X < pbTile->Width() && p.Y < pbTile->Height();
    if (inside == CursorInside)
        return;
    CursorInside = inside;
    pbTile->Invalidate();
}
