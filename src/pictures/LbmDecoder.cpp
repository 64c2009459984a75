// Decoding ILBM and PBM pictures: the chunks before BODY, its ByteRun1 rows, the planes, the
// mask plane and the palette.
#include "pictures/LbmDecoder.h"

#include "core/Counts.h"
#include "pictures/ByteReader.h"
#include "pictures/PaletteIndexRefusal.h"
#include "pictures/PixelRows.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FormHeaderBytes = 12; // "FORM", its length, "ILBM" or "PBM "
constexpr std::size_t BmhdBytes = 20;
constexpr unsigned MaxPlanes = 8;
constexpr unsigned MaskPlane = 1;        // masking: a mask plane follows each row's planes
constexpr unsigned TransparentEntry = 2; // masking: BMHD names a transparent palette entry
constexpr unsigned Lasso = 3;            // masking: a hint to paint programs, every pixel set
constexpr unsigned ByteRun1 = 1;
// CAMG's display modes.
constexpr std::uint32_t HoldAndModify = 0x800;
constexpr std::uint32_t ExtraHalfBright = 0x80;
constexpr unsigned HalfBrightPlanes = 6;
constexpr std::size_t HalfBrightBase = 32;
// The chunks are read for the size alone, with no limit but the format's.
constexpr TPictureLimits AnySize{INT_MAX, INT_MAX, "any picture"};

struct TLbmLayout
{
    bool Chunky = false; // PBM: a byte a pixel
    long Width = 0;
    long Height = 0;
    unsigned Planes = 0;
    unsigned Masking = 0;
    unsigned Compression = 0;
    unsigned TransparentColor = 0;
    std::uint32_t Modes = 0; // CAMG's, 0 without one
    std::vector<TRgba> Palette;
    // BODY's bytes, as far as the file holds them.
    std::span<const std::uint8_t> Body;

    // The bytes of one plane of a row (of the whole row for a PBM).
    std::size_t PlaneBytes() const
    {
        const auto width = static_cast<std::size_t>(Width);
        return Chunky ? width + width % 2 : (width + 15) / 16 * 2;
    }
    bool HasMaskPlane() const { return Masking == MaskPlane; }
    std::size_t RowBytes() const
    {
        return Chunky ? PlaneBytes() : PlaneBytes() * (Planes + (HasMaskPlane() ? 1 : 0));
    }
};

TRefusal Damaged(const std::string& what)
{
    return TRefusal{"damaged LBM picture: " + what};
}

TRefusal Unread(const std::string& form)
{
    return TRefusal{"an LBM picture " + form + ", which mvtiles does not read"};
}

std::string Name(std::span<const std::uint8_t> id)
{
    std::string name;
    for (const std::uint8_t c : id)
        name += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return name;
}

void ReadBmhd(std::span<const std::uint8_t> data, TLbmLayout& layout)
{
    TByteReader in(data);
    layout.Width = in.Be16();
    layout.Height = in.Be16();
    in.Skip(4); // where it lies on the page
    layout.Planes = in.U8();
    layout.Masking = in.U8();
    layout.Compression = in.U8();
    in.Skip(1);
    layout.TransparentColor = in.Be16();
}

void ReadCmap(std::span<const std::uint8_t> data, TLbmLayout& layout)
{
    const std::size_t entries = std::min<std::size_t>(data.size() / 3, 256);
    for (std::size_t i = 0; i < entries; ++i)
        layout.Palette.push_back(TRgba{data[3 * i], data[3 * i + 1], data[3 * i + 2], 255});
}

// The chunks before BODY that have been read.
struct TChunksSeen
{
    bool Bmhd = false;
    bool Cmap = false;
};

// What a chunk before BODY says, taken into the layout; a second BMHD or CMAP is refused.
std::optional<TRefusal> TakeChunk(const std::string& name, std::span<const std::uint8_t> data,
                                  TChunksSeen& seen, TLbmLayout& layout)
{
    if (name == "BMHD") {
        if (seen.Bmhd)
            return Damaged("it has a second BMHD header before its BODY");
        if (data.size() < BmhdBytes)
            return Damaged("its BMHD header is cut short");
        seen.Bmhd = true;
        ReadBmhd(data, layout);
    } else if (name == "CMAP") {
        if (seen.Cmap)
            return Damaged("it has a second CMAP palette before its BODY");
        seen.Cmap = true;
        ReadCmap(data, layout);
    } else if (name == "CAMG" && data.size() >= 4) {
        layout.Modes = TByteReader(data).Be32();
    }
    return std::nullopt;
}

// The chunks up to BODY, each checked against the file; nothing after BODY's start is read.
std::optional<TRefusal> ReadChunks(TByteReader& in, TLbmLayout& layout)
{
    TChunksSeen seen;
    for (;;) {
        if (!in.Has(8))
            return Damaged(seen.Bmhd ? "it ends before its BODY" : "it has no BMHD header");
        const std::string name = Name(in.Take(4));
        const std::uint32_t length = in.Be32();
        if (name == "BODY") {
            if (!seen.Bmhd)
                return Damaged("its BODY comes before its BMHD header");
            layout.Body = in.Take(std::min<std::size_t>(length, in.Left()));
            return std::nullopt;
        }
        if (length > in.Left())
            return Damaged("its " + name + " chunk of " + std::to_string(length) +
                           " bytes runs past the end of the file");
        const auto data = in.Take(length);
        in.Skip(length % 2 && in.Has(1) ? 1 : 0);
        if (auto refusal = TakeChunk(name, data, seen, layout))
            return refusal;
    }
}

