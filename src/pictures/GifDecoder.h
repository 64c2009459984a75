// GIF pictures: the first frame of the file, on its logical screen, with its colour table,
// interlacing and transparent index; the other frames are counted, never decoded.
#pragma once

#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdint>
#include <span>

// What the blocks say: the picture's size, the first frame's place in it and the frames the
// file holds, read as DecodeGif reads them.
TReadResult<TPictureHeader> ReadGifHeader(std::span<const std::uint8_t> bytes);

// The first frame as palette entries. Refused when the picture is larger than the limits
// (before any pixel memory is taken), when the frame's data cannot be decoded or ends before
// its last row, or when a pixel's index lies past the colour table; the transparent index is
// transparency whatever its number (past the table, it takes one more entry, of A 0).
TReadResult<TDecodedPicture> DecodeGif(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits);
