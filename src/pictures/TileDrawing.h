// Tiles to pictures: the bank as a 256 x 128 sheet, a tile as 16 x 16, a map as its cells, each
// pixel a block of one colour of a palette (reading/PictureTiles.h reads them back).
#pragma once

#include "core/Tile.h"
#include "pictures/Palettes.h"
#include "pictures/PngEncoder.h"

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
