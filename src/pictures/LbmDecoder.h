// Interchange File Format pictures: "FORM", its length, "ILBM" (bit planes) or "PBM " (a byte a
// pixel), then chunks of four letters, a big-endian length and the data, padded to an even
// length. BMHD gives the size, the planes, the masking and the compression (none, or ByteRun1:
// a byte N of 0 to 127 copies the next N + 1 bytes, of -1 to -127 repeats the next byte 1 - N
// times); CMAP the palette; CAMG the Amiga's display mode; BODY the rows, each plane of an ILBM
// row padded to 16 bits, a PBM row to an even count of bytes.
//
// Read: 1 to 8 planes, a mask plane after each row's planes (its 0 bits leave the pixel
// transparent, given as Unset), a transparent colour (its palette entry's A is 0), the
// extra-half-bright mode of six planes (entries 32 to 63 the first 32 at half their levels).
// Only the chunks before BODY are read: a second BMHD or CMAP before it is refused, and so
// are a BODY before BMHD, more than 8 planes, and the hold-and-modify mode.
#pragma once

#include "pictures/PictureFormats.h"

#include <cstdint>
#include <span>

// What the chunks before BODY say, read as DecodeLbm reads them.
TReadResult<TPictureHeader> ReadLbmHeader(std::span<const std::uint8_t> bytes);

// The picture, or why it cannot be read; its size is checked against `limits` before any
// memory is taken for pixels, and BODY is checked to hold every row before that too.
TReadResult<TDecodedPicture> DecodeLbm(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits);
