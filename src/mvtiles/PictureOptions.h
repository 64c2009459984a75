// The options of the commands that write or read pictures: scale, grid and palette.
#pragma once

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "mvtiles/Palettes.h"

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

// What the picture named first holds, read by `read` (ImageToBank, ImageToTile...) in the
// palette the options name or, without them, the one its colours show.
template <class TReader>
auto ReadPictureArgument(const TCommandLine& line, const TPictureLimit& limit, TReader read)
{
    const auto palette = PaletteOf(line, true);
    return Decoded(read(LoadPicture(line.File(0), limit), palette), line.File(0));
}
