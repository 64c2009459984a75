// Unpacking one row of pixels from the two layouts the old paint programs store: pixels packed
// several to a byte, and bit planes, one bit of every pixel's number in each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Each pixel of `out` from `row`, which packs them `bits` (1, 2, 4 or 8) to a pixel, the
// leftmost in the top bits of each byte. The row holds at least out.size() * bits bits.
void UnpackPackedRow(std::span<const std::uint8_t> row, unsigned bits, std::span<std::uint8_t> out);

// Each pixel of `out` from `row`, which holds `planes` bit planes of `planeBytes` bytes one after
// another, plane 0 the number's lowest bit, the leftmost pixel in the top bit of each byte. The
// row holds at least planes * planeBytes bytes, and a plane at least out.size() bits.
void UnpackPlanarRow(std::span<const std::uint8_t> row, std::size_t planeBytes, unsigned planes,
                     std::span<std::uint8_t> out);

// Where the first pixels.size() bits of `mask` are 0 (the leftmost pixel in the top bit), the
// pixel becomes 0 and its `unset` byte 1, elsewhere 0; whether any bit is 0.
bool ApplyMaskRow(std::span<const std::uint8_t> mask, std::span<std::uint8_t> pixels,
                  std::span<std::uint8_t> unset);
