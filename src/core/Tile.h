// Tiles, the bank's sizes, pixel addressing and the display palette.
#pragma once

#include "core/Types.h"

#include <array>
#include <cstdint>

using SmallInt = std::int16_t;

constexpr int TileSize = 16;     // pixels along each side
constexpr int TilePixels = 256;  // bytes of one tile
constexpr int TileCount = 128;   // tiles in the bank
constexpr int SheetColumns = 16; // tiles across the sheet
constexpr int SheetRows = 8;     // tiles down the sheet
constexpr int BankBytes = TileCount * TilePixels;

// 256 pixel values 0..3, column by column: pixel (x, y) is byte x * 16 + y.
using TTile = std::array<std::uint8_t, TilePixels>;
using TBank = std::array<TTile, TileCount>;

constexpr int PixelIndex(int x, int y)
{
    return x * TileSize + y;
}

constexpr std::array<TColor, 4> Palette = {
    RGBColor(0, 0, 0),       // 0 black
    RGBColor(0, 255, 255),   // 1 cyan
    RGBColor(255, 0, 255),   // 2 magenta
    RGBColor(255, 255, 255), // 3 white
};
