// Tiles written as pictures: 16 strings of 16 characters '0'..'3', row 0 first.
#pragma once

#include "core/Tile.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

using TilePicture = std::array<const char*, TileSize>;

TTile TileFromPicture(const TilePicture& rows);
// The tile as 16 lines of digits; values above 9 show as '?'.
std::string PictureOf(const TTile& tile);
// A tile whose pixels are all `value`, or all 0 but for one pixel.
TTile FilledTile(std::uint8_t value);
TTile TileWithPixel(int x, int y, std::uint8_t value);

// Compares two tiles, printing both pictures on failure.
::testing::AssertionResult SameTile(const TTile& expected, const TTile& actual);
