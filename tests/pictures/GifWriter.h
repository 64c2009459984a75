// GIF files written from the format's description for the decoder's tests: an LZW encoder of a
// few lines, codes as they are for data no encoder writes, any screen, frame and tables, and
// what follows the first frame.
#pragma once

#include "ByteWriting.h"

#include "core/Types.h"
#include "pictures/DecodedPicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gif_writer {

using TBytes = std::vector<std::uint8_t>;

// A GIF as the tests write it.
struct TGif
{
    int ScreenWidth = 4;
    int ScreenHeight = 2;
    std::vector<TRgba> Global = {
        {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    std::optional<int> Transparent; // a graphic control extension before the first frame
    TRect Frame = RectAt(0, 0, 4, 2);
    std::vector<TRgba> Local;
    bool Interlaced = false;
    int CodeSize = 2;
    TBytes Pixels = {0, 1, 2, 3, 3, 2, 1, 0}; // the frame's rows from the top
    std::optional<TBytes> Data;               // the codes as they are, in place of Pixels'
    bool ClearWhenFull = true;
    TBytes After = {0x3B}; // what follows the first frame: more frames, the trailer
};

// The codes an encoder writes: the longest string the table holds, then that string and the
// next pixel become a code. A decoder defines each code one code later, so the width grows once
// the encoder's next code passes it, and at the end once it reaches it. A full table is cleared,
// or (clearWhenFull false) kept to the end.
TBytes LzwData(const TBytes& pixels, int codeSize, bool clearWhenFull = true);
// Codes of one width, as they are, for data no encoder writes.
TBytes Codes(const std::vector<unsigned>& codes, int bits);
// The rows of the frame in the order an interlaced frame stores them.
TBytes Interlaced(const TBytes& pixels, int width, int height);
// An image descriptor and its data, at its separator.
TBytes FrameBlocks(const TRect& frame, const std::vector<TRgba>& local, bool interlaced,
                   int codeSize, const TBytes& data);
// The whole file: the screen, its table, the first frame and what follows it.
TBytes GifFile(const TGif& gif);
// A table of `entries` distinct colours.
std::vector<TRgba> Colours(std::size_t entries);

} // namespace gif_writer
