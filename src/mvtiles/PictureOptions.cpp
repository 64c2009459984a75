// Scale, grid and palette options, shared by the picture and map commands.
#include "mvtiles/PictureOptions.h"

#include "mvtiles/PngConvert.h"

// Declares the shared options and turns the palette ones into a palette. PaletteOf does the
// deciding; its empty result means that no palette option was given, which a reader takes as a
// request to detect the palette and PaletteToWrite as the editor's.
const TOptionSpec ScaleOption{"--scale", TOptionSpec::Number, "N", 1, MaxScale, {}};
const TOptionSpec GridOption{"--grid", TOptionSpec::Flag, "", 0, 0, {}};
const std::vector<TOptionSpec> PaletteOptions = {
    {"--palette", TOptionSpec::Word, "P", 0, 0, {"editor", "0", "1", "5"}},
    {"--bright", TOptionSpec::Flag, "", 0, 0, {}},
    {"--background", TOptionSpec::Number, "C", 0, 15, {}},
};

std::vector<TOptionSpec> WithPaletteOptions(std::vector<TOptionSpec> options)
{
    options.insert(options.end(), PaletteOptions.begin(), PaletteOptions.end());
    return options;
}

namespace {

// Refuses a background that is also one of the palette's other colours.
void CheckDistinct(const TPalette& palette, int background)
{
    // RepeatedBackground gives 0 when there is no clash. With palette 1 on background 3, colours 0
    // and 1 are both cyan, so it gives 1 and the options are refused.
    if (const int repeated = RepeatedBackground(palette))
        throw UsageError("--background " + std::to_string(background),
                         RgbiName(background) + " is also colour " + std::to_string(repeated) +
                             " of " + palette.Title +
                             ", so a picture could not tell the two apart");
}

} // namespace

std::optional<TPalette> PaletteOf(const TCommandLine& line, bool reading)
{
    const auto name = line.Word("--palette");
    const bool bright = line.Flag("--bright");
    const auto background = line.Number("--background");
    // Kept apart from an explicit "editor", which forces that palette on a picture instead of
    // detecting one.
    if (!name && !bright && !background)
        return std::nullopt;
    if (!name || *name == "editor") {
        // When both options are given, the message names --bright. Any --background is refused
        // here, even 0, since the test is whether it was given.
        const std::string option = bright ? "--bright" : "--background";
        if (bright || background)
            throw UsageError(option, "needs --palette 0, 1 or 5; the editor's palette has "
                                     "neither a bright form nor another background");
        return EditorPalette();
    }
    // PaletteOptions lists editor, 0, 1 and 5; with editor dealt with above, the word converts to
    // a number.
    const TPalette palette = CgaPalette(std::stoi(*name), bright, background.value_or(0));
    if (reading)
        CheckDistinct(palette, background.value_or(0));
    return palette;
}

TPalette PaletteToWrite(const TCommandLine& line)
{
    return PaletteOf(line, false).value_or(EditorPalette());
}
