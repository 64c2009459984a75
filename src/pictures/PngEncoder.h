// PNG images in memory, encoded with no file access of their own (PngDecoder.h reads them).
#pragma once

#include "core/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A truecolour PNG.
std::vector<std::uint8_t> EncodePng(const TRgbImage& image);
// A palette PNG whose entries are Colors in their order, at the fewest bits a pixel that hold
// them (two for four colours).
std::vector<std::uint8_t> EncodePng(const TIndexedImage& image);
