// Decoding PCX pictures: the header's layout, the run-length stream, the palettes and the rules
// for headers that hold no colours.
#include "pictures/PcxDecoder.h"

#include "core/Counts.h"
#include "pictures/ByteReader.h"
#include "pictures/PixelRows.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t HeaderBytes = 128;
constexpr std::size_t PaletteAt = 16;
constexpr std::size_t PaletteEnd = 64;
// The version byte of files that, by the format's own rule, carry no palette.
constexpr unsigned VersionWithoutPalette = 3;
// The 256-colour palette at the end of a picture of 8 bits in one plane: 0x0C, then its colours.
constexpr std::uint8_t TailMark = 0x0C;
constexpr std::size_t TailBytes = 1 + 256 * 3;
// The header is read for its sizes alone, with no limit but the format's.
constexpr TPictureLimits AnySize{INT_MAX, INT_MAX, "any picture"};

struct TPcxLayout
{
    unsigned Version = 0;
    bool Coded = false;
    unsigned Bits = 0;
    unsigned Planes = 0;
    long Width = 0;
    long Height = 0;
    std::size_t LineBytes = 0;             // of each plane in each row
    std::span<const std::uint8_t> Palette; // the header's 48 bytes

    std::size_t RowBytes() const { return LineBytes * Planes; }
    bool TrueColour() const { return Bits == 8 && Planes >= 3; }
};

TRefusal Damaged(const std::string& what)
{
    return TRefusal{"damaged PCX picture: " + what};
}

bool ReadableForm(unsigned bits, unsigned planes)
{
    switch (bits) {
    case 1:
        return planes >= 1 && planes <= 4;
    case 2:
    case 4:
        return planes == 1;
    case 8:
        return planes == 1 || planes == 3 || planes == 4;
    default:
        return false;
    }
}

// The entries of the header's palette that a picture of this form uses.
std::size_t HeaderEntries(const TPcxLayout& layout)
{
    return std::size_t{1} << std::min(layout.Bits * layout.Planes, 4u);
}

// Whether the header's palette gives the picture's colours: files of the CGA's days often leave
// it empty (every entry one colour, or a version that carries none).
bool HeaderHoldsColors(const TPcxLayout& layout)
{
    if (layout.Version == VersionWithoutPalette)
        return false;
    const auto first = layout.Palette.first(3);
    for (std::size_t i = 1; i < HeaderEntries(layout); ++i)
        if (!std::equal(first.begin(), first.end(), layout.Palette.begin() + 3 * i))
            return true;
    return false;
}

// The background colour in the top four bits of the palette's first byte, the palette bits in
// the top three of its fourth, and every other byte zero: how the CGA's programs fill it.
bool HeaderInCgaForm(const TPcxLayout& layout)
{
    const auto p = layout.Palette;
    return (p[0] & 0x0F) == 0 && p[1] == 0 && p[2] == 0 && (p[3] & 0x1F) == 0 &&
           std::all_of(p.begin() + 4, p.end(), [](std::uint8_t b) { return b == 0; });
}

std::optional<TRefusal> FormRefusal(const TPcxLayout& layout)
{
    if (!ReadableForm(layout.Bits, layout.Planes))
        return TRefusal{"a PCX picture of " + CountOf(layout.Bits, "bit", "bits") + " a pixel in " +
                        CountOf(layout.Planes, "plane", "planes") +
                        ", a form mvtiles does not read"};
    if (const auto size = PictureSizeRefusal("PCX", layout.Width, layout.Height, AnySize))
        return size;
    const auto bitsNeeded = static_cast<std::uint64_t>(layout.Width) * layout.Bits;
    if (std::uint64_t{layout.LineBytes} * 8 < bitsNeeded)
        return Damaged("its header gives " + CountOf(layout.LineBytes, "byte", "bytes") +
                       " a line, too few for " + std::to_string(layout.Width) + " pixels of " +
                       CountOf(layout.Bits, "bit", "bits"));
    const bool needsColors = layout.Bits == 4 || (layout.Bits == 1 && layout.Planes > 1);
    if (needsColors && !HeaderHoldsColors(layout))
        return TRefusal{"a PCX picture of " +
                        (layout.Bits == 1 ? CountOf(layout.Planes, "plane", "planes")
                                          : CountOf(layout.Bits, "bit", "bits") + " a pixel") +
                        " whose header holds no colours for them"};
    return std::nullopt;
}

