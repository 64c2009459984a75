// Reading a picture of any format the field uses into pixels the readers take.
#include "mvtiles/PictureInput.h"

#include "mvtiles/CommandFiles.h"
#include "mvtiles/Warnings.h"
#include "pictures/BsaveScreen.h"
#include "pictures/LbmDecoder.h"
#include "pictures/PcxDecoder.h"
#include "pictures/PictureLibrary.h"

#include <algorithm>

const std::vector<TOptionSpec> PictureInputOptions = {
    {"--transparent", TOptionSpec::Number, "C", 0, 3, {}},
    {"--nearest", TOptionSpec::Flag, "", 0, 0, {}},
    {"--format", TOptionSpec::Word, "F", 0, 0, {"bsave"}},
};
const TOptionSpec PadOption{"--pad", TOptionSpec::OptionalNumber, "C", 0, 3, {}};

TPictureRules PictureRulesOf(const TCommandLine& line)
{
    TPictureRules rules;
    rules.Transparent = line.Number("--transparent");
    if (line.Flag("--pad"))
        rules.Pad = line.Number("--pad").value_or(0);
    rules.Nearest = line.Flag("--nearest");
    rules.Screen = line.Word("--format") == "bsave";
    return rules;
}

namespace {

// The largest picture file read: far beyond what a 64-times sheet takes in any form.
constexpr std::size_t MaxPictureBytes = std::size_t{256} << 20;
// Enough to recognise every format and, but for a GIF or an LBM with chunks before its
// header, to know the size before reading on.
constexpr std::size_t FirstBytes = 128;

std::string Size(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

int PaddedSide(int side)
{
    return (side + TileSize - 1) / TileSize * TileSize;
}

// What --pad would add, named in a size error it would mend: "the height is 8 pixels short of
// 208".
std::string PadHint(int width, int height)
{
    const auto shortBy = [](int side) {
        const int missing = PaddedSide(side) - side;
        return std::to_string(missing) + (missing == 1 ? " pixel" : " pixels") + " short of " +
               std::to_string(PaddedSide(side));
    };
    std::string hint;
    if (width % TileSize != 0)
        hint = "the width is " + shortBy(width);
    if (height % TileSize != 0)
        hint += (hint.empty() ? "the height is " : " and the height ") + shortBy(height);
    return " (" + hint + "; --pad C fills up with colour C)";
}

void CheckSize(const std::string& name, int width, int height, const TPictureLimit& limit,
               const TPictureRules& rules)
{
    if (width > limit.Width || height > limit.Height)
        throw InputError(name, "picture is " + Size(width, height) + ", larger than " + limit.What +
                                   " (" + Size(limit.Width, limit.Height) + ")");
    const bool pad = rules.Pad.has_value();
    const auto error =
        limit.SizeError(pad ? PaddedSide(width) : width, pad ? PaddedSide(height) : height);
    if (!error)
        return;
    const bool padWouldMend = !limit.SizeError(PaddedSide(width), PaddedSide(height));
    throw InputError(name, error->Message + (!pad && padWouldMend ? PadHint(width, height) : ""));
}

// A BSAVE header in front of the CGA's memory, as --format bsave may meet it: the byte FD, an
// address in the CGA's memory, and no more bytes than it says (a DOS end-of-file byte aside).
bool HasBsaveHeader(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < BsaveHeaderBytes || bytes[0] != 0xFD)
        return false;
    const unsigned address = (bytes[1] | bytes[2] << 8) * 16u + (bytes[3] | bytes[4] << 8);
    const std::size_t length = bytes[5] | bytes[6] << 8;
    return address >= 0xB8000 && address < 0xBC000 && length + BsaveHeaderBytes + 1 >= bytes.size();
}

TRgbImage ScreenImage(const std::vector<std::uint8_t>& bytes, bool raw, const std::string& name)
{
    auto read = ReadScreen(bytes, raw);
    if (auto* error = std::get_if<std::string>(&read))
        throw InputError(name, *error);
    const TScreen& screen = std::get<TScreen>(read);
    if (screen.MissingRows > 0)
        Warn(name, std::to_string(screen.MissingRows) + " of the screen's " +
                       std::to_string(ScreenHeight) +
                       " rows are missing and were read as colour 0");
    TRgbImage image = MakeImage(ScreenWidth, ScreenHeight, 0);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i)
        image.Pixels[i] = NumberedColor(screen.Numbers[i]);
    return image;
}

TMvPictureFormat ModuleFormat(TPictureFormat format)
{
    switch (format) {
    case TPictureFormat::Bmp:
        return MvBmp;
    case TPictureFormat::Gif:
        return MvGif;
    case TPictureFormat::Pcx:
        return MvPcx;
    default:
        return MvLbm;
    }
}

// A decoded picture's colours, and its alpha (255 where opaque).
struct TPixels
{
    TRgbImage Image;
    std::vector<std::uint8_t> Alpha;
};

