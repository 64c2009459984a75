// Sprites of any size on the bank's 256 x 128 sheet: a grid of W x H cells laid from the
// sheet's top left, read in reading order; what is left at the right and the bottom belongs to
// no sprite. A sprite is H rows of W/4 bytes, four pixels a byte as the tiles are.
#pragma once

#include "files/TilesFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct TSpriteGrid
{
    int Width = 16;  // a multiple of 4, from 4 to 256
    int Height = 16; // from 1 to 128

    int Columns() const { return 256 / Width; }
    int Cells() const { return Columns() * (128 / Height); }
    std::size_t RowBytes() const { return static_cast<std::size_t>(Width) / 4; }
    // The byte of the bank's file that holds pixels 4b to 4b + 3 of row `row` of sprite `k`.
    std::size_t ByteAt(int k, int row, std::size_t b) const;
    // The last tile that holds a pixel of sprite `k`, and the first.
    int LastTile(int k) const;
    int FirstTile(int k) const;
};

// The grid of "WxH" ("32x21"); nullopt for any other text or size.
std::optional<TSpriteGrid> SpriteGridOf(const std::string& text);

// The first `rows` rows of sprites `first` to `first + count - 1`, one after another.
std::vector<std::uint8_t> SpriteBytes(const TTilesImage& image, const TSpriteGrid& grid, int first,
                                      int count, int rows);
// Puts sprites of `rows` rows from `first` on into the image, each sprite's rows below them
// black; pixels outside the sprites keep their colours.
void PlaceSprites(const std::vector<std::uint8_t>& bytes, const TSpriteGrid& grid, int first,
                  int rows, TTilesImage& image);