TReadResult<TPcxLayout> ReadLayout(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < HeaderBytes)
        return Damaged("its header is cut short");
    TByteReader in(bytes);
    TPcxLayout layout;
    in.Skip(1);
    layout.Version = in.U8();
    const unsigned encoding = in.U8();
    if (encoding > 1)
        return Damaged("its encoding is " + std::to_string(encoding) +
                       ", neither 0 (stored) nor 1 (run-length)");
    layout.Coded = encoding == 1;
    layout.Bits = in.U8();
    const long left = in.Le16();
    const long top = in.Le16();
    layout.Width = in.Le16() - left + 1;
    layout.Height = in.Le16() - top + 1;
    in.Skip(4);
    layout.Palette = in.Take(PaletteEnd - PaletteAt);
    in.Skip(1);
    layout.Planes = in.U8();
    layout.LineBytes = in.Le16();
    if (auto refusal = FormRefusal(layout))
        return *refusal;
    return layout;
}

// The bytes after the header as one stream: a run may go on into the next plane or row, as
// the format's writers let it, but not past the picture.
class TPcxStream
{
public:
    TPcxStream(std::span<const std::uint8_t> bytes, bool coded) : bytes(bytes), coded(coded) {}

    // The next `count` bytes into `out`, or past them when `out` is null; false when the file
    // ends first.
    bool Next(std::uint8_t* out, std::size_t count)
    {
        while (count > 0) {
            if (runLeft == 0 && !StartRun())
                return false;
            const std::size_t n = std::min(runLeft, count);
            if (out)
                out = std::fill_n(out, n, runValue);
            runLeft -= n;
            count -= n;
        }
        return true;
    }
    // The bytes of the last run that lie beyond what was read.
    std::size_t RunLeft() const { return runLeft; }
    // Where the next byte of the stream lies in the file.
    std::size_t Position() const { return at; }

private:
    bool StartRun()
    {
        if (at >= bytes.size())
            return false;
        const std::uint8_t value = bytes[at++];
        if (!coded || value < 0xC0) {
            runLeft = 1;
            runValue = value;
            return true;
        }
        if (at >= bytes.size())
            return false;
        runLeft = value - 0xC0u;
        runValue = bytes[at++];
        return true;
    }

    std::span<const std::uint8_t> bytes;
    bool coded;
    std::size_t at = HeaderBytes;
    std::size_t runLeft = 0;
    std::uint8_t runValue = 0;
};

// Where the pixel data ends in the file, found by reading it through once with no memory for
// pixels, or why it cannot be read: it ends before the last row, or its last run goes on past it.
TReadResult<std::size_t> MeasureData(std::span<const std::uint8_t> bytes, const TPcxLayout& layout)
{
    TPcxStream stream(bytes, layout.Coded);
    for (long y = 0; y < layout.Height; ++y)
        if (!stream.Next(nullptr, layout.RowBytes()))
            return Damaged("its pixels end after " + std::to_string(y) + " of " +
                           std::to_string(layout.Height) + " rows");
    if (stream.RunLeft() > 0)
        return Damaged("a run in row " + std::to_string(layout.Height - 1) + ", its last, goes " +
                       CountOf(stream.RunLeft(), "byte", "bytes") + " past the end of the picture");
    return stream.Position();
}

