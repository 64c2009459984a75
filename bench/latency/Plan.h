// What the latency probe and the reference program agree on: the bank they both load, and where
// the canvas and the sheet lie in a client area laid out as the editor's.
#pragma once

#include <array>
#include <cstdint>

namespace plan {

constexpr int ClientHeight = 268;
constexpr int CanvasLeft = 4, CanvasTop = 4, Cell = 8, Cells = 16;
constexpr int SheetLeft = 4, SheetTop = 136, Square = 16, SheetColumns = 16, Tiles = 128;

// Tile 0 is the brush's source: a checkerboard of cyan and white, so that a one-cell move of a
// 16 x 16 brush changes the colour under the pointer. Tiles 1 to 63 start black; each drag
// block draws on one of them. Tiles 64 to 127 are one colour each, so that each pick in order
// changes the whole canvas.
constexpr int BrushSource = 0;
constexpr int FirstFreshTile = 1, FreshTiles = 63;
constexpr int FirstPickTile = 64, PickTiles = 64;

constexpr std::array<std::uint32_t, 4> Palette = {0x000000, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// The pixel value of the bank at column x, row y of tile n.
constexpr int Pixel(int n, int x, int y)
{
    if (n == BrushSource)
        return (x + y) % 2 ? 3 : 1;
    if (n >= FirstPickTile)
        return (n - FirstPickTile + 1) % 3 + 1;
    return 0;
}

} // namespace plan
