// The packed tiles file: 64 bytes a tile, rows top to bottom, four pixels a byte, leftmost
// pixel in the top two bits. Pure functions, shared by the editor and the command-line tool.
#pragma once

#include "core/Tile.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int TileRecordBytes = 64;
constexpr int TilesFileMaxBytes = TileCount * TileRecordBytes; // 8192

using TTilesImage = std::array<std::uint8_t, TilesFileMaxBytes>;

// The bank in file layout; only each pixel's low two bits are kept.
void PackBank(const TBank& bank, TTilesImage& image);
// Replaces every pixel of the bank from the image.
void UnpackBank(const TTilesImage& image, TBank& bank);
// How many bytes a save writes: whole records up to the last non-zero byte, one more record
// when that byte ends its record (but never past 8192), and at least one record.
std::size_t SavedByteCount(const TTilesImage& image);
