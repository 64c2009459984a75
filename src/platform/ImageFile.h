// PNG images in memory: encoding and decoding through Qt, with no file access of their own.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TRgbImage
{
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels; // row by row, Width * Height entries

    TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    void Set(int x, int y, TColor c) { Pixels[static_cast<std::size_t>(y * Width + x)] = c; }
};

TRgbImage MakeImage(int width, int height, TColor fill);
std::vector<std::uint8_t> EncodePng(const TRgbImage& image);
// Nullopt when the bytes are not an image Qt can read; transparency is dropped.
std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes);
