// Tiles to pictures and back: the bank as a 256 x 128 sheet, a tile as 16 x 16, a map as its
// cells, each pixel a block of one colour of a palette.
#pragma once

#include "core/Tile.h"
#include "mvtiles/Palettes.h"
#include "pictures/ImageFile.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// Colour of the one-pixel lines between tiles; in no palette.
constexpr TColor GridColor = RGBColor(128, 128, 128);
// The palette entry of the grid lines, after the four colours.
constexpr std::uint8_t GridEntry = 4;

// The largest scale written, and so the largest sheet read back.
constexpr int MaxScale = 64;

// Tiles laid out in rows, as the sheet shows the bank or a map shows a screen.
struct TTileGrid
{
    int Columns = 0;
    int Rows = 0;
    std::vector<TTile> Cells; // row by row
};

TTileGrid BankGrid(const TBank& bank);

// The tiles at a scale, the picture's palette entries the palette's four colours in their order
// (then the grid's colour); with a grid, a line between neighbouring tiles.
TIndexedImage GridToImage(const TTileGrid& tiles, int scale, bool grid, const TPalette& palette);
TIndexedImage BankToImage(const TBank& bank, int scale, bool grid, const TPalette& palette);
TIndexedImage TileToImage(const TTile& tile, int scale, const TPalette& palette);

// The width and height of the sheet at a scale, with or without the grid.
int SheetWidthAt(int scale, bool grid);
int SheetHeightAt(int scale, bool grid);

// What went wrong reading a picture, in one line.
struct TPictureError
{
    std::string Message;
};

// Why a picture of this size cannot be a sheet, a tile, or tiles to cut (nullopt when it can),
// known from its header before it is decoded.
std::optional<TPictureError> SheetSizeError(int width, int height);
std::optional<TPictureError> TileSizeError(int width, int height);
std::optional<TPictureError> TilesSizeError(int width, int height);

// How a reader matches a picture's colours to the palette, and what it found.
struct TMatching
{
    // Takes each colour as the palette colour near it (see NearestTolerance), not only an exact
    // one.
    bool Nearest = false;
    // Set by the reader: the palette's colour names, and how many pixels, of how many distinct
    // colours, were taken as a palette colour they are not.
    std::string PaletteColors;
    std::size_t TakenPixels = 0;
    std::size_t TakenColors = 0;
};

// Readers of pictures in a palette, or, without one, in the palette the picture's colours
// show (see DetectPalette). Each N x N block must be one colour number of it; a numbered pixel
// (see NumberedColor) is its number in any palette.

// The bank from a picture as BankToImage draws it at any scale, with or without the grid (whose
// lines are not read), or from the first whole rows of such a picture (the rest black).
std::variant<TBank, TPictureError> ImageToBank(const TRgbImage& image,
                                               const std::optional<TPalette>& palette,
                                               TMatching* matching = nullptr);
std::variant<TTile, TPictureError> ImageToTile(const TRgbImage& image,
                                               const std::optional<TPalette>& palette,
                                               TMatching* matching = nullptr);
// The tiles of a picture whose width and height are multiples of 16, at scale 1.
std::variant<TTileGrid, TPictureError> ImageToTiles(const TRgbImage& image,
                                                    const std::optional<TPalette>& palette,
                                                    TMatching* matching = nullptr);
