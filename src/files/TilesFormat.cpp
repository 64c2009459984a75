// Packing and unpacking the tiles file image.
#include "files/TilesFormat.h"

#include <algorithm>

// Converts between tiles of one byte a pixel and the packed image of four pixels a byte. PackBank
// and UnpackBank walk tiles, rows and groups of four in the same order, so unpacking restores
// pixels of 0 to 3 exactly. BankFromBytes decodes through a zeroed image and UnpackBank, while
// StoreTileBytes takes unpacked bytes straight into one tile.
void PackBank(const TBank& bank, TTilesImage& image)
{
    for (int t = 0; t < TileCount; ++t) {
        const TTile& tile = bank[t];
        for (int y = 0; y < TileSize; ++y) {
            for (int g = 0; g < 4; ++g) {
                const int x = 4 * g;
                // Tile 2, row 5, group 3 lands at 128 + 20 + 3 = 151; pixels 3, 0, 2, 1 pack to
                // 0xC9.
                image[t * TileRecordBytes + y * 4 + g] = static_cast<std::uint8_t>(
                    (tile[PixelIndex(x, y)] & 3) << 6 | (tile[PixelIndex(x + 1, y)] & 3) << 4 |
                    (tile[PixelIndex(x + 2, y)] & 3) << 2 | (tile[PixelIndex(x + 3, y)] & 3));
            }
        }
    }
}

void UnpackBank(const TTilesImage& image, TBank& bank)
{
    for (int t = 0; t < TileCount; ++t) {
        TTile& tile = bank[t];
        for (int y = 0; y < TileSize; ++y) {
            for (int g = 0; g < 4; ++g) {
                const std::uint8_t v = image[t * TileRecordBytes + y * 4 + g];
                const int x = 4 * g;
                tile[PixelIndex(x, y)] = v >> 6;
                tile[PixelIndex(x + 1, y)] = (v >> 4) & 3;
                tile[PixelIndex(x + 2, y)] = (v >> 2) & 3;
                tile[PixelIndex(x + 3, y)] = v & 3;
            }
        }
    }
}

std::size_t SavedByteCount(const TTilesImage& image)
{
    int last = TilesFileMaxBytes - 1;
    while (last >= 0 && image[static_cast<std::size_t>(last)] == 0)
        --last;
    // A last non-zero byte at 63 or 100 gives 128; an all-zero image leaves last at -1 and gives
    // 64.
    const int count = ((last + 1) / TileRecordBytes + 1) * TileRecordBytes;
    return static_cast<std::size_t>(count < TilesFileMaxBytes ? count : TilesFileMaxBytes);
}

TBank BankFromBytes(std::span<const std::uint8_t> bytes)
{
    TTilesImage image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    // Needs no initial values, since UnpackBank sets every pixel.
    TBank bank;
    UnpackBank(image, bank);
    return bank;
}

void StoreTileBytes(std::span<const std::uint8_t> bytes, TTile& tile)
{
    const std::size_t count = std::min(bytes.size(), tile.size());
    for (std::size_t i = 0; i < count; ++i)
        tile[i] = static_cast<std::uint8_t>(bytes[i] & 3);
}