std::optional<TRefusal> FormRefusal(const TLbmLayout& layout)
{
    if (layout.Chunky && layout.Planes != 8)
        return TRefusal{"a PBM picture of " + CountOf(layout.Planes, "bit", "bits") +
                        " a pixel, which mvtiles does not read"};
    if (layout.Planes < 1 || layout.Planes > MaxPlanes)
        return Unread("of " + std::to_string(layout.Planes) + " bit planes");
    if (layout.Modes & HoldAndModify)
        return Unread("in the hold-and-modify (HAM) mode");
    if (layout.Compression > ByteRun1)
        return Unread("of compression " + std::to_string(layout.Compression));
    if (layout.Masking > Lasso)
        return Unread("of masking " + std::to_string(layout.Masking));
    if (layout.Chunky && layout.HasMaskPlane())
        return TRefusal{"a PBM picture with a mask plane, which mvtiles does not read"};
    if (auto size = PictureSizeRefusal("LBM", layout.Width, layout.Height, AnySize))
        return size;
    if (layout.Palette.empty())
        return Damaged("it has no CMAP palette before its BODY");
    return std::nullopt;
}

// Six planes in the extra-half-bright mode show entries 32 to 63 as the first 32 at half their
// levels; an entry BMHD names transparent has A 0.
void CompletePalette(TLbmLayout& layout)
{
    std::vector<TRgba>& palette = layout.Palette;
    if (!layout.Chunky && layout.Planes == HalfBrightPlanes && (layout.Modes & ExtraHalfBright) &&
        palette.size() >= HalfBrightBase) {
        palette.resize(2 * HalfBrightBase);
        for (std::size_t i = 0; i < HalfBrightBase; ++i) {
            const TRgba& full = palette[i];
            palette[HalfBrightBase + i] =
                TRgba{static_cast<std::uint8_t>(full.R / 2), static_cast<std::uint8_t>(full.G / 2),
                      static_cast<std::uint8_t>(full.B / 2), 255};
        }
    }
    if (layout.Masking == TransparentEntry && layout.TransparentColor < palette.size())
        palette[layout.TransparentColor].A = 0;
}

TReadResult<TLbmLayout> ReadLayout(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < FormHeaderBytes)
        return Damaged("its FORM header is cut short");
    TByteReader in(bytes);
    TLbmLayout layout;
    const bool form = in.Text("FORM");
    in.Skip(4); // the FORM's length: the chunks are checked against the file itself
    const auto kind = in.Take(4);
    if (!form || (Name(kind) != "ILBM" && Name(kind) != "PBM "))
        return Damaged("it is not a FORM of ILBM or PBM");
    layout.Chunky = Name(kind) == "PBM ";
    if (auto refusal = ReadChunks(in, layout))
        return *refusal;
    if (auto refusal = FormRefusal(layout))
        return *refusal;
    CompletePalette(layout);
    return layout;
}

// BODY's rows one after another: each row as it is stored, or ByteRun1 coded.
class TBodyRows
{
public:
    enum TRowEnd
    {
        Whole,
        DataEnds,
        RunPastRow
    };

    TBodyRows(std::span<const std::uint8_t> body, bool coded) : body(body), coded(coded) {}

    // The next row of `out.size()` bytes into `out`, or past it when `out` is empty.
    TRowEnd Next(std::size_t rowBytes, std::span<std::uint8_t> out)
    {
        if (!coded) {
            if (body.size() - at < rowBytes)
                return DataEnds;
            if (!out.empty())
                std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at), rowBytes, out.begin());
            at += rowBytes;
            return Whole;
        }
        for (std::size_t i = 0; i < rowBytes;) {
            const TRowEnd end = NextRun(rowBytes, i, out);
            if (end != Whole)
                return end;
        }
        return Whole;
    }

private:
    // One run of ByteRun1 at byte `i` of the row, which it moves on.
    TRowEnd NextRun(std::size_t rowBytes, std::size_t& i, std::span<std::uint8_t> out)
    {
        if (at >= body.size())
            return DataEnds;
        const auto n = static_cast<std::int8_t>(body[at++]);
        if (n == -128)
            return Whole; // no operation
        const bool literal = n >= 0;
        const std::size_t count = literal ? std::size_t(n) + 1 : std::size_t(1 - n);
        if (count > rowBytes - i)
            return RunPastRow;
        const std::size_t needed = literal ? count : 1;
        if (body.size() - at < needed)
            return DataEnds;
        if (!out.empty()) {
            const auto from = body.begin() + static_cast<std::ptrdiff_t>(at);
            const auto to = out.begin() + static_cast<std::ptrdiff_t>(i);
            if (literal)
                std::copy_n(from, count, to);
            else
                std::fill_n(to, count, *from);
        }
        at += needed;
        i += count;
        return Whole;
    }

    std::span<const std::uint8_t> body;
    bool coded;
    std::size_t at = 0;
};

