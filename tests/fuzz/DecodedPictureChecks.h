// What every decoder's fuzz target checks of a whole file: the header reader and the decoder
// read the file alike, and a decoded picture is whole, within the limits and inside its
// palette. Any breach aborts, which libFuzzer reports as a finding.
#pragma once

#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <cstdlib>
#include <span>

// The commands' largest picture, as the fuzz targets decode with.
inline const TPictureLimits FuzzLimits{16384, 8192, "the largest picture mvtiles reads"};

// Whether every byte lies below `bound`. Its loop is left out of the coverage tracing, which
// would cost it more than the decoding of a picture of the commands' largest size.
__attribute__((no_sanitize("coverage"), noinline)) inline bool
AllBelow(const std::vector<std::uint8_t>& bytes, std::size_t bound)
{
    for (const std::uint8_t b : bytes)
        if (b >= bound)
            return false;
    return true;
}

inline void CheckDecodedPicture(const TDecodedPicture& picture)
{
    const TRect& frame = picture.Frame;
    if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > FuzzLimits.MaxWidth ||
        picture.Height > FuzzLimits.MaxHeight || frame.Width() <= 0 || frame.Height() <= 0 ||
        frame.Left < 0 || frame.Top < 0 || frame.Right > picture.Width ||
        frame.Bottom > picture.Height || picture.Frames < 1)
        std::abort();
    const std::size_t count = PixelCount(frame.Width(), frame.Height());
    const bool colors = picture.Form == TPixelForm::Colors;
    if ((colors ? picture.Colors.size() : picture.Indices.size()) != count ||
        !(colors ? picture.Indices.empty() : picture.Colors.empty()) ||
        (picture.Form == TPixelForm::Palette) == picture.Palette.empty() ||
        !(picture.Unset.empty() || picture.Unset.size() == count) || !AllBelow(picture.Unset, 2))
        std::abort();
    const std::size_t entries = picture.Form == TPixelForm::Numbers ? 4 : picture.Palette.size();
    if (!AllBelow(picture.Indices, entries))
        std::abort();
}

// The header and the decoding of one file: a header refused refuses the decoding with the same
// words, and a picture decoded has the size, frame and frames its header gives.
inline void CheckHeaderAndDecoding(const TReadResult<TPictureHeader>& header,
                                   const TReadResult<TDecodedPicture>& decoded)
{
    const auto* refused = std::get_if<TRefusal>(&header);
    const auto* picture = std::get_if<TDecodedPicture>(&decoded);
    if (refused) {
        const auto* also = std::get_if<TRefusal>(&decoded);
        if (!also || also->Message != refused->Message)
            std::abort();
        return;
    }
    if (!picture)
        return;
    const TPictureHeader& read = std::get<TPictureHeader>(header);
    if (read.Width != picture->Width || read.Height != picture->Height ||
        read.Frames != picture->Frames || read.Decoded != picture->Frame)
        std::abort();
    CheckDecodedPicture(*picture);
}

// One fuzz input, whole, through a format's header reader and its decoder.
template <class Header, class Decode>
int FuzzDecoder(const std::uint8_t* data, std::size_t size, Header readHeader, Decode decode)
{
    const std::span<const std::uint8_t> bytes(data, size);
    CheckHeaderAndDecoding(readHeader(bytes), decode(bytes, FuzzLimits));
    return 0;
}