TPixels LibraryPixels(const std::vector<std::uint8_t>& bytes, TPictureFormat format,
                      const std::string& name)
{
    auto decoded = DecodeWithPictureModule(bytes, ModuleFormat(format));
    if (auto* error = std::get_if<std::string>(&decoded))
        throw InputError(name, *error);
    const TRgbaPicture& picture = std::get<TRgbaPicture>(decoded);
    TPixels pixels{MakeImage(picture.Width, picture.Height, 0), {}};
    pixels.Alpha.resize(pixels.Image.Pixels.size());
    for (std::size_t i = 0; i < pixels.Image.Pixels.size(); ++i) {
        const std::uint8_t* p = picture.Rgba.data() + i * 4;
        pixels.Image.Pixels[i] = RGBColor(p[0], p[1], p[2]);
        pixels.Alpha[i] = p[3];
    }
    return pixels;
}

// A picture of our own decoders: palette entries and colours as the file gives them, colour
// numbers as the adapter shows them, unset pixels transparent.
TPixels OwnDecoderPixels(const TReadResult<TDecodedPicture>& decoded, const std::string& name)
{
    if (const auto* refusal = std::get_if<TRefusal>(&decoded))
        throw InputError(name, refusal->Message);
    const TDecodedPicture& picture = std::get<TDecodedPicture>(decoded);
    const TPictureArea& frame = picture.Frame;
    TPixels pixels{MakeImage(frame.Width, frame.Height, 0),
                   std::vector<std::uint8_t>(PixelCount(frame.Width, frame.Height), 255)};
    for (std::size_t i = 0; i < pixels.Alpha.size(); ++i) {
        TRgba colour{};
        if (picture.Form == TPixelForm::Colors)
            colour = picture.Colors[i];
        else if (picture.Form == TPixelForm::Palette)
            colour = picture.Palette[picture.Indices[i]];
        pixels.Image.Pixels[i] = picture.Form == TPixelForm::Numbers
                                     ? NumberedColor(picture.Indices[i])
                                     : RGBColor(colour.R, colour.G, colour.B);
        pixels.Alpha[i] = !picture.Unset.empty() && picture.Unset[i] ? 0 : colour.A;
    }
    return pixels;
}

TPixels DecodedPixels(const std::vector<std::uint8_t>& bytes, TPictureFormat format,
                      const TPictureLimits& limits, const std::string& name)
{
    if (format == TPictureFormat::Pcx)
        return OwnDecoderPixels(DecodePcx(bytes, limits), name);
    if (format == TPictureFormat::Lbm)
        return OwnDecoderPixels(DecodeLbm(bytes, limits), name);
    if (format != TPictureFormat::Png)
        return LibraryPixels(bytes, format, name);
    TPixels pixels;
    auto image = DecodePng(bytes, &pixels.Alpha);
    if (!image)
        throw InputError(name, "damaged PNG picture");
    pixels.Image = std::move(*image);
    return pixels;
}

bool Inside(const TPictureArea& area, int x, int y)
{
    return x >= area.Left && x < area.Left + area.Width && y >= area.Top &&
           y < area.Top + area.Height;
}