std::optional<TRefusal> RowRefusal(TBodyRows::TRowEnd end, long y, long height)
{
    if (end == TBodyRows::DataEnds)
        return Damaged("its BODY ends after " + std::to_string(y) + " of " +
                       std::to_string(height) + " rows");
    if (end == TBodyRows::RunPastRow)
        return Damaged("a run in row " + std::to_string(y) + " goes past the end of the row");
    return std::nullopt;
}

// Whether BODY holds every row, read through once with no memory for pixels.
std::optional<TRefusal> MeasureBody(const TLbmLayout& layout)
{
    TBodyRows rows(layout.Body, layout.Compression == ByteRun1);
    for (long y = 0; y < layout.Height; ++y)
        if (auto refusal = RowRefusal(rows.Next(layout.RowBytes(), {}), y, layout.Height))
            return refusal;
    return std::nullopt;
}

// The pixels the mask plane leaves unset: given entry 0 and marked in Unset, which is taken
// when the first such pixel comes.
void ApplyMask(std::span<const std::uint8_t> mask, std::size_t y, std::span<std::uint8_t> out,
               std::span<std::uint8_t> rowUnset, TDecodedPicture& picture)
{
    if (!ApplyMaskRow(mask, out, rowUnset))
        return;
    if (picture.Unset.empty())
        picture.Unset.resize(picture.Indices.size());
    std::copy(rowUnset.begin(), rowUnset.end(),
              picture.Unset.begin() + static_cast<std::ptrdiff_t>(y * out.size()));
}

// The first pixel of the row past the palette, refused; where the palette holds every number
// the planes can make, no pixel can be.
std::optional<TRefusal> PastThePalette(const TLbmLayout& layout, std::span<const std::uint8_t> out,
                                       std::size_t y, const std::vector<TRgba>& palette)
{
    if (palette.size() >= std::size_t{1} << layout.Planes)
        return std::nullopt;
    for (std::size_t x = 0; x < out.size(); ++x)
        if (out[x] >= palette.size())
            return PaletteIndexRefusal(static_cast<long>(x), static_cast<long>(y), out[x],
                                       palette.size());
    return std::nullopt;
}

// A row's pixels from its planes (or bytes), its mask applied; a pixel past the palette is
// refused.
std::optional<TRefusal> UnpackRow(const TLbmLayout& layout, std::span<const std::uint8_t> row,
                                  std::size_t y, std::span<std::uint8_t> rowUnset,
                                  TDecodedPicture& picture)
{
    const auto width = static_cast<std::size_t>(layout.Width);
    const std::span<std::uint8_t> out(picture.Indices.data() + y * width, width);
    if (layout.Chunky)
        UnpackPackedRow(row, 8, out);
    else
        UnpackPlanarRow(row, layout.PlaneBytes(), layout.Planes, out);
    if (layout.HasMaskPlane())
        ApplyMask(row.subspan(layout.Planes * layout.PlaneBytes()), y, out, rowUnset, picture);
    return PastThePalette(layout, out, y, picture.Palette);
}

std::optional<TRefusal> DecodeRows(const TLbmLayout& layout, TDecodedPicture& picture)
{
    picture.Indices.resize(PixelCount(picture.Width, picture.Height));
    std::vector<std::uint8_t> row(layout.RowBytes());
    std::vector<std::uint8_t> rowUnset(layout.HasMaskPlane() ? picture.Width : 0);
    TBodyRows rows(layout.Body, layout.Compression == ByteRun1);
    for (std::size_t y = 0; y < static_cast<std::size_t>(layout.Height); ++y) {
        rows.Next(row.size(), row); // measured to be there
        if (auto refusal = UnpackRow(layout, row, y, rowUnset, picture))
            return refusal;
    }
    return std::nullopt;
}

} // namespace

TReadResult<TPictureHeader> ReadLbmHeader(std::span<const std::uint8_t> bytes)
{
    auto layout = ReadLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&layout))
        return *refusal;
    const auto& l = std::get<TLbmLayout>(layout);
    return WholeHeader(TPictureFormat::Lbm, static_cast<int>(l.Width), static_cast<int>(l.Height));
}

TReadResult<TDecodedPicture> DecodeLbm(std::span<const std::uint8_t> bytes,
                                       const TPictureLimits& limits)
{
    auto read = ReadLayout(bytes);
    if (auto* refusal = std::get_if<TRefusal>(&read))
        return *refusal;
    TLbmLayout& layout = std::get<TLbmLayout>(read);
    if (auto refusal = PictureSizeRefusal("LBM", layout.Width, layout.Height, limits))
        return *refusal;
    if (auto refusal = MeasureBody(layout))
        return *refusal;
    TDecodedPicture picture = WholePicture(static_cast<int>(layout.Width),
                                           static_cast<int>(layout.Height), TPixelForm::Palette);
    picture.Palette = std::move(layout.Palette);
    if (auto refusal = DecodeRows(layout, picture))
        return *refusal;
    return picture;
}
