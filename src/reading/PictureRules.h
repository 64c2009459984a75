// Pictures read as colour numbers, one way through: the bytes decoded by their format's decoder
// (src/pictures/), then the reading rules in a fixed order, each in one place: the part of the
// picture read (--crop), transparency, colours to numbers, then the size and padding, so that a
// refusal of the content comes before advice on the size. The numbers are then cut into tiles
// (PictureTiles.h). mvtiles's frompng, tile frompng and slice read through here, the options
// giving the rules (mvtiles/PictureInput.h).
#pragma once

#include "core/Refusal.h"
#include "pictures/DecodedPicture.h"
#include "pictures/Palettes.h"
#include "pictures/PictureFormats.h"
#include "reading/PictureTiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a picture's pixels become colour numbers.
struct TPictureRules
{
    // The part of the picture read: CropWidth x CropHeight pixels from CropCorner, or all of it.
    // The size is kept apart from the corner, as given: a corner far past any picture puts the
    // far side beyond what a TRect holds, and is refused by name.
    std::optional<TPoint> CropCorner;
    int CropWidth = 0;
    int CropHeight = 0;
    std::optional<int> Transparent;  // the colour a transparent pixel stands for
    std::optional<int> Pad;          // the colour that pads the sides up to multiples of 16
    std::optional<TPalette> Palette; // the palette named; otherwise the colours show it
    bool Nearest = false;            // each colour as the palette colour clearly nearest it
    bool Indices = false;            // palette entry n is colour n, whatever its colour
    bool Screen = false; // --format bsave: the bytes are the CGA's screen memory, header or not
};

// What a command takes: the largest picture, the sizes it may have, and where a sheet's grid
// lines lie (which are not read).
struct TPictureShape
{
    int MaxWidth;
    int MaxHeight;
    const char* What; // "a 64-times sheet"
    std::optional<TRefusal> (*SizeError)(int width, int height);
    TLayout (*Layout)(int width, int height) = nullptr;
};

struct TReadPicture
{
    TNumberedPicture Numbers;
    TPictureFormat Format = TPictureFormat::Unknown;
    bool Cropped = false;
    // What the reader is told: a GIF's other frames, colours taken as the nearest, what a
    // screen lacks or holds beyond itself.
    std::vector<std::string> Warnings;
};

// The picture the bytes hold, as colour numbers, or the first rule that refuses it.
TReadResult<TReadPicture> ReadPictureBytes(const std::vector<std::uint8_t>& bytes,
                                           const TPictureShape& shape, const TPictureRules& rules);

// The 256 x 128 sheet at the top left of a screen, where topng --format bsave puts it; refused
// when the screen shows anything but colour 0 outside it.
TReadResult<TNumberedPicture> SheetOfScreen(const TNumberedPicture& screen);
