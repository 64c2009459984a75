// The two reading rules that look at every pixel of the part of a picture read: its
// transparency, then its colours as colour numbers.
#pragma once

#include "reading/PictureRules.h"

// What the numbering found, for --nearest's warning.
struct TMatching
{
    std::string PaletteColors;   // "black, cyan, magenta, white"
    std::size_t TakenPixels = 0; // pixels taken as a palette colour they are not
    std::size_t TakenColors = 0; // of how many distinct colours
};

// The pixels of `area` of a decoded picture that are read: all but the lines of the grid.
struct TAreaRead
{
    const TDecodedPicture& Picture;
    TRect Area;
    TLayout Grid; // in the area's own coordinates
};

// The first transparent pixel when --transparent does not say what it stands for, or the first
// partly transparent one, which no colour number can show.
std::optional<TRefusal> TransparencyRefusal(const TAreaRead& read, const TPictureRules& rules);

// The area's colour numbers: a screen's and a CGA picture's own, palette entries with
// --indices, colours in the palette named or the one they show; or the first pixel that has
// none. Transparent pixels are the colour --transparent names; the grid's lines are 0.
TReadResult<TNumberedPicture> NumberPixels(const TAreaRead& read, const TPictureRules& rules,
                                           TMatching& matching);
