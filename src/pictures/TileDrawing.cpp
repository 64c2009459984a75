// Rendering tiles as palette pictures.
#include "pictures/TileDrawing.h"

#include <cstring>

namespace {

// Draws tiles as indexed pictures, each tile pixel a square block of one palette entry. A whole
// bank and a single tile are both wrapped in a tile grid and go through GridToImage, which sizes
// and fills the picture and then has every cell drawn over it. The sheet size functions use the
// same arithmetic, so they must change together with it.
std::vector<TColor> PictureColors(const TPalette& palette, bool grid)
{
    std::vector<TColor> colors(palette.Colors.begin(), palette.Colors.end());
    // Pushed after the palette's four colours, it lands at index 4, which is GridEntry.
    if (grid)
        colors.push_back(GridColor);
    return colors;
}

// Writes the tile with its top-left pixel at (left, top) of the picture: each tile row is
// drawn once and copied down the block.
void DrawTile(TIndexedImage& image, const TTile& tile, int left, int top, int scale)
{
    for (int y = 0; y < TileSize; ++y) {
        std::uint8_t* first = image.Row(top + y * scale) + left;
        // The mask keeps entries within 0 to 3, so a tile can never paint the grid's entry.
        for (int x = 0; x < TileSize; ++x)
            std::memset(first + x * scale, tile[PixelIndex(x, y)] & 3,
                        static_cast<std::size_t>(scale));
        for (int dy = 1; dy < scale; ++dy)
            std::memcpy(image.Row(top + y * scale + dy) + left, first,
                        static_cast<std::size_t>(TileSize * scale));
    }
}

} // namespace

TTileGrid BankGrid(const TBank& bank)
{
    return TTileGrid{SheetColumns, SheetRows, std::vector<TTile>(bank.begin(), bank.end())};
}

int SheetWidthAt(int scale, bool grid)
{
    // Sixteen 16-pixel tiles at scale 2 with a grid give 16 * 33 - 1 = 527: no line follows the
    // last tile.
    return SheetColumns * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

int SheetHeightAt(int scale, bool grid)
{
    return SheetRows * (TileSize * scale + (grid ? 1 : 0)) - (grid ? 1 : 0);
}

TIndexedImage GridToImage(const TTileGrid& tiles, int scale, bool grid, const TPalette& palette)
{
    const int gap = grid ? 1 : 0;
    const int step = TileSize * scale + gap;
    // Grid lines are never drawn: they are the fill that tiles leave uncovered. Two 16-pixel tiles
    // at scale 1 start at 0 and 17 in a picture 33 wide, so column 16 stays GridEntry.
    TIndexedImage image = MakeIndexedImage(tiles.Columns * step - gap, tiles.Rows * step - gap,
                                           PictureColors(palette, grid), grid ? GridEntry : 0);
    for (int row = 0; row < tiles.Rows; ++row)
        for (int column = 0; column < tiles.Columns; ++column)
            DrawTile(image, tiles.Cells[static_cast<std::size_t>(row * tiles.Columns + column)],
                     column * step, row * step, scale);
    return image;
}

TIndexedImage BankToImage(const TBank& bank, int scale, bool grid, const TPalette& palette)
{
    return GridToImage(BankGrid(bank), scale, grid, palette);
}

TIndexedImage TileToImage(const TTile& tile, int scale, const TPalette& palette)
{
    return GridToImage(TTileGrid{1, 1, {tile}}, scale, false, palette);
}