// The decoded pixels at their place in the picture, transparent around them.
TPixels Placed(TPixels decoded, const TPictureHeader& header)
{
    const TPictureArea& area = header.Decoded;
    if (area.Width == header.Width && area.Height == header.Height)
        return decoded;
    TPixels placed{MakeImage(header.Width, header.Height, 0),
                   std::vector<std::uint8_t>(static_cast<std::size_t>(header.Width) *
                                                 static_cast<std::size_t>(header.Height),
                                             0)};
    for (int y = 0; y < area.Height; ++y) {
        const auto from = static_cast<std::size_t>(y) * static_cast<std::size_t>(area.Width);
        const auto to =
            static_cast<std::size_t>(area.Top + y) * static_cast<std::size_t>(header.Width) +
            static_cast<std::size_t>(area.Left);
        std::copy_n(decoded.Image.Pixels.begin() + static_cast<std::ptrdiff_t>(from), area.Width,
                    placed.Image.Pixels.begin() + static_cast<std::ptrdiff_t>(to));
        std::copy_n(decoded.Alpha.begin() + static_cast<std::ptrdiff_t>(from), area.Width,
                    placed.Alpha.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return placed;
}

// "pixel (3, 4)", and for one outside a GIF's first frame, where that frame lies.
std::string PixelPlace(const TPictureHeader& header, int x, int y)
{
    const std::string pixel = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    const TPictureArea& area = header.Decoded;
    if (Inside(area, x, y))
        return pixel;
    return pixel + ", outside the first frame (" + Size(area.Width, area.Height) + " at (" +
           std::to_string(area.Left) + ", " + std::to_string(area.Top) + ")),";
}

// Transparent pixels become colour C with --transparent C; partly transparent ones cannot be
// any colour number, so they are refused whatever the options.
void ResolveTransparency(TPixels& pixels, const TPictureHeader& header, const TPictureRules& rules,
                         const std::string& name)
{
    const int width = pixels.Image.Width;
    for (std::size_t i = 0; i < pixels.Alpha.size(); ++i) {
        const int alpha = pixels.Alpha[i];
        if (alpha == 255)
            continue;
        // Named only in a refusal: a picture may have millions of transparent pixels.
        const auto where = [&] {
            return PixelPlace(header, static_cast<int>(i % static_cast<std::size_t>(width)),
                              static_cast<int>(i / static_cast<std::size_t>(width)));
        };
        if (alpha != 0)
            throw InputError(name, where() + " is partly transparent (alpha " +
                                       std::to_string(alpha) +
                                       "), which no colour number can show");
        if (!rules.Transparent)
            throw InputError(name, where() + " is transparent; name the colour number it stands "
                                             "for with --transparent C");
        pixels.Image.Pixels[i] = NumberedColor(*rules.Transparent);
    }
}

TRgbImage Padded(const TRgbImage& image, int colour)
{
    TRgbImage padded =
        MakeImage(PaddedSide(image.Width), PaddedSide(image.Height), NumberedColor(colour));
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width,
                    image.Width,
                    padded.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * padded.Width);
    return padded;
}

std::vector<std::uint8_t> ReadRest(TInput& in, std::vector<std::uint8_t> bytes,
                                   const std::string& name)
{
    const std::vector<std::uint8_t> rest = in.Read(MaxPictureBytes - bytes.size() + 1);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    if (bytes.size() > MaxPictureBytes)
        throw InputError(name, "more than 256 MiB, far beyond any picture of tiles");
    return bytes;
}

TLoadedPicture LoadScreen(TInput& in, const std::string& name, const TPictureLimit& limit,
                          const TPictureRules& rules)
{
    // Screen memory and a header, and the byte that shows a file is longer still.
    const std::vector<std::uint8_t> bytes = in.Read(ScreenMemoryBytes + BsaveHeaderBytes + 2);
    const bool headed = HasBsaveHeader(bytes);
    CheckSize(name, ScreenWidth, ScreenHeight, limit, rules);
    TRgbImage image = ScreenImage(bytes, !headed, name);
    return TLoadedPicture{rules.Pad ? Padded(image, *rules.Pad) : image, TPictureFormat::Bsave};
}

} // namespace

TLoadedPicture LoadPicture(const std::string& fileName, const TPictureLimit& limit,
                           const TPictureRules& rules)
{
    const std::string name = InputName(fileName);
    TInput in(fileName);
    if (rules.Screen)
        return LoadScreen(in, name, limit, rules);
    std::vector<std::uint8_t> bytes = in.Read(FirstBytes);
    TPictureHeader header = ReadPictureHeader(bytes);
    if (header.Format == TPictureFormat::Unknown)
        throw InputError(name, "not a picture mvtiles reads (PNG, BMP, GIF, PCX, LBM or a BSAVE "
                               "screen; a screen dump without a header needs --format bsave)");
    if (header.Format == TPictureFormat::Png && header.Problem.empty())
        CheckSize(name, header.Width, header.Height, limit, rules);
    bytes = ReadRest(in, std::move(bytes), name);
    header = ReadPictureHeader(bytes);
    if (!header.Problem.empty())
        throw InputError(name, header.Problem);
    CheckSize(name, header.Width, header.Height, limit, rules);

    TPixels pixels;
    if (header.Format == TPictureFormat::Bsave) {
        pixels.Image = ScreenImage(bytes, false, name);
    } else {
        pixels = DecodedPixels(bytes, header.Format, {limit.Width, limit.Height, limit.What}, name);
        const TPictureArea& area = header.Decoded;
        if (pixels.Image.Width != area.Width || pixels.Image.Height != area.Height)
            throw InputError(name, "damaged " + std::string(PictureFormatName(header.Format)) +
                                       " picture: it decodes to " +
                                       Size(pixels.Image.Width, pixels.Image.Height) +
                                       ", not the " + Size(area.Width, area.Height) +
                                       " of its header");
        pixels = Placed(std::move(pixels), header);
        ResolveTransparency(pixels, header, rules, name);
    }
    if (header.Frames > 1)
        Warn(name, "it has " + std::to_string(header.Frames) + " frames; the first was read");
    TLoadedPicture loaded{std::move(pixels.Image), header.Format};
    if (rules.Pad)
        loaded.Image = Padded(loaded.Image, *rules.Pad);
    return loaded;
}

TRgbImage SheetOfScreen(const TRgbImage& screen, const std::string& name)
{
    const int width = SheetColumns * TileSize;
    const int height = SheetRows * TileSize;
    for (int y = 0; y < screen.Height; ++y)
        for (int x = y < height ? width : 0; x < screen.Width; ++x)
            if (screen.At(x, y) != NumberedColor(0))
                throw InputError(InputName(name),
                                 "the screen shows colour " + std::to_string(screen.At(x, y) & 3) +
                                     " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                     "), outside the 256 x 128 sheet at its top left; slice "
                                     "reads a whole screen");
    TRgbImage sheet = MakeImage(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sheet.Set(x, y, screen.At(x, y));
    return sheet;
}
