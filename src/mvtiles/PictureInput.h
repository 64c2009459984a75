// Pictures read by frompng, tile frompng and slice, one way through: the file decoded by its
// format's decoder (src/pictures/), then the reading rules in a fixed order, each in one place:
// the part of the picture read (--crop), transparency, colours to numbers, then the size and
// padding, so that a refusal of the content comes before advice on the size. The command then
// cuts the numbers into tiles (PictureTiles.h).
#pragma once

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/Palettes.h"
#include "mvtiles/PictureTiles.h"
#include "pictures/DecodedPicture.h"
#include "pictures/PictureFormats.h"

#include <optional>
#include <string>
#include <vector>

// The largest picture file read: far beyond what a 64-times sheet takes in any form.
constexpr std::size_t MaxPictureBytes = std::size_t{256} << 20;

// --pad [C], for the commands that take pictures of any size.
extern const TOptionSpec PadOption;

// The options of a command that reads a picture: `options`, the palette's, and --transparent,
// --nearest, --indices, --crop and --format bsave.
std::vector<TOptionSpec> WithPictureInputOptions(std::vector<TOptionSpec> options);

// How a picture's pixels become colour numbers, from the options.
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
TPictureRules PictureRulesOf(const TCommandLine& line);

// What a command takes: the largest picture, the sizes it may have, and where a sheet's grid
// lines lie (which are not read).
struct TPictureShape
{
    int MaxWidth;
    int MaxHeight;
    const char* What; // "a 64-times sheet"
    std::optional<TPictureError> (*SizeError)(int width, int height);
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

// The picture in the file, read to its end (256 MiB at most) by ReadPictureBytes: a refusal is
// an EInputError naming the file, and the warnings wait for the command's end.
TReadPicture ReadPicture(const std::string& file, const TPictureShape& shape,
                         const TPictureRules& rules);

// The 256 x 128 sheet at the top left of a screen, where topng --format bsave puts it; refused
// when the screen shows anything but colour 0 outside it.
TReadResult<TNumberedPicture> SheetOfScreen(const TNumberedPicture& screen);

// What the picture named first holds, cut into tiles by `read` (PictureToTile...).
template <class TReader>
auto ReadPictureArgument(const TCommandLine& line, const TPictureShape& shape, TReader read)
{
    const TReadPicture picture = ReadPicture(line.File(0), shape, PictureRulesOf(line));
    return AcceptedOrInputError(read(picture.Numbers), line.File(0));
}
