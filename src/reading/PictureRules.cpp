// Reading a picture of any format the field uses, stage by stage, into colour numbers.
#include "reading/PictureRules.h"

#include "core/Counts.h"
#include "pictures/BsaveScreen.h"
#include "pictures/PictureDecoder.h"
#include "pictures/TileDrawing.h"
#include "reading/PictureNumbers.h"

#include <algorithm>

namespace {

// Turns a picture's bytes into colour numbers by running one rule after another and stopping at
// the first refusal. ReadPictureBytes decodes, settles the area, checks transparency, numbers the
// pixels, then judges the size and pads, each stage working on what the earlier ones returned. The
// size helpers share PaddedSide, so the check, the advice and the padding agree on the same
// figures. SheetOfScreen stands apart and cuts a sheet out of numbers already read.
std::string Size(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// What a --crop picture may be before its rectangle is cut: the largest picture any command
// reads, a 64-times sheet with its grid.
const TPictureLimits CropLimits{SheetWidthAt(MaxScale, true), SheetHeightAt(MaxScale, true),
                                "a 64-times sheet, the largest picture mvtiles reads"};

TReadResult<TDecodedPicture> Decode(const std::vector<std::uint8_t>& bytes,
                                    const TPictureShape& shape, const TPictureRules& rules)
{
    // With --crop the shape's own limits would refuse a large picture before it is cut, so the
    // wider ones apply here and AreaRead holds the rectangle to the shape's.
    TPictureLimits limits =
        rules.CropCorner ? CropLimits : TPictureLimits{shape.MaxWidth, shape.MaxHeight, shape.What};
    if (!rules.Transparent)
        limits.UnsetAdvice = "name the colour number it stands for with --transparent C";
    // Screen memory may come without a header to recognise, so with rules.Screen the format is
    // taken as given.
    return rules.Screen ? DecodeScreenMemory(bytes, limits)
                        : DecodePicture(bytes, RecognisePicture(bytes), limits);
}

// The part of the picture read: all of it, or the --crop rectangle, which must lie inside it
// and be no larger than the command takes.
TReadResult<TRect> AreaRead(const TDecodedPicture& picture, const TPictureShape& shape,
                            const TPictureRules& rules)
{
    if (!rules.CropCorner)
        return RectAt(0, 0, picture.Width, picture.Height);
    const TPoint corner = *rules.CropCorner;
    const int width = rules.CropWidth;
    const int height = rules.CropHeight;
    // The sums are made in long, so that where it is wider than int a corner near the largest int
    // does not overflow. This must come before RectAt, whose far side might not fit.
    if (static_cast<long>(corner.X) + width > picture.Width ||
        static_cast<long>(corner.Y) + height > picture.Height)
        return TRefusal{"the --crop rectangle " + Size(width, height) + " at (" +
                        std::to_string(corner.X) + ", " + std::to_string(corner.Y) +
                        ") is not inside the picture, which is " +
                        Size(picture.Width, picture.Height)};
    if (width > shape.MaxWidth || height > shape.MaxHeight)
        return TRefusal{"the --crop rectangle is " + Size(width, height) + ", larger than " +
                        shape.What + " (" + Size(shape.MaxWidth, shape.MaxHeight) + ")"};
    return RectAt(corner.X, corner.Y, width, height);
}

int PaddedSide(int side)
{
    // Rounds up to whole tiles: with tiles of 16, 200 gives 215 / 16 = 13 tiles, so 208, and 208
    // stays 208.
    return (side + TileSize - 1) / TileSize * TileSize;
}

// What --pad would add, named in a size refusal it would mend: "the height is 8 pixels short of
// 208".
std::string PadHint(int width, int height)
{
    const auto shortBy = [](int side) {
        const int missing = PaddedSide(side) - side;
        return CountOf(missing, "pixel", "pixels") + " short of " +
               std::to_string(PaddedSide(side));
    };
    // At least one side is off a tile boundary here, since the caller asks only when the padded
    // size is accepted and the plain one is not. For 250 x 200 the hint reads "the width is 6
    // pixels short of 256 and the height 8 pixels short of 208".
    std::string hint;
    if (width % TileSize != 0)
        hint = "the width is " + shortBy(width);
    if (height % TileSize != 0)
        hint += (hint.empty() ? "the height is " : " and the height ") + shortBy(height);
    return " (" + hint + "; --pad C fills up with colour C)";
}

// Refuses a size the command cannot take, naming the picture's own size (and the padded one).
std::optional<TRefusal> SizeRefusal(const TNumberedPicture& numbers, const TPictureShape& shape,
                                    const TPictureRules& rules)
{
    const int width = numbers.Width;
    const int height = numbers.Height;
    const bool pad = rules.Pad.has_value();
    // With --pad the size judged is the one Padded will produce later, as the numbers are still
    // unpadded at this point.
    const auto refusal =
        shape.SizeError(pad ? PaddedSide(width) : width, pad ? PaddedSide(height) : height);
    if (!refusal)
        return std::nullopt;
    std::string size = Size(width, height);
    if (pad && (PaddedSide(width) != width || PaddedSide(height) != height))
        size += ", padded to " + Size(PaddedSide(width), PaddedSide(height));
    // Padding is advised only if the padded size would really be accepted; a picture that is too
    // large either way gets no hint.
    const bool padWouldMend = !shape.SizeError(PaddedSide(width), PaddedSide(height));
    return TRefusal{"picture is " + size + "; " + refusal->Message +
                    (!pad && padWouldMend ? PadHint(width, height) : "")};
}

// Keeps the picture at the top left and adds the new pixels at the right and bottom.
TNumberedPicture Padded(TNumberedPicture numbers, int colour)
{
    const int width = PaddedSide(numbers.Width);
    const int height = PaddedSide(numbers.Height);
    if (width == numbers.Width && height == numbers.Height)
        return numbers;
    // Every pixel starts as the padding colour, so only the picture's own rows need copying.
    std::vector<std::uint8_t> padded(PixelCount(width, height), static_cast<std::uint8_t>(colour));
    // The two buffers have different row lengths: padding 250 to 256, row 2 moves from offset 500
    // to 512 and leaves 6 padding pixels after it. numbers.Width must keep its old value until
    // this loop is done.
    for (int y = 0; y < numbers.Height; ++y)
        std::copy_n(numbers.Numbers.begin() + static_cast<std::ptrdiff_t>(y) * numbers.Width,
                    numbers.Width, padded.begin() + static_cast<std::ptrdiff_t>(y) * width);
    numbers.Numbers = std::move(padded);
    numbers.Width = width;
    numbers.Height = height;
    return numbers;
}

// What the reader is told of what was read in place of what the file lacks or holds beyond it.
std::vector<std::string> WarningsOf(const TDecodedPicture& picture, const TMatching& matching)
{
    std::vector<std::string> warnings = picture.Warnings;
    if (picture.Frames > 1)
        warnings.push_back("it has " + std::to_string(picture.Frames) +
                           " frames; the first was read");
    // Only pixels whose colour differs from the palette colour they were given are counted, so
    // exact matches bring no warning.
    if (matching.TakenPixels == 0)
        return warnings;
    warnings.push_back(CountOf(matching.TakenPixels, "pixel", "pixels") + " of " +
                       CountOf(matching.TakenColors, "colour", "colours") +
                       (matching.TakenPixels == 1 ? " was" : " were") +
                       " taken as the nearest of " + matching.PaletteColors);
    return warnings;
}

} // namespace

TReadResult<TReadPicture> ReadPictureBytes(const std::vector<std::uint8_t>& bytes,
                                           const TPictureShape& shape, const TPictureRules& rules)
{
    auto decoded = Decode(bytes, shape, rules);
    if (auto* refusal = std::get_if<TRefusal>(&decoded))
        return *refusal;
    // This refers into decoded, and TAreaRead below keeps a reference to it in turn, so decoded
    // must stay alive and unmoved until the warnings are made.
    const TDecodedPicture& picture = std::get<TDecodedPicture>(decoded);
    auto area = AreaRead(picture, shape, rules);
    if (auto* refusal = std::get_if<TRefusal>(&area))
        return *refusal;
    const TRect& part = std::get<TRect>(area);
    const bool pad = rules.Pad.has_value();
    // Layout may be null, as it is by default, so it is tested before the call. It is given the
    // size of the part read, because the grid is placed in that part's own coordinates.
    const TLayout grid =
        shape.Layout && !pad ? shape.Layout(part.Width(), part.Height()) : TLayout{};
    const TAreaRead pixels{picture, part, grid};
    // This must come before NumberPixels, which reads *rules.Transparent for a pixel that is not
    // opaque without testing that it is set. Passing here means each such pixel read is fully
    // transparent and has a colour named for it.
    if (auto refusal = TransparencyRefusal(pixels, rules))
        return *refusal;
    // NumberPixels fills this in as it goes, and WarningsOf reads it at the end.
    TMatching matching;
    auto numbers = NumberPixels(pixels, rules, matching);
    if (auto* refusal = std::get_if<TRefusal>(&numbers))
        return *refusal;
    TReadPicture read;
    read.Numbers = std::get<TNumberedPicture>(std::move(numbers));
    // The size is checked before padding, so that a refusal can name the picture's own size beside
    // the padded one.
    if (auto refusal = SizeRefusal(read.Numbers, shape, rules))
        return *refusal;
    if (rules.Pad)
        read.Numbers = Padded(std::move(read.Numbers), *rules.Pad);
    read.Format = rules.Screen ? TPictureFormat::Bsave : RecognisePicture(bytes);
    read.Cropped = rules.CropCorner.has_value();
    read.Warnings = WarningsOf(picture, matching);
    return read;
}

// The screen must be at least as large as the sheet, since the copy below takes a full sheet's
// width from each of its rows without a check.
TReadResult<TNumberedPicture> SheetOfScreen(const TNumberedPicture& screen)
{
    const int width = SheetColumns * TileSize;
    const int height = SheetRows * TileSize;
    // Rows beside the sheet are searched from its right edge and rows below it from the left: for
    // a 256 x 128 sheet, row 10 starts at x = 256 and row 130 at 0.
    for (int y = 0; y < screen.Height; ++y)
        for (int x = y < height ? width : 0; x < screen.Width; ++x)
            if (screen.At(x, y) != 0)
                return TRefusal{"the screen shows colour " + std::to_string(screen.At(x, y)) +
                                " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                "), outside the 256 x 128 sheet at its top left; slice reads a "
                                "whole screen"};
    // Copying the whole screen carries its other fields over; the size and the numbers are then
    // replaced.
    TNumberedPicture sheet = screen;
    sheet.Width = width;
    sheet.Height = height;
    sheet.Numbers.assign(PixelCount(width, height), 0);
    // Source rows are screen.Width apart and sheet rows width apart, so each row is copied on its
    // own.
    for (int y = 0; y < height; ++y)
        std::copy_n(screen.Numbers.begin() + static_cast<std::ptrdiff_t>(y) * screen.Width, width,
                    sheet.Numbers.begin() + static_cast<std::ptrdiff_t>(y) * width);
    return sheet;
}
