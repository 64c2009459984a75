// Brush capture, clearing and stamping.
#include "ui/Mainunit.h"

void TMain::sbBrushMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button != TMouseButton::mbRight)
        return;
    BrushWidth = 0;
    BrushHeight = 0;
    pbTile->Invalidate();
}

void TMain::StartBrushSelection()
{
    Selecting = true;
    pbTile->Invalidate();
}

// Every outcome leaves Paint active; a release in the anchor cell clears the brush, and reversed
// drags keep their computed sizes, which then stamp nothing.
void TMain::EndBrushSelection()
{
    Selecting = false;
    pbTile->Invalidate();
    sbPaint->SetDown(true);
    if (CursorX == SelStartX && CursorY == SelStartY) {
        BrushWidth = 0;
        BrushHeight = 0;
        return;
    }
    BrushWidth = static_cast<SmallInt>(CursorX - SelStartX + 1);
    BrushHeight = static_cast<SmallInt>(CursorY - SelStartY + 1);
    const TTile& tile = Current();
    for (int i = 0; i < BrushHeight; ++i)
        for (int j = 0; j < BrushWidth; ++j)
            BrushPixels[PixelIndex(j, i)] = tile[PixelIndex(SelStartX + j, SelStartY + i)];
}

// Transparency reads RColor and the check box now, not as they were at capture.
void TMain::StampBrush(SmallInt X, SmallInt Y)
{
    const int x0 = X - BrushWidth / 2;
    const int y0 = Y - BrushHeight / 2;
    const bool skipBackground = cbBgBrush->Checked();
    for (int i = 0; i < BrushHeight; ++i) {
        for (int j = 0; j < BrushWidth; ++j) {
            const std::uint8_t v = BrushPixels[PixelIndex(j, i)];
            if (v != RColor || !skipBackground)
                SetPixelClipped(static_cast<SmallInt>(x0 + j), static_cast<SmallInt>(y0 + i), v);
        }
    }
}
