// A BMP file's headers read into what its decoder needs: the size, the form of the pixels, the
// colour masks and the palette. ReadBmpHeader and DecodeBmp both read a file through this.
#pragma once

#include "pictures/DecodedPicture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class TBmpCoding
{
    Rgb,      // rows of pixels as they are
    Rle8,     // run-length coded, a byte a pixel
    Rle4,     // run-length coded, half a byte a pixel
    BitFields // rows of 16- or 32-bit pixels whose channels the masks place
};

// Where each channel lies in a pixel of 16 or 32 bits; a mask of 0 is a channel the pixels do
// not hold (an alpha of 0 then reads as opaque).
struct TBmpMasks
{
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;
    std::uint32_t Alpha = 0;
};

struct TBmpLayout
{
    int Width = 0;
    int Height = 0;
    bool TopDown = false; // rows stored from the top (a negative height in the header)
    unsigned Bits = 0;    // bits a pixel: 1, 4, 8, 16, 24 or 32
    TBmpCoding Coding = TBmpCoding::Rgb;
    TBmpMasks Masks; // 16 and 32 bits: the file's, or those a file without masks means
    // 32 bits without masks: the fourth byte is alpha only when some pixel's is not 0, as
    // writers that have no alpha leave it 0 throughout.
    bool AlphaWhenAnySet = false;
    std::vector<TRgba> Palette; // 1, 4 and 8 bits: the file's entries, no more
    std::uint32_t DataAt = 0;   // where the pixel data begins in the file
};

// The bytes a row of uncompressed pixels takes: whole 32-bit words.
std::uint64_t BmpRowBytes(int width, unsigned bits);

// "damaged BMP picture: " and what is wrong with it.
TRefusal DamagedBmp(const std::string& what);

// The headers, or why the file cannot be read from them alone (a form mvtiles does not read, a
// size of nothing, masks or a palette that make no sense or are cut short).
TReadResult<TBmpLayout> ReadBmpLayout(std::span<const std::uint8_t> bytes);
