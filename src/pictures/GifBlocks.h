// A GIF file's blocks read into what its decoder needs: the screen, the first frame's place,
// colours, transparency and data, and how many frames the file holds. ReadGifHeader and
// DecodeGif both read a file through this.
#pragma once

#include "pictures/DecodedPicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TGifLayout
{
    // The picture: the logical screen, or the first frame alone where it does not fit on it.
    int Width = 0;
    int Height = 0;
    TRect Frame; // the first frame, in the picture
    bool Interlaced = false;
    std::vector<TRgba> Palette; // the first frame's colour table: its own, else the global one
    // The index a graphic control extension before the first frame makes transparent.
    std::optional<std::uint8_t> Transparent;
    int CodeSize = 0;        // bits of the LZW's first codes, less one
    std::size_t DataAt = 0;  // the first of the first frame's data sub-blocks
    std::size_t DataEnd = 0; // just past their terminator
    int Frames = 0;          // the frames the file holds, as far as its blocks can be walked
};

// "damaged GIF picture: " and what is wrong with it.
TRefusal DamagedGif(const std::string& what);

// The blocks up to the first frame's data and the frames after it, or why the first frame
// cannot be read from them.
TReadResult<TGifLayout> ReadGifLayout(std::span<const std::uint8_t> bytes);
