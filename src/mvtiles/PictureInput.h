// Pictures read by frompng, tile frompng and slice: PNG through libpng, BMP and GIF through the
// picture module, PCX, LBM and BSAVE screens through our own readers, each recognised by its
// content; then their transparent pixels, padding and the limits of the command.
#pragma once

#include "mvtiles/CommandLine.h"
#include "mvtiles/PngConvert.h"
#include "pictures/ImageFile.h"
#include "pictures/PictureFormats.h"

#include <optional>
#include <string>
#include <vector>

// --transparent C, --nearest and --format bsave, which every reading command takes.
extern const std::vector<TOptionSpec> PictureInputOptions;
// --pad [C], for the commands that take pictures of any size.
extern const TOptionSpec PadOption;

// How a picture's pixels become colour numbers, from the options.
struct TPictureRules
{
    std::optional<int> Transparent; // the colour a transparent pixel stands for
    std::optional<int> Pad;         // the colour that pads the sides up to multiples of 16
    bool Nearest = false;
    bool Screen = false; // --format bsave: the bytes are the CGA's screen memory, header or not
};
TPictureRules PictureRulesOf(const TCommandLine& line);

// The largest picture an input may be and the sizes it may have, checked from the picture's
// header before it is decoded.
struct TPictureLimit
{
    int Width;
    int Height;
    const char* What; // "a 64-times sheet"
    std::optional<TPictureError> (*SizeError)(int width, int height);
};

struct TLoadedPicture
{
    // Transparent pixels, padding and a screen's pixels are numbered colours (NumberedColor).
    TRgbImage Image;
    TPictureFormat Format = TPictureFormat::Unknown;
};

TLoadedPicture LoadPicture(const std::string& name, const TPictureLimit& limit,
                           const TPictureRules& rules);

// The 256 x 128 sheet at the top left of a screen, where topng --format bsave puts it; refused
// when the screen shows anything but colour 0 outside it.
TRgbImage SheetOfScreen(const TRgbImage& screen, const std::string& name);
