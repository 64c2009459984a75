// What every decoded picture must be, checked by the decoders' fuzz targets: its sizes within the
// limits, its pixels where its form puts them, every entry inside its palette, and the header
// reader agreeing with the decoder. A broken rule aborts, which libFuzzer reports.
#pragma once

#include "pictures/PictureFormats.h"

#include <cstdlib>
#include <span>

// The limits of the commands that read the largest pictures.
inline const TPictureLimits FuzzLimits{16384, 8192, "the largest picture mvtiles reads"};

inline void Require(bool holds)
{
    if (!holds)
        std::abort();
}

inline void CheckDecodedPicture(const TDecodedPicture& p, const TReadResult<TPictureHeader>& read)
{
    Require(p.Width > 0 && p.Height > 0 && p.Width <= FuzzLimits.MaxWidth &&
            p.Height <= FuzzLimits.MaxHeight);
    const TPictureArea& f = p.Frame;
    Require(f.Left >= 0 && f.Top >= 0 && f.Width > 0 && f.Height > 0 &&
            f.Left + f.Width <= p.Width && f.Top + f.Height <= p.Height);
    const std::size_t pixels = PixelCount(f.Width, f.Height);
    switch (p.Form) {
    case TPixelForm::Palette:
        Require(p.Indices.size() == pixels && p.Colors.empty() && !p.Palette.empty());
        for (const std::uint8_t index : p.Indices)
            Require(index < p.Palette.size());
        break;
    case TPixelForm::Numbers:
        Require(p.Indices.size() == pixels && p.Colors.empty() && p.Palette.empty());
        for (const std::uint8_t number : p.Indices)
            Require(number <= 3);
        break;
    case TPixelForm::Colors:
        Require(p.Colors.size() == pixels && p.Indices.empty() && p.Palette.empty());
        break;
    }
    Require(p.Unset.empty() || p.Unset.size() == pixels);
    for (const std::uint8_t unset : p.Unset)
        Require(unset <= 1);
    Require(p.Frames >= 1);
    // What `mvtiles info` and the size check read is what was decoded.
    const auto* header = std::get_if<TPictureHeader>(&read);
    Require(header && header->Width == p.Width && header->Height == p.Height &&
            header->Decoded == p.Frame && header->Frames == p.Frames);
}

// One fuzz input through a format's header reader and decoder, whole, with the commands' limits.
template <class Header, class Decode>
int FuzzDecoder(const std::uint8_t* data, std::size_t size, Header readHeader, Decode decode)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = readHeader(bytes);
    const auto decoded = decode(bytes, FuzzLimits);
    if (const auto* picture = std::get_if<TDecodedPicture>(&decoded))
        CheckDecodedPicture(*picture, header);
    return 0;
}
