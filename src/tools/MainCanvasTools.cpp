// Canvas pointer handling, the tool dispatch and the Move tool's source.
#include "tools/ShiftKey.h"
#include "ui/Mainunit.h"

#include <algorithm>
#include <string>

namespace {

constexpr int CellPixels = 8;
constexpr int LastCell = TileSize - 1;

const std::string NoSourceMessage =
    "No source tile set. Select the tile\n\rand right click on Move to set.";

// C++ division truncates toward zero, so -1..-7 give cell 0 even before the clamp.
SmallInt CellOf(int pointer)
{
    return static_cast<SmallInt>(std::clamp(pointer / CellPixels, 0, LastCell));
}

} // namespace

void TMain::pbTileMouseMove(TObject*, TShiftState, int X, int Y)
{
    InvalidateFootprint();
    CursorX = CellOf(X);
    CursorY = CellOf(Y);
    lbPos->SetCaption(std::to_string(CursorX) + ", " + std::to_string(CursorY));
    if (Drawing)
        ApplyToolAt(CursorX, CursorY);
    InvalidateFootprint();
    if (Selecting)
        pbTile->Invalidate();
}

// Acts at the cell of the last move, never at the press's own coordinates.
void TMain::pbTileMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    InvalidateCursorCell();
    if (sbBrush->Down()) {
        StartBrushSelection();
    } else {
        DrawColor = Button == TMouseButton::mbLeft ? LColor : RColor;
        if (sbFill->Down() && ShiftHeld() && SourceTile == -1) {
            ShowMessage(NoSourceMessage);
            return;
        }
        ApplyToolAt(CursorX, CursorY);
        Drawing = true;
    }
    SelStartX = CursorX;
    SelStartY = CursorY;
}

void TMain::pbTileMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (Drawing) {
        Drawing = false;
        InvalidateWholeTile();
    }
    if (Selecting)
        EndBrushSelection();
}

void TMain::sbMoveMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == TMouseButton::mbRight)
        SourceTile = CurTile;
}

// Keeps Move from being the active tool while it has no source.
void TMain::sbMoveClick(TObject*)
{
    if (SourceTile != -1)
        return;
    ShowMessage(NoSourceMessage);
    sbPaint->SetDown(true);
}

void TMain::ApplyToolAt(SmallInt X, SmallInt Y)
{
    std::uint8_t& pixel = Current()[PixelIndex(X, Y)];
    if (sbPaint->Down()) {
        if (BrushWidth == 0)
            pixel = static_cast<std::uint8_t>(DrawColor);
        else
            StampBrush(X, Y);
    } else if (sbFill->Down()) {
        FillAt(X, Y);
    } else if (sbChange->Down()) {
        if (pixel == LColor)
            pixel = static_cast<std::uint8_t>(RColor);
    } else if (sbMove->Down()) {
        if (SourceTile != -1)
            pixel = Tiles[SourceTile][PixelIndex(X, Y)];
    }
}

void TMain::SetPixelClipped(SmallInt X, SmallInt Y, std::uint8_t Value)
{
    if (X >= 0 && X <= LastCell && Y >= 0 && Y <= LastCell)
        Current()[PixelIndex(X, Y)] = Value;
}
