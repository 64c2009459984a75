// Tile pictures for readable tests.
#include "TilePictures.h"

// The rows are not checked: each needs at least 16 characters, and a character other than a digit
// gives whatever its distance from '0' is.
TTile TileFromPicture(const TilePicture& rows)
{
    TTile tile{};
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            tile[PixelIndex(x, y)] = static_cast<std::uint8_t>(rows[y][x] - '0');
    return tile;
}

std::string PictureOf(const TTile& tile)
{
    std::string out;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const int v = tile[PixelIndex(x, y)];
            // One character per pixel keeps the columns aligned even for a bad value: 12 prints as
            // '?'.
            out += v <= 9 ? static_cast<char>('0' + v) : '?';
        }
        out += '\n';
    }
    return out;
}

TTile FilledTile(std::uint8_t value)
{
    TTile tile;
    tile.fill(value);
    return tile;
}

TTile TileWithPixel(int x, int y, std::uint8_t value)
{
    // The braces zero the other pixels, which the single write below leaves alone.
    TTile tile{};
    tile[PixelIndex(x, y)] = value;
    return tile;
}

::testing::AssertionResult SameTile(const TTile& expected, const TTile& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected:\n"
                                         << PictureOf(expected) << "actual:\n"
                                         << PictureOf(actual);
}
