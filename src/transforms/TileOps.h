// Whole-tile transforms and the tile generator: plain functions over TTile, free of window state.
#pragma once

#include "core/Tile.h"

#include <cstdint>
#include <optional>
#include <string>

// Mirrored left to right: new(x, y) = old(15 - x, y).
TTile FlippedHorizontally(const TTile& tile);
// Mirrored top to bottom: new(x, y) = old(x, 15 - y).
TTile FlippedVertically(const TTile& tile);
// Turned 90 degrees counter-clockwise: new(x, y) = old(15 - y, x).
TTile Rotated(const TTile& tile);
// Moved cyclically: new(x, y) = old((x + dx) mod 16, (y + dy) mod 16), so positive dx moves the
// picture left and positive dy moves it up.
TTile Shifted(const TTile& tile, int dx, int dy);
// Half a tile in both directions: the four quarters trade places diagonally.
TTile Offset(const TTile& tile);

// Every value v becomes 3 - v (black with white, cyan with magenta).
void Invert(TTile& tile);
// Pixels equal to `from` become `to`; the others keep their values.
void ChangeColor(TTile& tile, std::uint8_t from, std::uint8_t to);
void Fill(TTile& tile, std::uint8_t value);

// Steps the generator (state * 134775813 + 1 mod 2^32) and yields the new state's top two bits.
std::uint8_t NextRandomColor(std::uint32_t& state);
// Draws 256 values from the generator into the tile, column by column from the top.
void Randomize(TTile& tile, std::uint32_t& state);

// The colour named by a Fill answer: exactly one of "0".."3", anything else is none.
std::optional<std::uint8_t> FillColorFromAnswer(const std::string& answer);
