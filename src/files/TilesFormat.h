// The packed tiles file: 64 bytes a tile, rows top to bottom, four pixels a byte, leftmost
// pixel in the top two bits. Pure functions, shared by the editor and the command-line tool.
#pragma once

#include "core/Tile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

// The one decoding of a bank's and a tile's bytes, whichever way they were read: the editor's
// file, or mvtiles's input, a pipe or a kept version.
// The tile records `bytes` bytes of a file reach into, the last one perhaps in part.
constexpr std::size_t RecordsHolding(std::size_t bytes)
{
    return (bytes + TileRecordBytes - 1) / TileRecordBytes;
}
// The bank from the first 8192 bytes; tiles beyond a shorter run of bytes are black.
TBank BankFromBytes(std::span<const std::uint8_t> bytes);
// The tile's pixels from the first 256 bytes, each byte's low two bits, so that only palette
// colours enter the bank; pixels beyond a shorter run of bytes keep their values.
void StoreTileBytes(std::span<const std::uint8_t> bytes, TTile& tile);
