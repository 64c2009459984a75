// Unpacking a BMP's run-length coded pixels (RLE8 and RLE4).
#pragma once

#include "pictures/BmpHeader.h"

// Fills the Indices (and Unset, where the data skips pixels) of `picture`, which holds the
// layout's size and palette and no pixels yet, from the data after the headers. A first pass
// checks the whole data and takes no pixel memory, so data that cannot fill the picture costs
// none; with the limits' UnsetAdvice, a pixel it skips is refused then too.
TReadResult<TDecodedPicture> UnpackBmpRle(std::span<const std::uint8_t> data,
                                          const TBmpLayout& layout, TDecodedPicture picture,
                                          const TPictureLimits& limits);
