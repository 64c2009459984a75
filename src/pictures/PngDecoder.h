// PNG pictures through libpng, into the decoded shape every picture reader takes: a palette
// PNG as its palette entries (with the transparency of its tRNS chunk), any other as colours.
#pragma once

#include "core/Image.h"
#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Enough bytes for the signature and the IHDR chunk's size.
constexpr std::size_t PngHeaderBytes = 24;

// The size the IHDR chunk gives; a refusal when the bytes do not begin as a PNG's.
TReadResult<TPictureHeader> ReadPngHeader(std::span<const std::uint8_t> bytes);

// The picture, read up to the end of its image data and no further: nothing after it is
// inflated, so the time taken follows the picture's size, whatever follows it. Refused when
// its size is beyond the limits (before any memory is taken for its pixels), when its image
// data is damaged or cut short, or when a pixel names an entry past its palette.
TReadResult<TDecodedPicture> DecodePng(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits);

// Any PNG as eight-bit RGB, each pixel's alpha (255 where opaque) in `alpha` when given; nullopt
// when it cannot be read. For callers that only look at a picture's colours.
std::optional<TRgbImage> DecodePng(const std::vector<std::uint8_t>& bytes,
                                   std::vector<std::uint8_t>* alpha = nullptr);
