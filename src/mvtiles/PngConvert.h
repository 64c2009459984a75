// Tiles to pictures and back: the bank as a 256 x 128 sheet, a tile as 16 x 16, each pixel a
// block of one palette colour.
#pragma once

#include "core/Tile.h"
#include "platform/ImageFile.h"

#include <array>
#include <string>
#include <variant>

// Colour of the one-pixel lines between tiles; not a palette colour.
constexpr TColor GridColor = RGBColor(128, 128, 128);
// The palette entry of the grid lines, after the four colours.
constexpr std::uint8_t GridEntry = 4;

// The largest scale written, and so the largest sheet read back.
constexpr int MaxScale = 64;

// The bank laid out as the sheet shows it; with a grid, a line between neighbouring tiles. The
// picture's palette is the four colours in their order (then the grid's colour).
TIndexedImage BankToImage(const TBank& bank, int scale, bool grid);
TIndexedImage TileToImage(const TTile& tile, int scale);

// The width and height of the sheet at a scale, with or without the grid.
int SheetWidthAt(int scale, bool grid);
int SheetHeightAt(int scale, bool grid);

// What went wrong reading a picture, in one line.
struct TPictureError
{
    std::string Message;
};

// The bank from a picture as BankToImage draws it at any scale, with or without the grid (whose
// lines are not read): each N x N block one palette colour.
std::variant<TBank, TPictureError> ImageToBank(const TRgbImage& image);
std::variant<TTile, TPictureError> ImageToTile(const TRgbImage& image);
