// BMP files written from the format's description for the decoder's tests: any header size
// (OS/2's 12 to V5's 124), depth, masks, palette and pixel data, bottom up or top down.
#pragma once

#include "ByteWriting.h"

#include "pictures/DecodedPicture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bmp_writer {

using TBytes = std::vector<std::uint8_t>;

// A BMP as the tests write it.
struct TBmp
{
    std::uint32_t Header = 40; // the information header's size
    int Width = 4;
    int Height = 2; // negative: rows stored top down
    unsigned Bits = 8;
    std::uint32_t Compression = 0;
    std::uint32_t ColorsUsed = 0;
    std::vector<TRgba> Palette = {
        {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    std::vector<std::uint32_t> Masks;    // inside a header of 52 bytes or more, else after it
    std::vector<std::uint32_t> Pixels;   // top row first: a palette index, or the pixel's bits
    std::optional<TBytes> Data;          // the pixel data as it is, in place of Pixels
    std::optional<std::uint32_t> DataAt; // where the header says the data begins
};

// The whole file: the file header, the information header, masks, palette and pixel data.
TBytes BmpFile(const TBmp& bmp);

} // namespace bmp_writer
