// Scale, grid and palette options, shared by the picture and map commands.
#include "mvtiles/PictureOptions.h"

#include "mvtiles/PngConvert.h"
#include "pictures/BsaveScreen.h"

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
    if (!name && !bright && !background)
        return std::nullopt;
    if (!name || *name == "editor") {
        const std::string option = bright ? "--bright" : "--background";
        if (bright || background)
            throw UsageError(option, "needs --palette 0, 1 or 5; the editor's palette has "
                                     "neither a bright form nor another background");
        return EditorPalette();
    }
    const TPalette palette = CgaPalette(std::stoi(*name), bright, background.value_or(0));
    if (reading)
        CheckDistinct(palette, background.value_or(0));
    return palette;
}

TPalette PaletteToWrite(const TCommandLine& line)
{
    return PaletteOf(line, false).value_or(EditorPalette());
}

const TOptionSpec PictureOutputFormat{"--format", TOptionSpec::Word, "F", 0, 0, {"png", "bsave"}};

void CheckScreenOutput(const TCommandLine& line)
{
    for (const char* option : {"--scale", "--grid", "--palette", "--bright", "--background"})
        if (line.Flag(option))
            throw UsageError(option, "a BSAVE screen holds colour numbers at one pixel each, "
                                     "so --format bsave takes no " +
                                         std::string(option));
}

std::vector<std::uint8_t> GridToScreenFile(const TTileGrid& grid, const std::string& name)
{
    const TIndexedImage image = GridToImage(grid, 1, false, EditorPalette());
    if (image.Width > ScreenWidth || image.Height > ScreenHeight)
        throw InputError(name, std::to_string(grid.Columns) + " x " + std::to_string(grid.Rows) +
                                   " cells are " + std::to_string(image.Width) + " x " +
                                   std::to_string(image.Height) +
                                   " pixels, more than the BSAVE screen's 320 x 200");
    std::vector<std::uint8_t> numbers(ScreenWidth * ScreenHeight, 0);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Row(y), image.Width,
                    numbers.begin() + static_cast<std::ptrdiff_t>(y) * ScreenWidth);
    return WriteScreen(numbers);
}
