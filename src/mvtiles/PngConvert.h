// Tiles to pictures and back: the bank as a 256 x 128 sheet, a tile as 16 x 16, each pixel a
// block of one palette colour.
#pragma once

#include "core/Tile.h"
#include "platform/ImageFile.h"

#include <string>
#include <variant>

// Colour of the one-pixel lines between tiles; not a palette colour.
constexpr TColor GridColor = RGBColor(128, 128, 128);

// The bank laid out as the sheet shows it; with a grid, a line between neighbouring tiles.
TRgbImage BankToImage(const TBank& bank, int scale, bool grid);
TRgbImage TileToImage(const TTile& tile, int scale);

// What went wrong reading a picture, in one line.
struct TPictureError
{
    std::string Message;
};

// The bank from a 256N x 128N picture whose N x N blocks are each one palette colour.
std::variant<TBank, TPictureError> ImageToBank(const TRgbImage& image);
std::variant<TTile, TPictureError> ImageToTile(const TRgbImage& image);
