// PNG images in memory: encoding and decoding, with no file access of their own.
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

struct TPngSize
{
    int Width = 0;
    int Height = 0;
};
// The width and height a PNG's header declares; nullopt when the bytes do not begin as a PNG.
// Needs only the first PngHeaderBytes bytes.
constexpr std::size_t PngHeaderBytes = 24;
std::optional<TPngSize> PngHeaderSize(const std::vector<std::uint8_t>& bytes);

// Any PNG as eight-bit RGB; nullopt when the bytes do not hold a PNG's whole image. Each
// pixel's alpha (255 where opaque, 0 for a palette entry marked transparent) goes to `alpha`
// when given. Nothing after the image data is read, so the time taken follows the picture's
// size, whatever follows it. It takes the memory the header's size needs, so check that size
// first.
std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes,
                                   std::vector<std::uint8_t>* alpha = nullptr);
