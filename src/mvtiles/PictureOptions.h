// The options of the commands that write or read pictures: scale, grid and palette, and the
// BSAVE screen as an output.
#pragma once

#include "mvtiles/CommandFiles.h"
#include "mvtiles/CommandLine.h"
#include "pictures/Palettes.h"
#include "pictures/TileDrawing.h"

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

// For commands that write a BSAVE screen (--format bsave): refuses the options it cannot show.
void CheckScreenOutput(const TCommandLine& line);
// The tiles at the top left of an otherwise black screen, as a BSAVE file; an EInputError naming
// `name` when they do not fit on it.
std::vector<std::uint8_t> GridToScreenFile(const TTileGrid& grid, const std::string& name);
