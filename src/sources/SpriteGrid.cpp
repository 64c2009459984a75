// The grid of sprites on the sheet: since a cell's left edge falls on a multiple of 4 pixels,
// each byte of a sprite is one byte of the bank's file.
#include "sources/SpriteGrid.h"

#include "core/Tile.h"

#include <charconv>

namespace {

// Turns a sprite's number in a grid of cells into places on a sheet stored tile by tile, and
// copies sprites out of it and back. ByteAt finds the pixel row and byte column, which SheetByte
// turns into an offset through the tile that holds them. SpriteBytes and PlaceSprites walk
// sprites, rows and bytes in the same order, so the bytes one gives are laid out as the other
// takes them.
std::size_t SheetByte(int byteColumn, int y)
{
    const int tile = y / TileSize * SheetColumns + byteColumn / 4;
    return static_cast<std::size_t>(tile * TileRecordBytes + y % TileSize * 4 + byteColumn % 4);
}

std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text: "21x5" stops at the x and fails, as does a number too large
    // for int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::size_t TSpriteGrid::ByteAt(int k, int row, std::size_t b) const
{
    // With 32x21 cells there are 8 columns, so sprite 9 starts at x 32, y 21; its row 2, byte 3 is
    // SheetByte(11, 23).
    const int x = k % Columns() * Width;
    const int y = k / Columns() * Height + row;
    return SheetByte(x / 4 + static_cast<int>(b), y);
}

int TSpriteGrid::FirstTile(int k) const
{
    // Multiplies to pixels before dividing into tiles, since a height such as 21 need not be whole
    // tiles.
    return k / Columns() * Height / TileSize * SheetColumns + k % Columns() * Width / TileSize;
}

int TSpriteGrid::LastTile(int k) const
{
    const int right = k % Columns() * Width + Width - 1;
    const int bottom = k / Columns() * Height + Height - 1;
    return bottom / TileSize * SheetColumns + right / TileSize;
}

std::optional<TSpriteGrid> SpriteGridOf(const std::string& text)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return std::nullopt;
    const auto width = WholeNumber(std::string_view(text).substr(0, x));
    const auto height = WholeNumber(std::string_view(text).substr(x + 1));
    if (!width || !height || *width < 4 || *width > 256 || *width % 4 != 0 || *height < 1 ||
        *height > 128)
        return std::nullopt;
    return TSpriteGrid{*width, *height};
}

std::vector<std::uint8_t> SpriteBytes(const TTilesImage& image, const TSpriteGrid& grid, int first,
                                      int count, int rows)
{
    std::vector<std::uint8_t> bytes;
    for (int k = first; k < first + count; ++k)
        for (int row = 0; row < rows; ++row)
            for (std::size_t b = 0; b < grid.RowBytes(); ++b)
                bytes.push_back(image[grid.ByteAt(k, row, b)]);
    return bytes;
}

void PlaceSprites(const std::vector<std::uint8_t>& bytes, const TSpriteGrid& grid, int first,
                  int rows, TTilesImage& image)
{
    const std::size_t spriteBytes = static_cast<std::size_t>(rows) * grid.RowBytes();
    // Counts whole sprites, so a part of one at the end is not placed; `rows` must be from 1 to
    // Height.
    const int count = static_cast<int>(bytes.size() / spriteBytes);
    auto next = bytes.begin();
    for (int k = first; k < first + count; ++k)
        for (int row = 0; row < grid.Height; ++row)
            for (std::size_t b = 0; b < grid.RowBytes(); ++b)
                image[grid.ByteAt(k, row, b)] = row < rows ? *next++ : 0;
}
