// The options of the commands that write or read pictures: scale, grid and palette.
#pragma once

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/Palettes.h"
#include "mvtiles/PictureInput.h"

#include <optional>
#include <vector>

extern const TOptionSpec ScaleOption;
extern const TOptionSpec GridOption;
// --palette editor|0|1|5, --bright, --background C.
extern const std::vector<TOptionSpec> PaletteOptions;

// The options given plus the palette options.
std::vector<TOptionSpec> WithPaletteOptions(std::vector<TOptionSpec> options);

// The palette the options name; nullopt when none of them was given. For reading, a palette
// that shows two colour numbers alike is a usage error, as the picture could not tell them apart.
std::optional<TPalette> PaletteOf(const TCommandLine& line, bool reading);
// The palette to write in: the one named, or the editor's.
TPalette PaletteToWrite(const TCommandLine& line);

// --format png|bsave of the commands that write pictures.
extern const TOptionSpec PictureOutputFormat;

// With --nearest, the warning of how many pixels were taken as another colour, if any were.
void WarnNearest(const std::string& file, const TMatching& matching);

// The options of a command that reads a picture: the palette's and PictureInputOptions.
std::vector<TOptionSpec> WithPictureInputOptions(std::vector<TOptionSpec> options);

// Reads the picture's pixels with `read` (ImageToBank, ImageToTile...) in the palette the
// options name or, without them, the one its colours show; --nearest's warning tells what was
// taken for what.
template <class TReader>
auto ReadPicturePixels(const TCommandLine& line, const TRgbImage& image, TReader read)
{
    const auto palette = PaletteOf(line, true);
    TMatching matching;
    matching.Nearest = line.Flag("--nearest");
    auto result = Decoded(read(image, palette, &matching), line.File(0));
    WarnNearest(line.File(0), matching);
    return result;
}

// What the picture named first holds, read as ReadPicturePixels reads it.
template <class TReader>
auto ReadPictureArgument(const TCommandLine& line, const TPictureLimit& limit, TReader read)
{
    const TLoadedPicture picture = LoadPicture(line.File(0), limit, PictureRulesOf(line));
    return ReadPicturePixels(line, picture.Image, read);
}

// For commands that write a BSAVE screen (--format bsave): refuses the options it cannot show.
void CheckScreenOutput(const TCommandLine& line);
// The tiles at the top left of an otherwise black screen, as a BSAVE file; an InputError naming
// `name` when they do not fit on it.
std::vector<std::uint8_t> GridToScreenFile(const TTileGrid& grid, const std::string& name);
