// The drawing and hit rules the views share: which cells a repaint draws, colours of pixel values.
#pragma once

#include "core/Tile.h"
#include "toolkit/Canvas.h"

#include <array>
#include <cstdint>

// Side of a canvas cell, of a preview block and of a sheet square, in screen pixels.
constexpr int CellSize = 8;
constexpr int BlockSize = 2;
constexpr int SquareSize = TileSize;

// A canvas cell or preview block is drawn only when its top-left corner lies in the clip: the
// cells drawn along an axis run from FirstCellFrom(clip start) to before FirstCellFrom(clip end).
// It gives the first cell `size` pixels wide that starts at or after `edge`, cut to 0..TileSize;
// integer division truncates toward zero, so negative edges round up on their own.
constexpr int FirstCellFrom(int edge, int size)
{
    const int first = edge > 0 ? (edge + size - 1) / size : edge / size;
    return first < 0 ? 0 : (first > TileSize ? TileSize : first);
}

// A sheet square at (x, y) is drawn when it meets the clip, touching edges included.
constexpr bool SquareMeetsClip(int x, int y, const TRect& clip)
{
    return x <= clip.Right && y <= clip.Bottom && x + SquareSize >= clip.Left &&
           y + SquareSize >= clip.Top;
}

// Display colour of a pixel value; the bank holds 0..3 only, the mask keeps any stray value
// inside the palette.
constexpr TColor ColorOf(int value)
{
    return Palette[static_cast<unsigned>(value) & 3u];
}

// Screen word of every byte a pixel can hold, so a pixel costs one look-up.
constexpr std::array<std::uint32_t, 256> ArgbOfByte = [] {
    std::array<std::uint32_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<std::size_t>(v)] = ToArgb(ColorOf(v));
    return table;
}();

// Draws `tile` with each pixel a Size x Size block in its colour, only the blocks whose corner lies
// in the clip: the canvas's cells (outlined and filled in one colour) and the preview's blocks.
template <int Size> void DrawEnlargedTile(TCanvas& canvas, const TTile& tile)
{
    const TRect clip = canvas.ClipRect;
    const int firstX = FirstCellFrom(clip.Left, Size);
    const int lastX = FirstCellFrom(clip.Right, Size);
    const int lastY = FirstCellFrom(clip.Bottom, Size);
    for (int y = FirstCellFrom(clip.Top, Size); y < lastY; ++y) {
        canvas.FillBlocks(
            Size * firstX, Size * y, Size, Size, lastX - firstX,
            [&tile, firstX, y](int i) { return ArgbOfByte[tile[PixelIndex(firstX + i, y)]]; });
    }
}
