// Cutting a picture of colour numbers into tiles: a sheet as topng draws the bank (at any
// scale, with or without the grid), a single tile, or the tiles of a map.
#pragma once

#include "core/Refusal.h"
#include "core/Tile.h"
#include "pictures/TileDrawing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture's pixels as colour numbers, as the picture readers give them.
struct TNumberedPicture
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Numbers; // 0 to 3 a pixel, row by row
    // How a message names each number: the colour it was read from ("#ff00ff") or "colour 2".
    std::array<std::string, 4> Names = {"colour 0", "colour 1", "colour 2", "colour 3"};
    // Where this picture's top left lies in the file's (a --crop's corner), so that a message
    // names the pixel a paint program shows.
    int Left = 0;
    int Top = 0;

    std::uint8_t At(int x, int y) const
    {
        return Numbers[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                       static_cast<std::size_t>(x)];
    }
};

// Where the tiles lie in a picture: how many, their scale, and the gap of the grid between.
struct TLayout
{
    int Columns = 0;
    int Rows = 0;
    int Scale = 0;
    int Gap = 0;
    int Step() const { return TileSize * Scale + Gap; }
    bool InTile(int along) const { return along % Step() < TileSize * Scale; }
    // Whether the pixel lies on a line of the grid, which is not read.
    bool OnGrid(int x, int y) const { return Gap != 0 && (!InTile(x) || !InTile(y)); }
};

// The layout of a sheet of whole rows of tiles, 16 across and 1 to 8 down at any scale, with
// or without the grid's lines; a zero scale when a picture of this size is none.
TLayout SheetLayoutOf(int width, int height);

// What a picture of this size would have to be to be a sheet, a tile, or tiles to cut
// ("expected 16 x 16 or a whole multiple of it"); nullopt when it is one.
std::optional<TRefusal> SheetSizeError(int width, int height);
std::optional<TRefusal> TileSizeError(int width, int height);
std::optional<TRefusal> TilesSizeError(int width, int height);

// The bank from a sheet (of fewer whole rows too, the rest black), a tile, or the tiles of a
// picture whose sides are multiples of 16. Each N x N block must be one colour number.
TReadResult<TBank> PictureToBank(const TNumberedPicture& picture);
TReadResult<TTile> PictureToTile(const TNumberedPicture& picture);
TReadResult<TTileGrid> PictureToTiles(const TNumberedPicture& picture);
