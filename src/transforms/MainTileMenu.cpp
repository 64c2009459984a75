// The Tile menu's whole-tile commands and the number keys.
#include "toolkit/Dialogs.h"
#include "transforms/TileOps.h"
#include "ui/Mainunit.h"

// Turns number keys and Tile menu clicks into whole-tile edits of the tile Current() returns. The
// handlers leave the pixel work to the TileOps functions, then invalidate the whole tile so the
// canvas repaints. Digit keys go through ShiftTile, except 0, which clicks the rotate menu item.
void TMain::FormKeyPress(TObject*, char& Key)
{
    // The key is only looked at: the focused control still receives it.
    switch (Key) {
    case '8':
        ShiftTile(0, 1);
        break;
    case '2':
        ShiftTile(0, -1);
        break;
    // The offset names where pixels come from, so 1 moves the picture left: column 0 takes old
    // column 1, and column 15 wraps to old column 0.
    case '4':
        ShiftTile(1, 0);
        break;
    case '6':
        ShiftTile(-1, 0);
        break;
    // Half of 16 both ways, the same result as mTileOffsetClick.
    case '5':
        ShiftTile(8, 8);
        break;
    case '0':
        mTileRotate->Click();
        break;
    default:
        break;
    }
}

void TMain::ShiftTile(SmallInt dx, SmallInt dy)
{
    Current() = Shifted(Current(), dx, dy);
    InvalidateWholeTile();
}

void TMain::mTileFillClick(TObject*)
{
    // An answer other than a single digit 0 to 3 gives no colour and leaves the pixels alone.
    const auto color = FillColorFromAnswer(InputBox("Fill", "Color (0 to 3):", ""));
    if (color)
        Fill(Current(), *color);
    InvalidateWholeTile();
}

void TMain::mTileFlipHorizontal1Click(TObject*)
{
    Current() = FlippedHorizontally(Current());
    InvalidateWholeTile();
}

void TMain::mTileFlipVertical1Click(TObject*)
{
    Current() = FlippedVertically(Current());
    InvalidateWholeTile();
}

void TMain::mTileInvertClick(TObject*)
{
    Invert(Current());
    InvalidateWholeTile();
}

void TMain::mTileChangeClick(TObject*)
{
    ChangeColor(Current(), static_cast<std::uint8_t>(LColor), static_cast<std::uint8_t>(RColor));
    InvalidateWholeTile();
}

void TMain::mTileOffsetClick(TObject*)
{
    Current() = Offset(Current());
    InvalidateWholeTile();
}

void TMain::mTileRotateClick(TObject*)
{
    Current() = Rotated(Current());
    InvalidateWholeTile();
}

void TMain::mTileRandomizeClick(TObject*)
{
    // RandSeed advances by 256 steps, so the next call continues the sequence.
    Randomize(Current(), RandSeed);
    InvalidateWholeTile();
}