std::vector<TRgba> Colours(std::span<const std::uint8_t> rgb)
{
    std::vector<TRgba> colours(rgb.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = TRgba{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255};
    return colours;
}

// The palette of a picture of 8 bits in one plane, at the file's end after its pixel data.
TReadResult<std::vector<TRgba>> TailPalette(std::span<const std::uint8_t> bytes,
                                            std::size_t dataEnd)
{
    if (bytes.size() < dataEnd + TailBytes || bytes[bytes.size() - TailBytes] != TailMark)
        return Damaged("its 256-colour palette is missing from the end of the file");
    return Colours(bytes.last(TailBytes - 1));
}

// The palette a picture of 1 to 4 bits shows its entries in.
std::vector<TRgba> HeaderPalette(const TPcxLayout& layout)
{
    if (layout.Bits == 1 && layout.Planes == 1 && !HeaderHoldsColors(layout))
        return {TRgba{0, 0, 0, 255}, TRgba{255, 255, 255, 255}};
    return Colours(layout.Palette.first(3 * HeaderEntries(layout)));
}

// A two-bit picture's entries are the adapter's colour numbers when its header holds no
// colours by the version or the CGA's form, or gives two entries that pixels use one colour.
bool HoldsColourNumbers(const TPcxLayout& layout, const TDecodedPicture& picture)
{
    if (layout.Version == VersionWithoutPalette || HeaderInCgaForm(layout))
        return true;
    std::array<bool, 4> used{};
    for (const std::uint8_t entry : picture.Indices)
        used[entry] = true;
    for (std::size_t a = 0; a < used.size(); ++a)
        for (std::size_t b = a + 1; b < used.size(); ++b)
            if (used[a] && used[b] && picture.Palette[a] == picture.Palette[b])
                return true;
    return false;
}

void UnpackRow(const TPcxLayout& layout, std::span<const std::uint8_t> row,
               TDecodedPicture& picture, std::size_t y)
{
    const auto width = static_cast<std::size_t>(layout.Width);
    if (layout.TrueColour()) {
        TRgba* out = picture.Colors.data() + y * width;
        const std::size_t line = layout.LineBytes;
        for (std::size_t x = 0; x < width; ++x)
            out[x] = TRgba{row[x], row[line + x], row[2 * line + x],
                           layout.Planes == 4 ? row[3 * line + x] : std::uint8_t{255}};
        return;
    }
    const std::span<std::uint8_t> out(picture.Indices.data() + y * width, width);
    if (layout.Planes > 1)
        UnpackPlanarRow(row, layout.LineBytes, layout.Planes, out);
    else
        UnpackPackedRow(row, layout.Bits, out);
}

void DecodeRows(std::span<const std::uint8_t> bytes, const TPcxLayout& layout,
                TDecodedPicture& picture)
{
    const std::size_t pixels = PixelCount(picture.Width, picture.Height);
    if (layout.TrueColour())
        picture.Colors.resize(pixels);
    else
        picture.Indices.resize(pixels);
    std::vector<std::uint8_t> row(layout.RowBytes());
    TPcxStream stream(bytes, layout.Coded);
    for (std::size_t y = 0; y < static_cast<std::size_t>(layout.Height); ++y) {
        stream.Next(row.data(), row.size()); // measured to be there
        UnpackRow(layout, row, picture, y);
    }
}

} // namespace

TReadResult<TPictureHeader> ReadPcxHeader(std::span<const std::uint8_t> bytes)
{
    auto layout = ReadLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&layout))
        return *refusal;
    const auto& l = std::get<TPcxLayout>(layout);
    return WholeHeader(TPictureFormat::Pcx, static_cast<int>(l.Width), static_cast<int>(l.Height));
}

TReadResult<TDecodedPicture> DecodePcx(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits)
{
    auto read = ReadLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    const TPcxLayout& layout = std::get<TPcxLayout>(read);
    if (auto refusal = PictureSizeRefusal("PCX", layout.Width, layout.Height, limits))
        return *refusal;
    const auto dataEnd = MeasureData(bytes, layout);
    if (auto* refusal = std::get_if<TRefusal>(&dataEnd))
        return *refusal;

    TDecodedPicture picture =
        WholePicture(static_cast<int>(layout.Width), static_cast<int>(layout.Height),
                     layout.TrueColour() ? TPixelForm::Colors : TPixelForm::Palette);
    if (layout.Bits == 8 && layout.Planes == 1) {
        auto palette = TailPalette(bytes, std::get<std::size_t>(dataEnd));
        if (auto* refusal = std::get_if<TRefusal>(&palette))
            return *refusal;
        picture.Palette = std::move(std::get<std::vector<TRgba>>(palette));
    } else if (!layout.TrueColour()) {
        picture.Palette = HeaderPalette(layout);
    }
    DecodeRows(bytes, layout, picture);
    if (layout.Bits == 2 && HoldsColourNumbers(layout, picture)) {
        picture.Form = TPixelForm::Numbers;
        picture.Palette.clear();
    }
    return picture;
}
