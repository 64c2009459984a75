// Every picture format mvtiles reads, decoded one way for every command: the format known by
// the file's content, then its decoder, which checks the size against the limits from the
// header it decodes with.
#pragma once

#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdint>
#include <vector>

// The picture the bytes hold in `format`, as RecognisePicture found it.
TReadResult<TDecodedPicture> DecodePicture(const std::vector<std::uint8_t>& bytes,
                                           TPictureFormat format, const TPictureLimits& limits);

// The CGA's screen memory, with or without a BSAVE header in front (--format bsave).
TReadResult<TDecodedPicture> DecodeScreenMemory(const std::vector<std::uint8_t>& bytes,
                                                const TPictureLimits& limits);
