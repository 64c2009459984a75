// Windows and OS/2 bitmaps: 1, 4 and 8 bits a pixel as palette entries (run-length coded at 4
// and 8 bits too), 16, 24 and 32 bits as colours, with colour masks and alpha where the file
// gives them; rows bottom up or top down.
#pragma once

#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdint>
#include <span>

// What the headers say, read as DecodeBmp reads them: a form mvtiles does not read, or headers
// that make no sense, are refused here already. Reads nothing of the pixel data.
TReadResult<TPictureHeader> ReadBmpHeader(std::span<const std::uint8_t> bytes);

// The picture. Refused when it is larger than the limits (before any pixel memory is taken),
// when its data does not cover it, when a pixel's index lies past the palette, or when a run
// passes the end of its row or of the picture. Pixels that run-length data skips are Unset.
TReadResult<TDecodedPicture> DecodeBmp(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits);
