// ZSoft's PCX pictures: a 128-byte header (the corners of the picture, the bits a pixel in each
// plane, the count of planes, the bytes a line of each plane, a 16-colour palette), then each
// row's planes one after another, run-length coded when the encoding byte is 1 (a byte of
// 0xC0 + N repeats the next byte N times), and for 8 bits in one plane a 256-colour palette
// at the end (the byte 0x0C, then 768 bytes).
//
// Forms read: 1 bit in 1 to 4 planes, 2 bits in 1 (the CGA's), 4 bits in 1, and 8 bits in 1
// (the palette at the end), 3 (red, green, blue) or 4 (and alpha). A two-bit picture whose
// header holds no colours (zeros, or only the adapter's background and palette bits, as files
// of the CGA's days have it) holds the adapter's colour numbers; a one-bit picture of one plane
// with none is black and white; any other form with none is refused.
#pragma once

#include "pictures/PictureFormats.h"

#include <cstdint>
#include <span>

// What the header says, read as DecodePcx reads it.
TReadResult<TPictureHeader> ReadPcxHeader(std::span<const std::uint8_t> bytes);

// The picture, or why it cannot be read; its size is checked against `limits` before any
// memory is taken for pixels, and the data is checked to cover every row before that too.
TReadResult<TDecodedPicture> DecodePcx(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits);
