// Pictures in memory, as the toolkit shows them and the picture formats read and write them.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <vector>

struct TRgbImage
{
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels; // row by row, Width * Height entries

    TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    void Set(int x, int y, TColor c) { Pixels[static_cast<std::size_t>(y * Width + x)] = c; }
};

// A picture of palette entries: each pixel is an index into Colors (at most 256 of them).
struct TIndexedImage
{
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Colors;
    std::vector<std::uint8_t> Pixels; // row by row, Width * Height entries

    std::uint8_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * Width; }
    const std::uint8_t* Row(int y) const
    {
        return Pixels.data() + static_cast<std::size_t>(y) * Width;
    }
};

TRgbImage MakeImage(int width, int height, TColor fill);
TIndexedImage MakeIndexedImage(int width, int height, std::vector<TColor> colors,
                               std::uint8_t fill);
