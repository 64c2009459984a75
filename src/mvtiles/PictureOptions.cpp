// Scale, grid and palette options, shared by the picture and map commands.
#include "mvtiles/PictureOptions.h"

#include "pictures/BsaveScreen.h"
#include "pictures/TileDrawing.h"

// Defines the output and palette options, turns them into a palette, and builds BSAVE screen files
// from tile grids. PaletteOf serves reading and writing alike: no palette option gives no value,
// which PaletteToWrite replaces with the editor's palette and a reader can settle from the picture
// itself. For screen output, CheckScreenOutput refuses options that have no meaning there, and
// GridToScreenFile then fits the grid to the screen or throws.
const TOptionSpec ScaleOption{"--scale", TOptionSpec::Number, "N", 1, MaxScale, {}};
const TOptionSpec GridOption{"--grid", TOptionSpec::Flag, "", 0, 0, {}};
const std::vector<TOptionSpec> PaletteOptions = {
    {"--palette", TOptionSpec::Word, "P", 0, 0, {"editor", "0", "1", "5"}},
    {"--bright", TOptionSpec::Flag, "", 0, 0, {}},
    {"--background", TOptionSpec::Number, "C", 0, 15, {}},
};

// The palette options go after the command's own, in the caller's copy of the list, so the shared
// list stays unchanged.
std::vector<TOptionSpec> WithPaletteOptions(std::vector<TOptionSpec> options)
{
    options.insert(options.end(), PaletteOptions.begin(), PaletteOptions.end());
    return options;
}

namespace {

// Refuses a background that is also one of the palette's other colours.
void CheckDistinct(const TPalette& palette, int background)
{
    // 0 means no repeat, as the background is colour 0 itself and only 1 to 3 can repeat it.
    if (const int repeated = RepeatedBackground(palette))
        throw EUsageError("--background " + std::to_string(background),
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
    // A missing name gets here only with --bright or --background, so it always ends in the error;
    // only an explicit "editor" without them reaches the return. When both are given, the message
    // names --bright.
    if (!name || *name == "editor") {
        const std::string option = bright ? "--bright" : "--background";
        if (bright || background)
            throw EUsageError(option, "needs --palette 0, 1 or 5; the editor's palette has "
                                      "neither a bright form nor another background");
        return EditorPalette();
    }
    const TPalette palette = CgaPalette(std::stoi(*name), bright, background.value_or(0));
    // Writing allows a repeated background, since the picture can still be drawn. Reading cannot:
    // on CGA palette 0 with background 2, green, a green pixel could be colour 0 or 1.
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
    // --scale 1 is refused too: the test is whether the option was given, not its value.
    for (const char* option : {"--scale", "--grid", "--palette", "--bright", "--background"})
        if (line.Flag(option))
            throw EUsageError(option, "a BSAVE screen holds colour numbers at one pixel each, "
                                      "so --format bsave takes no " +
                                          std::string(option));
}

namespace {

// The first pixel of rows `from` on that is not colour 0, as "colour 2 at (5, 203)"; empty when
// there is none.
std::string ShownBelow(const TIndexedImage& image, int from)
{
    // Rows are searched from the top and each from the left, so the pixel named is the first in
    // reading order. If from is at or past the height, the loop does not run and the result is
    // empty.
    for (int y = from; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (const int colour = image.Row(y)[x])
                return "colour " + std::to_string(colour) + " at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
    return "";
}

} // namespace

std::vector<std::uint8_t> GridToScreenFile(const TTileGrid& grid, const std::string& name)
{
    // Scale 1 without grid lines gives one image pixel per tile pixel, as the screen needs. Only
    // the colour numbers are used below, so the palette passed has no effect on the file.
    const TIndexedImage image = GridToImage(grid, 1, false, EditorPalette());
    const std::string size = std::to_string(grid.Columns) + " x " + std::to_string(grid.Rows) +
                             " cells are " + std::to_string(image.Width) + " x " +
                             std::to_string(image.Height) + " pixels";
    // A screen padded to whole tiles comes back as its 200 rows when the padding is colour 0.
    const int padded = (ScreenHeight + TileSize - 1) / TileSize * TileSize;
    // Width gets no allowance for padding: anything over the screen's width is refused, even if
    // the extra columns are all colour 0.
    if (image.Width > ScreenWidth || image.Height > padded)
        throw EInputError(name, size + ", more than the BSAVE screen's 320 x 200");
    // Rows past the screen are dropped only if they are entirely colour 0; otherwise the error
    // names the first pixel that would be lost.
    if (image.Height > ScreenHeight) {
        const std::string shown = ShownBelow(image, ScreenHeight);
        if (!shown.empty())
            throw EInputError(name, size + ", and the BSAVE screen's 200 rows would cut rows " +
                                        std::to_string(ScreenHeight) + " to " +
                                        std::to_string(image.Height - 1) + ", which show " + shown);
    }
    // Starting from all zeros leaves colour 0 to the right of and below a grid smaller than the
    // screen.
    std::vector<std::uint8_t> numbers(ScreenWidth * ScreenHeight, 0);
    // Each row is copied to its own screen row, so row 2 starts at 2 * 320 = 640 however narrow
    // the image is. The smaller height keeps padding rows from running past the buffer.
    for (int y = 0; y < std::min(image.Height, ScreenHeight); ++y)
        std::copy_n(image.Row(y), image.Width,
                    numbers.begin() + static_cast<std::ptrdiff_t>(y) * ScreenWidth);
    return WriteScreen(numbers);
}
